// Loading the plugin with LoadLibraryW by its full path, as the host loads a plugin from
// its folder.
#include <windows.h>

#include <filesystem>

#include "plugin_module.h"

namespace tolvan::far3::testing {

TPluginModule::TPluginModule() {
  wchar_t program[32768] = {};
  const DWORD n = ::GetModuleFileNameW(nullptr, program, static_cast<DWORD>(std::size(program)));
  const std::filesystem::path dll =
      std::filesystem::path(std::wstring(program, n)).parent_path() / L"tolvan.dll";
  path_ = Utf8(dll.wstring());
  module_ = ::LoadLibraryW(dll.wstring().c_str());
  if (module_ == nullptr) {
    error_ = "LoadLibraryW(" + path_ + ") failed: error " + std::to_string(::GetLastError());
  }
}

TPluginModule::~TPluginModule() {
  if (module_ != nullptr) ::FreeLibrary(static_cast<HMODULE>(module_));
}

void* TPluginModule::Find(const char* name) const {
  if (module_ == nullptr) return nullptr;
  return reinterpret_cast<void*>(::GetProcAddress(static_cast<HMODULE>(module_), name));
}

}  // namespace tolvan::far3::testing
