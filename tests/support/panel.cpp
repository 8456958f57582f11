// The test host's side of the export calls.
#include "panel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

namespace tolvan::testing {

HANDLE Open(const std::string& path) {
  // The export takes a writable char pointer, so it gets a local copy and not the caller's string.
  std::string name = path;
  return kOpenFilePlugin(name.data(), nullptr, 0);
}

HANDLE OpenImage(const TScratchDir& dir, const TImageBuilder& image, const std::string& name) {
  image.WriteTo(dir.File(name));
  return Open(dir.File(name));
}

TListing List(HANDLE plugin, int op_mode) {
  TListing listing;
  // Both outputs start with values that a correct failure cannot leave, so the checks below show
  // that the plugin itself set them to null and 0.
  PluginPanelItem* items = reinterpret_cast<PluginPanelItem*>(&listing);  // must be replaced
  int count = -1;
  listing.result = kGetFindData(plugin, &items, &count, op_mode);
  if (listing.result == 1) {
    // Copied before the block is freed, so the listing stays valid afterwards.
    listing.items.assign(items, items + count);
    kFreeFindData(plugin, items, count);
  } else {
    // A failed call leaves nothing for the host to free.
    EXPECT_EQ(items, nullptr);
    EXPECT_EQ(count, 0);
  }
  return listing;
}

// The record starts zeroed, so a shorter name ends in a zero; one that fills cFileName is cut to
// its size and has no terminator.
PluginPanelItem Selected(const std::string& name) {
  PluginPanelItem item{};
  std::memcpy(item.FindData.cFileName, name.data(),
              std::min(name.size(), sizeof item.FindData.cFileName));
  return item;
}

int Copy(HANDLE plugin, const std::vector<std::string>& names, const std::string& dest, int move) {
  std::vector<PluginPanelItem> items;
  for (const std::string& name : names) items.push_back(Selected(name));
  std::string path = dest;
  return kGetFiles(plugin, items.data(), static_cast<int>(items.size()), move, path.data(), 0);
}

}  // namespace tolvan::testing
