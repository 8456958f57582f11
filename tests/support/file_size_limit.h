// A write that fails part-way, on demand: while an object lives, the process may not make
// any file larger than the limit, and a write past it fails (EFBIG) instead of raising
// SIGXFSZ.
#pragma once

#if !defined(_WIN32)
#include <sys/resource.h>

#include <csignal>

namespace tolvan::testing {

class TFileSizeLimit {
 public:
  explicit TFileSizeLimit(rlim_t bytes) : old_handler_(std::signal(SIGXFSZ, SIG_IGN)) {
    ::getrlimit(RLIMIT_FSIZE, &old_);
    rlimit limit = old_;
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~TFileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &old_);
    std::signal(SIGXFSZ, old_handler_);
  }
  TFileSizeLimit(const TFileSizeLimit&) = delete;
  TFileSizeLimit& operator=(const TFileSizeLimit&) = delete;

 private:
  rlimit old_{};
  void (*old_handler_)(int);
};

}  // namespace tolvan::testing
#endif
