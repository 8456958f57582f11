// ud64: the ten exports. Each one checks its arguments, works through a TD64 made for the
// call, catches everything and reports failure with a result the host understands.
#include "ud64.h"

#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <new>
#include <optional>

#include "file_layer.h"
#include "uaccess.h"

namespace tolvan {
namespace {

struct TImageEntry {
  std::string path;
  std::string title;  // the panel title last built for this handle
};

// The host's find-files search calls some exports from a worker thread, so the registry
// is guarded. A deque never moves its elements, so titles handed out stay where they are.
std::mutex registry_mutex;
std::deque<TImageEntry> ImageNames;

PluginStartupInfo StartupInfo{};

const char kMenuString[] = "D64 filesystem";
const char* const MenuStrings[] = {kMenuString};
const char kEmptyString[] = "";

// The path behind a handle, or nothing for a value this library did not hand out.
std::optional<std::string> ImagePath(HANDLE plugin) {
  auto value = reinterpret_cast<std::intptr_t>(plugin);
  std::lock_guard<std::mutex> lock(registry_mutex);
  if (value < 1 || static_cast<std::size_t>(value) > ImageNames.size()) return std::nullopt;
  return ImageNames[static_cast<std::size_t>(value - 1)].path;
}

HANDLE ToHandle(std::int32_t handle) {
  return reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(handle));
}

std::string ItemName(const PluginPanelItem& item) {
  const char* name = item.FindData.cFileName;
  return std::string(name, strnlen(name, sizeof item.FindData.cFileName));
}

}  // namespace

std::int32_t AddImageName(const std::string& path) {
  std::lock_guard<std::mutex> lock(registry_mutex);
  ImageNames.push_back(TImageEntry{path, {}});
  return static_cast<std::int32_t>(ImageNames.size());
}

void FillPanelItem(PluginPanelItem& item, const std::string& name, std::uint32_t attributes,
                   std::uint32_t size) {
  std::memset(&item, 0, sizeof item);
  item.Flags = PPIF_PROCESSDESCR | PPIF_SELECTED;
  std::memcpy(item.FindData.cFileName, name.data(),
              std::min(name.size(), sizeof item.FindData.cFileName - 1));
  item.FindData.dwFileAttributes = attributes;
  item.FindData.nFileSizeHigh = 0;
  item.FindData.nFileSizeLow = size;
}

}  // namespace tolvan

using namespace tolvan;

extern "C" {

void TOLVAN_WINAPI SetStartupInfo(const PluginStartupInfo* info) {
  if (info == nullptr || info->StructSize <= 0) return;
  std::memcpy(&StartupInfo, info,
              std::min(static_cast<std::size_t>(info->StructSize), sizeof StartupInfo));
}

void TOLVAN_WINAPI GetPluginInfo(PluginInfo* info) {
  if (info == nullptr) return;
  info->StructSize = sizeof(PluginInfo);
  info->Flags = PF_EDITOR | PF_VIEWER;
  info->PluginMenuStrings = MenuStrings;
  info->PluginMenuStringsNumber = 1;
}

HANDLE TOLVAN_WINAPI OpenFilePlugin(char* name, const unsigned char* /*data*/, int /*data_size*/) {
  try {
    std::string path = name != nullptr ? name : "";
    if (path.find(".d64") == std::string::npos && path.find(".D64") == std::string::npos) {
      return INVALID_HANDLE_VALUE;
    }
    return ToHandle(AddImageName(path));
  } catch (...) {
    return INVALID_HANDLE_VALUE;
  }
}

HANDLE TOLVAN_WINAPI OpenPlugin(int /*open_from*/, int /*item*/) { return INVALID_HANDLE_VALUE; }

void TOLVAN_WINAPI GetOpenPluginInfo(HANDLE plugin, OpenPluginInfo* info) {
  if (info == nullptr) return;
  std::memset(info, 0, sizeof *info);
  info->StructSize = sizeof(OpenPluginInfo);
  info->CurDir = kEmptyString;
  info->PanelTitle = kEmptyString;
  try {
    std::optional<std::string> path = ImagePath(plugin);
    if (!path) return;
    TD64 image(PathFromCodePage(*path));
    std::string title = image.GetDiskName() + " [" + image.GetDiskId() + "]";
    std::lock_guard<std::mutex> lock(registry_mutex);
    std::string& stored = ImageNames[reinterpret_cast<std::size_t>(plugin) - 1].title;
    // An unchanged title keeps its storage, so a pointer the host still holds stays valid.
    if (stored != title) stored = std::move(title);
    info->PanelTitle = stored.c_str();
  } catch (...) {
    // The record keeps its empty title: the host shows the panel without one.
  }
}

int TOLVAN_WINAPI GetFindData(HANDLE plugin, PluginPanelItem** items, int* items_number,
                              int /*op_mode*/) {
  if (items == nullptr || items_number == nullptr) return 0;
  *items = nullptr;
  *items_number = 0;
  try {
    std::optional<std::string> path = ImagePath(plugin);
    if (!path) return 0;
    TD64 image(PathFromCodePage(*path));
    const std::int32_t n = image.Count();
    std::unique_ptr<PluginPanelItem[]> block(new PluginPanelItem[static_cast<std::size_t>(n) + 1]);
    FillPanelItem(block[0], "..", FILE_ATTRIBUTE_DIRECTORY, 0);
    for (std::int32_t i = 0; i < n; ++i) {
      TDirectoryItem item = image.GetItem(i);
      FillPanelItem(block[static_cast<std::size_t>(i) + 1], item.Name, FILE_ATTRIBUTE_ARCHIVE,
                    item.Size);
    }
    *items = block.release();
    *items_number = n + 1;
    return 1;
  } catch (...) {
    return 0;
  }
}

void TOLVAN_WINAPI FreeFindData(HANDLE /*plugin*/, PluginPanelItem* items, int /*items_number*/) {
  delete[] items;
}

int TOLVAN_WINAPI GetFiles(HANDLE plugin, PluginPanelItem* items, int items_number, int /*move*/,
                           char* dest_path, int /*op_mode*/) {
  try {
    std::optional<std::string> path = ImagePath(plugin);
    if (!path || dest_path == nullptr || items_number < 0 ||
        (items_number > 0 && items == nullptr)) {
      return 0;
    }
    const std::string folder = PathFromCodePage(dest_path);
    TD64 image(PathFromCodePage(*path));
    bool all_written = true;
    for (int i = 0; i < items_number; ++i) {
      const std::string name = ItemName(items[i]);
      // The first extraction reads the directory; an image that cannot be read fails the
      // whole call before any host file exists.
      std::vector<std::uint8_t> data = image.ExtractFile(name);
      if (data.empty()) continue;
      try {
        WriteWholeFile(folder + kPathSeparator + TD64::HostFileName(name), data.data(),
                       image.LastFileSize());
      } catch (const TFileError&) {
        all_written = false;
      }
    }
    return all_written ? 1 : 0;
  } catch (...) {
    return 0;
  }
}

int TOLVAN_WINAPI PutFiles(HANDLE /*plugin*/, PluginPanelItem* /*items*/, int /*items_number*/,
                           int /*move*/, int /*op_mode*/) {
  // Nothing is stored. Reporting success would let the host delete the user's source files
  // or an edited copy, believing them kept in the image.
  return 0;
}

int TOLVAN_WINAPI DeleteFiles(HANDLE /*plugin*/, PluginPanelItem* /*items*/, int /*items_number*/,
                              int /*op_mode*/) {
  return 1;
}

}  // extern "C"
