// file_hook_scope: the file layer's hook set for one test, and a failure it may give.
#pragma once

#include <cerrno>

#include "file_layer.h"

namespace tolvan::testing {

// A full disk, in the system's words.
#ifdef _WIN32
constexpr int kDiskFull = 112;  // ERROR_DISK_FULL
#else
constexpr int kDiskFull = ENOSPC;
#endif

// Sets the file layer's hook for one test, and takes it away again.
class THookScope {
 public:
  explicit THookScope(TFileHook hook) : before_(SetFileHookForTesting(hook)) {}
  ~THookScope() { SetFileHookForTesting(before_); }
  THookScope(const THookScope&) = delete;
  THookScope& operator=(const THookScope&) = delete;

 private:
  TFileHook before_;
};

}  // namespace tolvan::testing
