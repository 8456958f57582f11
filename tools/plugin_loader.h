// plugin_loader: the plugin file loaded at run time, its exports found by their plain names
// as the file manager finds them.
#pragma once

#include <string>

#include "host_error.h"

namespace tolvan::host {

// The loaded library; unloaded with the object.
class TPlugin {
 public:
  // Throws THostError when the file cannot be loaded.
  explicit TPlugin(const std::string& path);
  ~TPlugin();
  TPlugin(const TPlugin&) = delete;
  TPlugin& operator=(const TPlugin&) = delete;

  bool Has(const char* name) const;
  // Sets target to the export called name. Throws THostError, giving why as context, when
  // there is none.
  template <typename Fn>
  void Find(const char* name, Fn& target, const std::string& context = std::string()) const {
    target = reinterpret_cast<Fn>(Export(name, context));
  }

  const std::string& path() const { return path_; }

 private:
  using TProcAddress = void (*)();
  TProcAddress Export(const char* name, const std::string& context) const;

  std::string path_;
  void* library_ = nullptr;
};

// The plugin built beside this program.
std::string DefaultPluginPath();

}  // namespace tolvan::host
