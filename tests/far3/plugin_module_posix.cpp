// Loading the plugin with dlopen, from the folder of /proc/self/exe.
#include <dlfcn.h>

#include <filesystem>

#include "plugin_module.h"

namespace tolvan::far3::testing {

// Loads tolvan.so from the executable's own folder and keeps its handle for Find and the
// destructor. If loading fails, the handle stays null, error_ says why and Find gives null for
// each name.
TPluginModule::TPluginModule() {
  path_ = (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "tolvan.so").string();
  module_ = ::dlopen(path_.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (module_ == nullptr) error_ = std::string("dlopen failed: ") + ::dlerror();
}

TPluginModule::~TPluginModule() {
  if (module_ != nullptr) ::dlclose(module_);
}

void* TPluginModule::Find(const char* name) const {
  return module_ != nullptr ? ::dlsym(module_, name) : nullptr;
}

}  // namespace tolvan::far3::testing
