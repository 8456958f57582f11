// write_floor: the least a program that replaces an image whole does, for scripts/bench.sh
// to set a put or a delete of tolvan-host beside, the two run in turns.
//
//   write_floor IMAGE
//
// Reads the image (its length from the system, one read), writes the same bytes to a new
// file beside it, flushes that to the device, closes it and renames it over the image: bare
// system calls, no checks but their results.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s IMAGE\n", argv[0]);
    return 2;
  }
  const std::string image = argv[1];
  const std::string temporary = image + ".floor";
  const int in = ::open(image.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat st {};
  if (in < 0 || ::fstat(in, &st) != 0) return 1;
  const auto size = static_cast<std::size_t>(st.st_size);
  const auto bytes = std::make_unique_for_overwrite<unsigned char[]>(size);
  if (::read(in, bytes.get(), size) != static_cast<ssize_t>(size) || ::close(in) != 0) return 1;
  const int out = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (out < 0) return 1;
  if (::write(out, bytes.get(), size) != static_cast<ssize_t>(size) || ::fsync(out) != 0 ||
      ::close(out) != 0 || ::rename(temporary.c_str(), image.c_str()) != 0) {
    ::unlink(temporary.c_str());
    return 1;
  }
  return 0;
}
