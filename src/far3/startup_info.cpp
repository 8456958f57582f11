// startup_info: one copy for the process, guarded: the host may call in from two threads.
#include "startup_info.h"

#include <algorithm>
#include <cstring>
#include <mutex>

namespace tolvan::far3 {
namespace {

std::mutex startup_mutex;
PluginStartupInfo startup{};
FarStandardFunctions standard_functions{};

// Copies the first min(size, sizeof(T)) bytes of source over a zeroed target.
template <typename T>
void CopyUpTo(T& target, const T* source, std::size_t size) {
  std::memset(&target, 0, sizeof target);
  std::memcpy(&target, source, std::min(size, sizeof target));
}

}  // namespace

void KeepStartupInfo(const PluginStartupInfo* info) {
  if (info == nullptr) return;
  std::lock_guard<std::mutex> lock(startup_mutex);
  CopyUpTo(startup, info, info->StructSize);
  const FarStandardFunctions* functions = startup.FSF;
  if (functions != nullptr) {
    CopyUpTo(standard_functions, functions, functions->StructSize);
  } else {
    std::memset(&standard_functions, 0, sizeof standard_functions);
  }
  startup.FSF = functions != nullptr ? &standard_functions : nullptr;
}

PluginStartupInfo StartupInfo() {
  std::lock_guard<std::mutex> lock(startup_mutex);
  return startup;
}

FarStandardFunctions StandardFunctions() {
  std::lock_guard<std::mutex> lock(startup_mutex);
  return standard_functions;
}

}  // namespace tolvan::far3
