// bare_writes over POSIX. The paths and bytes are made beforehand, so that nothing but the
// system calls themselves is left to be timed.
#include "bare_writes.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

namespace tolvan::bench {

namespace {

bool Create(const std::string& path, const testing::TBytes& bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  // A local file takes a write of a few kilobytes whole.
  const bool written =
      ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
  return ::close(fd) == 0 && written;
}

}  // namespace

bool WriteNew(const std::vector<THostFile>& files) {
  for (const THostFile& file : files) {
    if (!Create(file.path, file.bytes)) return false;
  }
  return true;
}

bool ReplaceEach(const std::vector<THostFile>& files) {
  for (const THostFile& file : files) {
    if (!Create(file.temporary, file.bytes) ||
        std::rename(file.temporary.c_str(), file.path.c_str()) != 0) {
      return false;
    }
  }
  return true;
}

}  // namespace tolvan::bench
