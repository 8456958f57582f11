// The exports as the host calls them, through pointers of the host's types, for the tests
// of hostile images and failing destinations.
#pragma once

#include <cstdint>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "d64_builder.h"
#include "plugin.h"
#include "ud64.h"

namespace tolvan::hostile {

inline constexpr OpenFilePluginFn kOpenFilePlugin = &OpenFilePlugin;
inline constexpr GetOpenPluginInfoFn kGetOpenPluginInfo = &GetOpenPluginInfo;
inline constexpr GetFindDataFn kGetFindData = &GetFindData;
inline constexpr FreeFindDataFn kFreeFindData = &FreeFindData;
inline constexpr GetFilesFn kGetFiles = &GetFiles;

using testing::TBytes;

// Offers the path to OpenFilePlugin and gives the handle.
HANDLE Open(const std::string& path);

// The panel title that GetOpenPluginInfo gives.
std::string Title(HANDLE plugin);

struct TListed {
  std::string name;
  std::uint32_t size;
  bool operator==(const TListed&) const = default;
};
inline void PrintTo(const TListed& e, std::ostream* os) { *os << '"' << e.name << "\" " << e.size; }
// GetFindData's result and the entries after "..", the block freed again.
struct TListing {
  int result = -1;
  std::vector<TListed> entries;
};
TListing List(HANDLE plugin);

// GetFiles with one selected record per name.
int Copy(HANDLE plugin, const std::vector<std::string>& names, const std::string& dest);

// Every entry of a folder by name, with the bytes of the plain files.
std::map<std::string, TBytes> FilesIn(const std::string& folder);

}  // namespace tolvan::hostile
