// file_time: utimensat, from a FILETIME count.
#include <fcntl.h>
#include <sys/stat.h>

#include "file_time.h"

namespace tolvan::testing {

bool SetModificationTime(const std::string& utf8_path, std::uint64_t file_time) {
  constexpr std::uint64_t kEpochDifference = 11644473600;  // seconds, 1601 to 1970
  struct timespec times[2];
  times[0].tv_sec = 0;
  times[0].tv_nsec = UTIME_OMIT;  // the access time stays
  times[1].tv_sec = static_cast<time_t>(file_time / 10000000 - kEpochDifference);
  times[1].tv_nsec = static_cast<long>(file_time % 10000000 * 100);
  return ::utimensat(AT_FDCWD, utf8_path.c_str(), times, 0) == 0;
}

}  // namespace tolvan::testing
