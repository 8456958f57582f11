// host_os over POSIX: dlopen, /proc/self/exe, stat.
#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <memory>
#include <vector>

#include "host_error.h"
#include "host_os.h"

namespace tolvan::host {

const char kPluginFileName[] = "tolvan.so";
const char kSeparator = '/';

void* OpenLibrary(const std::string& path, std::string& error) {
  // A name without a slash would be searched on the library path: keep it a path.
  const std::string name = path.find('/') == std::string::npos ? "./" + path : path;
  void* library = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    const char* reason = dlerror();
    error = reason != nullptr ? reason : "unknown error";
  }
  return library;
}

TProc FindExport(void* library, const char* name) {
  return reinterpret_cast<TProc>(dlsym(library, name));
}

void CloseLibrary(void* library) { dlclose(library); }

std::string ProgramFolder() {
  std::vector<char> buffer(4096);
  const ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
  if (n <= 0) return {};
  std::string path(buffer.data(), static_cast<std::size_t>(n));
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

std::string AbsolutePath(const std::string& path) {
  if (!path.empty() && path[0] == '/') return path;
  std::unique_ptr<char, decltype(&std::free)> cwd(getcwd(nullptr, 0), &std::free);
  if (cwd == nullptr) return path;
  return std::string(cwd.get()) + "/" + path;
}

TPathKind KindOf(const std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return TPathKind::kMissing;
  if (S_ISDIR(st.st_mode)) return TPathKind::kFolder;
  if (S_ISREG(st.st_mode)) return TPathKind::kFile;
  return TPathKind::kOther;
}

std::vector<unsigned char> ReadFileStart(const std::string& path, std::size_t limit) {
  std::vector<unsigned char> data(limit);
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {};
  std::size_t done = 0;
  while (done < limit) {
    const ssize_t n = read(fd, data.data() + done, limit - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  close(fd);
  data.resize(done);
  return data;
}

namespace {

struct TDirCloser {
  void operator()(DIR* dir) const { closedir(dir); }
};

std::uint64_t Nanoseconds(const struct timespec& t) {
  return static_cast<std::uint64_t>(t.tv_sec) * 1000000000u + static_cast<std::uint64_t>(t.tv_nsec);
}

}  // namespace

void WaitPastStamps(const std::map<std::string, TFileStamp>& files) {
  constexpr std::uint64_t kMargin = 20'000'000;  // ns: well above the clock's step
  std::uint64_t newest = 0;
  for (const auto& [name, stamp] : files)
    newest = std::max({newest, stamp.modified, stamp.changed});
  for (;;) {
    struct timespec now {};
    clock_gettime(CLOCK_REALTIME, &now);
    const std::uint64_t t = Nanoseconds(now);
    // A stamp from the future, beyond the margin, is no step of this clock: no waiting.
    if (newest + kMargin <= t || newest > t + kMargin) return;
    const struct timespec pause { 0, 1'000'000 };
    nanosleep(&pause, nullptr);
  }
}

std::map<std::string, TFileStamp> ListFolder(const std::string& folder,
                                             const std::map<std::string, TFileStamp>* known) {
  std::unique_ptr<DIR, TDirCloser> dir(opendir(folder.c_str()));
  if (dir == nullptr) {
    throw THostError("cannot read the folder " + folder + ": " + std::strerror(errno));
  }
  std::map<std::string, TFileStamp> files;
  while (const dirent* entry = readdir(dir.get())) {
    if (entry->d_type == DT_DIR) continue;
    const std::string name = entry->d_name;
    if (entry->d_type == DT_REG && known != nullptr && known->count(name) == 0) {
      files.emplace(name, TFileStamp{});
      continue;
    }
    // Links and entries of unknown type are what they lead to.
    struct stat st {};
    if (fstatat(dirfd(dir.get()), entry->d_name, &st, 0) != 0 || !S_ISREG(st.st_mode)) continue;
    files[name] = TFileStamp{static_cast<std::uint64_t>(st.st_size), Nanoseconds(st.st_mtim),
                             Nanoseconds(st.st_ctim)};
  }
  return files;
}

}  // namespace tolvan::host
