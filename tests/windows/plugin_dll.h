// tolvan.dll as the host loads it: LoadLibraryA by full path, each export found by name
// with GetProcAddress and called through a __stdcall pointer of the host's type.
#pragma once

// windows.h first: plugin.h takes HANDLE and the attribute values from it when present.
#include <windows.h>

#include <array>
#include <string>
#include <vector>

#include "plugin.h"

namespace tolvan::testing {

// The names the host looks up.
inline constexpr std::array<const char*, 10> kExportNames = {
    "SetStartupInfo", "GetPluginInfo", "OpenFilePlugin", "OpenPlugin", "GetOpenPluginInfo",
    "GetFindData",    "FreeFindData",  "GetFiles",       "PutFiles",   "DeleteFiles"};

// The folder of the running test program, without a trailing backslash.
std::string ProgramFolder();

class TPluginDll {
 public:
  // The plugin next to the test program, loaded once for the whole run as the host does.
  static TPluginDll& Get();

  // Null when the plugin did not load; error() says why.
  HMODULE module() const { return module_; }
  const std::string& error() const { return error_; }
  // GetProcAddress by name; null when missing.
  FARPROC Find(const char* name) const;

  SetStartupInfoFn set_startup_info = nullptr;
  GetPluginInfoFn get_plugin_info = nullptr;
  OpenFilePluginFn open_file_plugin = nullptr;
  OpenPluginFn open_plugin = nullptr;
  GetOpenPluginInfoFn get_open_plugin_info = nullptr;
  GetFindDataFn get_find_data = nullptr;
  FreeFindDataFn free_find_data = nullptr;
  GetFilesFn get_files = nullptr;
  PutFilesFn put_files = nullptr;
  DeleteFilesFn delete_files = nullptr;

  // The host's side of a panel, through the pointers above.
  HANDLE Open(const std::string& path) const;
  std::string Title(HANDLE plugin) const;
  struct TEntry {
    std::string name;
    std::uint32_t size;
    bool operator==(const TEntry&) const = default;
  };
  // The files GetFindData lists after "..", the block freed again; result 0 gives none.
  std::vector<TEntry> List(HANDLE plugin, int* result = nullptr) const;
  // GetFiles with one selected record per name.
  int Copy(HANDLE plugin, const std::vector<std::string>& names, const std::string& dest) const;

 private:
  TPluginDll();
  ~TPluginDll();
  TPluginDll(const TPluginDll&) = delete;
  TPluginDll& operator=(const TPluginDll&) = delete;

  HMODULE module_ = nullptr;
  std::string error_;
};

// The host's record for a selected item of that name.
PluginPanelItem Selected(const std::string& name);

}  // namespace tolvan::testing
