// plugin_loader: the plugin file loaded at run time, and its ten exports found by name.
#pragma once

#include <string>

#include "host_error.h"
#include "plugin.h"

namespace tolvan::host {

struct TPluginExports {
  SetStartupInfoFn SetStartupInfo = nullptr;
  GetPluginInfoFn GetPluginInfo = nullptr;
  OpenFilePluginFn OpenFilePlugin = nullptr;
  OpenPluginFn OpenPlugin = nullptr;
  GetOpenPluginInfoFn GetOpenPluginInfo = nullptr;
  GetFindDataFn GetFindData = nullptr;
  FreeFindDataFn FreeFindData = nullptr;
  GetFilesFn GetFiles = nullptr;
  PutFilesFn PutFiles = nullptr;
  DeleteFilesFn DeleteFiles = nullptr;
};

// The loaded plugin; unloaded with the object.
class TPlugin {
 public:
  // Throws THostError when the file cannot be loaded or lacks one of the ten exports.
  explicit TPlugin(const std::string& path);
  ~TPlugin();
  TPlugin(const TPlugin&) = delete;
  TPlugin& operator=(const TPlugin&) = delete;

  const TPluginExports& Exports() const { return exports_; }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  void* library_ = nullptr;
  TPluginExports exports_;
};

// The plugin built beside this program.
std::string DefaultPluginPath();

}  // namespace tolvan::host
