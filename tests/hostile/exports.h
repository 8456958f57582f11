// The exports as the host calls them, through pointers of the host's types, for the tests
// of hostile images and failing destinations.
#pragma once

#include <cstdint>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "d64_builder.h"
#include "panel.h"

namespace tolvan::hostile {

using testing::Copy;
using testing::kGetFiles;
using testing::Open;
using testing::TBytes;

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

// Every entry of a folder by name, with the bytes of the plain files.
std::map<std::string, TBytes> FilesIn(const std::string& folder);

}  // namespace tolvan::hostile
