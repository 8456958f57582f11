// The built FAR 3 plugin as the host loads it: by full path from the test program's own
// folder (LoadLibraryW on Windows, dlopen elsewhere), each export found by its name.
#pragma once

#include <array>
#include <string>

#include "far3_host.h"

namespace tolvan::far3::testing {

// The names the host looks up.
inline constexpr std::array<const char*, 14> kExportNames = {
    "GetGlobalInfoW", "SetStartupInfoW",   "GetPluginInfoW", "AnalyseW",      "CloseAnalyseW",
    "OpenW",          "GetOpenPanelInfoW", "GetFindDataW",   "FreeFindDataW", "GetFilesW",
    "PutFilesW",      "DeleteFilesW",      "ClosePanelW",    "SetDirectoryW"};

class TPluginModule {
 public:
  // The plugin beside the test program, loaded once for the whole run.
  static TPluginModule& Get();

  bool loaded() const { return module_ != nullptr; }
  const std::string& error() const { return error_; }
  const std::string& path() const { return path_; }
  // The address of an exported name; null when there is none.
  void* Find(const char* name) const;
  // Every export by its name; null pointers for those missing.
  TFar3Exports Exports() const;

 private:
  TPluginModule();
  ~TPluginModule();
  TPluginModule(const TPluginModule&) = delete;
  TPluginModule& operator=(const TPluginModule&) = delete;

  void* module_ = nullptr;
  std::string path_;
  std::string error_;
};

}  // namespace tolvan::far3::testing
