// Loading the plugin as the host does.
#include "plugin_dll.h"

#include <algorithm>
#include <cstring>

namespace tolvan::testing {
namespace {

// GetProcAddress gives a FARPROC; void(*)() converts to any function pointer type.
template <typename Fn>
Fn As(FARPROC proc) {
  return reinterpret_cast<Fn>(reinterpret_cast<void (*)()>(proc));
}

}  // namespace

// The path is cut at its last separator, so C:\t\run.exe gives C:\t; a path with no separator
// would come back whole.
std::string ProgramFolder() {
  char path[MAX_PATH] = {};
  DWORD n = ::GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string result(path, n);
  return result.substr(0, result.find_last_of("\\/"));
}

// The instance is built at the first call and destroyed at program exit, so callers share one
// module and one set of pointers.
TPluginDll& TPluginDll::Get() {
  static TPluginDll plugin;
  return plugin;
}

// A failed load returns before any lookup, leaving every export pointer null; check module()
// before calling through them. A missing export leaves just its own pointer null.
TPluginDll::TPluginDll() {
  const std::string path = ProgramFolder() + "\\tolvan.dll";
  module_ = ::LoadLibraryA(path.c_str());
  if (module_ == nullptr) {
    error_ = "LoadLibraryA(" + path + ") failed: error " + std::to_string(::GetLastError());
    return;
  }
  set_startup_info = As<SetStartupInfoFn>(Find("SetStartupInfo"));
  get_plugin_info = As<GetPluginInfoFn>(Find("GetPluginInfo"));
  open_file_plugin = As<OpenFilePluginFn>(Find("OpenFilePlugin"));
  open_plugin = As<OpenPluginFn>(Find("OpenPlugin"));
  get_open_plugin_info = As<GetOpenPluginInfoFn>(Find("GetOpenPluginInfo"));
  get_find_data = As<GetFindDataFn>(Find("GetFindData"));
  free_find_data = As<FreeFindDataFn>(Find("FreeFindData"));
  get_files = As<GetFilesFn>(Find("GetFiles"));
  put_files = As<PutFilesFn>(Find("PutFiles"));
  delete_files = As<DeleteFilesFn>(Find("DeleteFiles"));
}

TPluginDll::~TPluginDll() {
  if (module_ != nullptr) ::FreeLibrary(module_);
}

FARPROC TPluginDll::Find(const char* name) const {
  return module_ != nullptr ? ::GetProcAddress(module_, name) : nullptr;
}

HANDLE TPluginDll::Open(const std::string& path) const {
  // The export takes a writable char pointer, so it gets a local copy that lasts only for this
  // call.
  std::string name = path;
  return open_file_plugin(name.data(), nullptr, 0);
}

std::string TPluginDll::Title(HANDLE plugin) const {
  // Zeroed first, so a title the plugin leaves unset reads as null and becomes "(null)".
  OpenPluginInfo info{};
  get_open_plugin_info(plugin, &info);
  return info.PanelTitle != nullptr ? info.PanelTitle : "(null)";
}

std::vector<TPluginDll::TEntry> TPluginDll::List(HANDLE plugin, int* result) const {
  PluginPanelItem* items = nullptr;
  int count = 0;
  int r = get_find_data(plugin, &items, &count, 0);
  // Stored before the early return, so a caller can tell a refused listing from an empty one.
  if (result != nullptr) *result = r;
  std::vector<TEntry> entries;
  if (r != 1) return entries;
  // Item 0 is skipped: a count of 3 gives two entries.
  for (int i = 1; i < count; ++i) {
    const FAR_FIND_DATA& data = items[i].FindData;
    // strnlen stops at the array's end if a name fills it without a terminator.
    entries.push_back({std::string(data.cFileName, strnlen(data.cFileName, sizeof data.cFileName)),
                       data.nFileSizeLow});
  }
  // Names and sizes are already copied out, so the entries outlive the block.
  free_find_data(plugin, items, count);
  return entries;
}

int TPluginDll::Copy(HANDLE plugin, const std::vector<std::string>& names,
                     const std::string& dest) const {
  std::vector<PluginPanelItem> items;
  for (const std::string& name : names) items.push_back(Selected(name));
  std::string path = dest;
  return get_files(plugin, items.data(), static_cast<int>(items.size()), 0, path.data(), 0);
}

PluginPanelItem Selected(const std::string& name) {
  PluginPanelItem item{};
  // At most one byte less than the array is copied; longer names are cut, and the zeroed last byte
  // ends the string.
  std::memcpy(item.FindData.cFileName, name.data(),
              std::min(name.size(), sizeof item.FindData.cFileName - 1));
  item.Flags = PPIF_SELECTED;
  return item;
}

}  // namespace tolvan::testing
