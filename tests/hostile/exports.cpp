// The test host's side of the export calls.
#include "exports.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

namespace tolvan::hostile {

std::string Title(HANDLE plugin) {
  OpenPluginInfo info;
  // A field the call leaves unset keeps 0xCC bytes instead of a zero that could pass for an
  // answer.
  std::memset(&info, 0xCC, sizeof info);
  testing::kGetOpenPluginInfo(plugin, &info);
  const std::int32_t struct_size = info.StructSize;
  EXPECT_EQ(struct_size, static_cast<std::int32_t>(sizeof info));
  // Building a std::string from null is undefined, and the recorded failure tells a null title
  // from an empty one.
  if (info.PanelTitle == nullptr) {
    ADD_FAILURE() << "no panel title";
    return {};
  }
  return info.PanelTitle;
}

TListing List(HANDLE plugin) {
  testing::TListing panel = testing::List(plugin);
  TListing listing;
  listing.result = panel.result;
  if (panel.result != 1) return listing;
  EXPECT_GE(panel.items.size(), 1u);
  // EXPECT_GE only records the failure, so this return keeps items[0] from being read in an empty
  // list.
  if (panel.items.empty()) return listing;
  EXPECT_STREQ(panel.items[0].FindData.cFileName, "..");
  for (std::size_t i = 1; i < panel.items.size(); ++i) {
    // The records are packed: their fields are read by value, never bound to a reference.
    const std::uint32_t high = panel.items[i].FindData.nFileSizeHigh;
    const std::uint32_t low = panel.items[i].FindData.nFileSizeLow;
    // TListed holds just the low half of the size, so a nonzero high half would otherwise go
    // unnoticed.
    EXPECT_EQ(high, 0u);
    listing.entries.push_back({panel.items[i].FindData.cFileName, low});
  }
  return listing;
}

std::map<std::string, TBytes> FilesIn(const std::string& folder) {
  std::map<std::string, TBytes> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    TBytes bytes;
    // A folder is kept with empty bytes. The check follows links, so a link to a plain file gives
    // its target's bytes.
    if (entry.is_regular_file()) bytes = testing::ReadHostFile(entry.path().string());
    files[entry.path().filename().string()] = std::move(bytes);
  }
  return files;
}

}  // namespace tolvan::hostile
