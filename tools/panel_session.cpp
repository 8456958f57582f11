// panel_session: the host's side of each call, with the host's own records.
#include "panel_session.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

namespace tolvan::host {

namespace {

// The file manager shows the plugin the start of a file it opens.
constexpr std::size_t kOpenDataSize = 128 * 1024;

struct TFileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

// Nothing when the file cannot be read: the plugin decides by the name.
std::vector<unsigned char> FileStart(const std::string& path) {
  std::vector<unsigned char> data(kOpenDataSize);
  std::unique_ptr<std::FILE, TFileCloser> file(std::fopen(path.c_str(), "rb"));
  data.resize(file != nullptr ? std::fread(data.data(), 1, data.size(), file.get()) : 0);
  return data;
}

std::string NameOf(const PluginPanelItem& item) {
  const char* name = item.FindData.cFileName;
  return std::string(name, strnlen(name, sizeof item.FindData.cFileName));
}

}  // namespace

TPanelSession::TPanelSession(const TPlugin& plugin) : exports_(plugin.Exports()) {
  PluginStartupInfo startup{};
  startup.StructSize = static_cast<std::int32_t>(sizeof startup);
  std::strncpy(startup.ModuleName, plugin.path().c_str(), sizeof startup.ModuleName - 1);
  startup.RootKey = "Software\\tolvan-host\\Plugins";
  exports_.SetStartupInfo(&startup);

  PluginInfo info{};
  info.StructSize = static_cast<std::int32_t>(sizeof info);
  exports_.GetPluginInfo(&info);
}

bool TPanelSession::Open(const std::string& image_path) {
  std::vector<unsigned char> data = FileStart(image_path);
  std::vector<char> name(image_path.begin(), image_path.end());
  name.push_back('\0');
  panel_ = exports_.OpenFilePlugin(name.data(), data.data(), static_cast<int>(data.size()));
  return panel_ != INVALID_HANDLE_VALUE;
}

std::string TPanelSession::Title() {
  OpenPluginInfo info{};
  info.StructSize = static_cast<std::int32_t>(sizeof info);
  exports_.GetOpenPluginInfo(panel_, &info);
  return info.PanelTitle != nullptr ? info.PanelTitle : "";
}

bool TPanelSession::ReadListing(std::vector<TListedFile>& files) {
  files.clear();
  PluginPanelItem* items = nullptr;
  int count = 0;
  if (exports_.GetFindData(panel_, &items, &count, 0) == 0) return false;
  files.reserve(static_cast<std::size_t>(std::max(count, 0)));
  for (int i = 0; i < count; ++i) {
    const PluginPanelItem& item = items[i];
    TListedFile file;
    file.record = item;
    file.name = NameOf(item);
    // The panel's way up is no file of the image.
    if (file.name == ".." && (item.FindData.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      continue;
    }
    file.size = (static_cast<std::uint64_t>(item.FindData.nFileSizeHigh) << 32) |
                item.FindData.nFileSizeLow;
    files.push_back(std::move(file));
  }
  exports_.FreeFindData(panel_, items, count);
  return true;
}

bool TPanelSession::GetFiles(std::vector<PluginPanelItem> records, const std::string& folder) {
  std::vector<char> dest(folder.begin(), folder.end());
  dest.push_back('\0');
  return exports_.GetFiles(panel_, records.data(), static_cast<int>(records.size()), 0, dest.data(),
                           0) != 0;
}

}  // namespace tolvan::host
