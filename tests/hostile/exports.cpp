// The test host's side of the export calls.
#include "exports.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

namespace tolvan::hostile {

HANDLE Open(const std::string& path) {
  std::string name = path;
  return kOpenFilePlugin(name.data(), nullptr, 0);
}

std::string Title(HANDLE plugin) {
  OpenPluginInfo info;
  std::memset(&info, 0xCC, sizeof info);
  kGetOpenPluginInfo(plugin, &info);
  const std::int32_t struct_size = info.StructSize;
  EXPECT_EQ(struct_size, static_cast<std::int32_t>(sizeof info));
  if (info.PanelTitle == nullptr) {
    ADD_FAILURE() << "no panel title";
    return {};
  }
  return info.PanelTitle;
}

TListing List(HANDLE plugin) {
  TListing listing;
  PluginPanelItem* items = reinterpret_cast<PluginPanelItem*>(&listing);  // must be replaced
  int count = -1;
  listing.result = kGetFindData(plugin, &items, &count, 0);
  if (listing.result != 1) {
    EXPECT_EQ(items, nullptr);
    EXPECT_EQ(count, 0);
    return listing;
  }
  EXPECT_GE(count, 1);
  EXPECT_STREQ(items[0].FindData.cFileName, "..");
  for (int i = 1; i < count; ++i) {
    // The records are packed: their fields are read by value, never bound to a reference.
    const std::uint32_t high = items[i].FindData.nFileSizeHigh;
    const std::uint32_t low = items[i].FindData.nFileSizeLow;
    EXPECT_EQ(high, 0u);
    listing.entries.push_back({items[i].FindData.cFileName, low});
  }
  kFreeFindData(plugin, items, count);
  return listing;
}

int Copy(HANDLE plugin, const std::vector<std::string>& names, const std::string& dest) {
  std::vector<PluginPanelItem> items(names.size());
  for (std::size_t i = 0; i < names.size(); ++i) {
    std::memcpy(items[i].FindData.cFileName, names[i].data(),
                std::min(names[i].size(), sizeof items[i].FindData.cFileName - 1));
  }
  std::string path = dest;
  return kGetFiles(plugin, items.data(), static_cast<int>(items.size()), 0, path.data(), 0);
}

std::map<std::string, TBytes> FilesIn(const std::string& folder) {
  std::map<std::string, TBytes> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    TBytes bytes;
    if (entry.is_regular_file()) bytes = testing::ReadHostFile(entry.path().string());
    files[entry.path().filename().string()] = std::move(bytes);
  }
  return files;
}

}  // namespace tolvan::hostile
