// host_os over POSIX: dlopen, /proc/self/exe, stat, readdir, and on Linux inotify.
#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#if defined(__linux__)
#include <sys/inotify.h>
#endif

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <cerrno>
#include <cstring>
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

std::string MakeTemporaryFolder() {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base != nullptr && *base != 0 ? base : "/tmp") +
                        "/tolvan-host.XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) {
    throw THostError("cannot make a temporary folder: " + std::string(std::strerror(errno)));
  }
  return pattern;
}

std::string CurrentFolder() {
  std::error_code error;
  const std::filesystem::path folder = std::filesystem::current_path(error);
  return error ? std::string() : folder.string();
}

void ChangeFolder(const std::string& folder) {
  if (chdir(folder.c_str()) != 0) {
    throw THostError("cannot go into " + folder + ": " + std::strerror(errno));
  }
}

void RemoveTree(const std::string& folder) {
  std::error_code error;
  std::filesystem::remove_all(folder, error);
}

TPathKind KindOf(const std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return TPathKind::kMissing;
  if (S_ISDIR(st.st_mode)) return TPathKind::kFolder;
  if (S_ISREG(st.st_mode)) return TPathKind::kFile;
  return TPathKind::kOther;
}

std::optional<std::uint64_t> FileSizeOf(const std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode) || st.st_size < 0) return std::nullopt;
  return static_cast<std::uint64_t>(st.st_size);
}

std::vector<unsigned char> ReadFileStart(const std::string& path, std::size_t limit) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {};
  // No more room than the file has, as its length says: the rest would only be cleared.
  struct stat st {};
  if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size >= 0 &&
      static_cast<std::uint64_t>(st.st_size) < limit) {
    limit = static_cast<std::size_t>(st.st_size);
  }
  std::vector<unsigned char> data(limit);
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

bool RemoveHostFile(const std::string& path) { return unlink(path.c_str()) == 0; }

bool RemoveEmptyHostFolder(const std::string& path) { return rmdir(path.c_str()) == 0; }

namespace {

struct TDirCloser {
  void operator()(DIR* dir) const { closedir(dir); }
};

std::unique_ptr<DIR, TDirCloser> OpenFolder(const std::string& folder) {
  std::unique_ptr<DIR, TDirCloser> dir(opendir(folder.c_str()));
  if (dir == nullptr) {
    throw THostError("cannot read the folder " + folder + ": " + std::strerror(errno));
  }
  return dir;
}

bool IsSelfOrParent(const char* name) {
  return std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0;
}

// The entry's own inode number, as readdir gives it: no stat, and a link's own, since an
// entry names the link. All the files of a folder lie on its file system (only a folder
// can be a mount point), so the number alone tells them apart.
TFileIdentity IdentityOf(const dirent& entry) {
  return TFileIdentity{static_cast<std::uint64_t>(entry.d_ino)};
}

}  // namespace

namespace {

// Whether the entry is a folder (no link to one); an entry of unknown type costs a stat.
bool IsFolderEntry(DIR* dir, const dirent& entry) {
  if (IsSelfOrParent(entry.d_name)) return false;
  if (entry.d_type != DT_UNKNOWN) return entry.d_type == DT_DIR;
  struct stat st {};
  return fstatat(dirfd(dir), entry.d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

TFolderIdentities IdentifyFolder(const std::string& folder, std::vector<std::string>* folders) {
  std::unique_ptr<DIR, TDirCloser> dir = OpenFolder(folder);
  TFolderIdentities entries;
  // An entry of unknown type is kept whatever it is: no plain file replaces a folder, so a
  // folder among them is never taken for a written file.
  while (const dirent* entry = readdir(dir.get())) {
    if (folders != nullptr && IsFolderEntry(dir.get(), *entry)) {
      folders->emplace_back(entry->d_name);
    }
    if (entry->d_type == DT_DIR || IsSelfOrParent(entry->d_name)) continue;
    entries.emplace(entry->d_name, IdentityOf(*entry));
  }
  if (folders != nullptr) std::sort(folders->begin(), folders->end());
  return entries;
}

std::vector<std::string> PlainFilesNewSince(const std::string& folder,
                                            const TFolderIdentities& before,
                                            const std::set<std::string>& reported,
                                            std::vector<std::string>* folders) {
  std::unique_ptr<DIR, TDirCloser> dir = OpenFolder(folder);
  std::vector<std::string> files;
  while (const dirent* entry = readdir(dir.get())) {
    if (folders != nullptr && IsFolderEntry(dir.get(), *entry)) {
      folders->emplace_back(entry->d_name);
      continue;
    }
    if (entry->d_type != DT_REG && entry->d_type != DT_UNKNOWN) continue;
    const auto old = before.find(entry->d_name);
    if (old != before.end() && old->second == IdentityOf(*entry) &&
        reported.count(entry->d_name) == 0) {
      continue;
    }
    // Some file systems give no types: only such an entry, new or changed, costs a stat.
    if (entry->d_type == DT_UNKNOWN) {
      struct stat st {};
      if (fstatat(dirfd(dir.get()), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 ||
          !S_ISREG(st.st_mode)) {
        continue;
      }
    }
    files.emplace_back(entry->d_name);
  }
  std::sort(files.begin(), files.end());
  if (folders != nullptr) std::sort(folders->begin(), folders->end());
  return files;
}

std::vector<std::string> FoldersIn(const std::string& folder) {
  std::unique_ptr<DIR, TDirCloser> dir = OpenFolder(folder);
  std::vector<std::string> folders;
  while (const dirent* entry = readdir(dir.get())) {
    if (IsFolderEntry(dir.get(), *entry)) folders.emplace_back(entry->d_name);
  }
  std::sort(folders.begin(), folders.end());
  return folders;
}

#if defined(__linux__)

// A file closed after writing, or renamed into the folder: the two ways the plugin puts a
// file at a name. Nothing else is queued, so the queue holds two reports per host file at
// most, far below the system's limit for any image.
TFolderWatch::TFolderWatch(const std::string& folder) noexcept {
  handle_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (handle_ < 0) return;
  if (inotify_add_watch(handle_, folder.c_str(), IN_CLOSE_WRITE | IN_MOVED_TO | IN_ONLYDIR) < 0) {
    close(handle_);
    handle_ = -1;
  }
}

TFolderWatch::~TFolderWatch() {
  if (handle_ >= 0) close(handle_);
}

std::set<std::string> TFolderWatch::NamesWritten() const {
  std::set<std::string> names;
  if (handle_ < 0) return names;
  // The reports were queued as the files were written; reading stops where the queue ends.
  alignas(inotify_event) char buffer[64 * 1024];
  for (;;) {
    const ssize_t n = read(handle_, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    for (ssize_t at = 0; at + static_cast<ssize_t>(sizeof(inotify_event)) <= n;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
      if (event->len > 0) names.emplace(event->name);
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
    }
  }
  return names;
}

#else

TFolderWatch::TFolderWatch(const std::string&) noexcept {}
TFolderWatch::~TFolderWatch() = default;
std::set<std::string> TFolderWatch::NamesWritten() const { return {}; }

#endif

}  // namespace tolvan::host
