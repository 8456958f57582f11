// Drives the plugin's exports the way the host does, through pointers of the host's types.
#pragma once

#include <string>
#include <vector>

#include "d64_builder.h"
#include "plugin.h"
#include "ud64.h"

namespace tolvan::testing {

inline constexpr SetStartupInfoFn kSetStartupInfo = &SetStartupInfo;
inline constexpr GetPluginInfoFn kGetPluginInfo = &GetPluginInfo;
inline constexpr OpenFilePluginFn kOpenFilePlugin = &OpenFilePlugin;
inline constexpr OpenPluginFn kOpenPlugin = &OpenPlugin;
inline constexpr GetOpenPluginInfoFn kGetOpenPluginInfo = &GetOpenPluginInfo;
inline constexpr GetFindDataFn kGetFindData = &GetFindData;
inline constexpr FreeFindDataFn kFreeFindData = &FreeFindData;
inline constexpr GetFilesFn kGetFiles = &GetFiles;
inline constexpr PutFilesFn kPutFiles = &PutFiles;
inline constexpr DeleteFilesFn kDeleteFiles = &DeleteFiles;

// Offers a path to OpenFilePlugin.
HANDLE Open(const std::string& path);
// Writes the image into dir as name and opens it.
HANDLE OpenImage(const TScratchDir& dir, const TImageBuilder& image,
                 const std::string& name = "disk.d64");

// The listing as GetFindData gives it, copied out of the host block, which is then freed.
struct TListing {
  int result = -1;
  std::vector<PluginPanelItem> items;
};
TListing List(HANDLE plugin, int op_mode = 0);

// A panel record holding name in cFileName, as the host passes a selected item.
PluginPanelItem Selected(const std::string& name);
int Copy(HANDLE plugin, const std::vector<std::string>& names, const std::string& dest,
         int move = 0);

}  // namespace tolvan::testing
