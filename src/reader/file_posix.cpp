// The file layer over POSIX calls.
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

#include "file_layer.h"

namespace tolvan {

const char kPathSeparator = '/';

namespace {

std::atomic<std::uint64_t> read_calls{0};

[[noreturn]] void Fail(TFileOp op, const char* what, const std::string& path, int error) {
  const std::string reason = std::strerror(error);
  throw TFileError(op, std::string("cannot ") + what + " " + path + ": " + reason, reason, error);
}

int Fd(std::intptr_t handle) { return static_cast<int>(handle); }

// A time as a Windows FILETIME count: 100-nanosecond intervals since 1601-01-01 UTC (0 for
// a time before then).
std::uint64_t FileTimeOf(const struct timespec& time) {
  // The seconds from 1601-01-01 to the Unix epoch, 1970-01-01.
  constexpr std::int64_t kEpochDifference = 11644473600;
  const std::int64_t seconds = static_cast<std::int64_t>(time.tv_sec) + kEpochDifference;
  if (seconds < 0) return 0;
  return static_cast<std::uint64_t>(seconds) * 10000000u +
         static_cast<std::uint64_t>(time.tv_nsec) / 100u;
}

TFileVersion VersionOf(const struct stat& st) {
  return TFileVersion{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
                      static_cast<std::uint64_t>(st.st_size), FileTimeOf(st.st_mtim)};
}

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The folder part of path, with its last separator; "." for a bare name.
std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1);
}

}  // namespace

TFile TFile::OpenForReading(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) Fail(TFileOp::kOpen, "open file", path, errno);
  return TFile(fd, path);
}

std::optional<TFile> TFile::CreateNew(const std::string& path) {
  // O_EXCL alone already refuses a link at the name, dangling or not.
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) {
    if (errno == EEXIST) return std::nullopt;
    Fail(TFileOp::kCreate, "create file", path, errno);
  }
  return TFile(fd, path);
}

void TFile::CloseQuietly() noexcept {
  if (handle_ != kNoHandle) ::close(Fd(std::exchange(handle_, kNoHandle)));
}

void TFile::Seek(std::uint64_t pos) {
  if (pos > static_cast<std::uint64_t>(INT64_MAX) ||
      ::lseek(Fd(handle_), static_cast<off_t>(pos), SEEK_SET) < 0) {
    Fail(TFileOp::kSeek, "position in file", path_, errno ? errno : EINVAL);
  }
}

std::size_t TFile::ReadUpTo(void* buffer, std::size_t n) {
  auto* out = static_cast<unsigned char*>(buffer);
  std::size_t done = 0;
  while (done < n) {
    read_calls.fetch_add(1, std::memory_order_relaxed);
    ssize_t got = ::read(Fd(handle_), out + done, n - done);
    if (got < 0) {
      if (errno == EINTR) continue;
      Fail(TFileOp::kRead, "read file", path_, errno);
    }
    if (got == 0) break;
    done += static_cast<std::size_t>(got);
  }
  return done;
}

std::size_t TFile::ReadLong(void* buffer, std::size_t n) {
  // Measured here: a D81 read whole into its buffer took 320 us, read in 120 KiB pieces
  // into a buffer that stays in the cache and copied on, 75 us; the system's copy into
  // memory out of the cache is the slow part. Pieces up to 120 KiB gain as much, from
  // 128 KiB on nothing. A D64 (at most 257,792 bytes read) gains nothing measurable and a
  // listing of one read over and over loses a little: it is read in one.
  constexpr std::size_t kPiece = 120 * 1024;
  constexpr std::size_t kLong = 256 * 1024;
  if (n <= kLong) return ReadUpTo(buffer, n);
  auto* out = static_cast<unsigned char*>(buffer);
  const auto piece = std::make_unique_for_overwrite<unsigned char[]>(kPiece);
  std::size_t done = 0;
  while (done < n) {
    const std::size_t want = std::min(kPiece, n - done);
    const std::size_t got = ReadUpTo(piece.get(), want);
    std::memcpy(out + done, piece.get(), got);
    done += got;
    if (got < want) break;  // the end of the file
  }
  return done;
}

void TFile::WriteExact(const void* buffer, std::size_t n) {
  if (const int fault = CallFileHook(THookPoint::kWrite, path_)) {
    Fail(TFileOp::kWrite, "write file", path_, fault);
  }
  const auto* in = static_cast<const unsigned char*>(buffer);
  std::size_t done = 0;
  while (done < n) {
    ssize_t put = ::write(Fd(handle_), in + done, n - done);
    if (put < 0) {
      if (errno == EINTR) continue;
      Fail(TFileOp::kWrite, "write file", path_, errno);
    }
    if (put == 0) Fail(TFileOp::kWrite, "write file", path_, EIO);
    done += static_cast<std::size_t>(put);
  }
}

void TFile::Flush() {
  while (::fsync(Fd(handle_)) != 0) {
    if (errno != EINTR) Fail(TFileOp::kWrite, "write file", path_, errno);
  }
}

void TFile::Close() {
  if (handle_ == kNoHandle) return;
  // The descriptor is released whatever close() reports.
  if (::close(Fd(std::exchange(handle_, kNoHandle))) != 0) {
    Fail(TFileOp::kClose, "close file", path_, errno);
  }
}

void TFile::SetPermissions(std::uint32_t mode) {
  if (::fchmod(Fd(handle_), static_cast<mode_t>(mode)) != 0) {
    Fail(TFileOp::kCreate, "set the permissions of file", path_, errno);
  }
}

void TFile::Discard() noexcept {
  if (handle_ == kNoHandle) return;
  const int fd = Fd(std::exchange(handle_, kNoHandle));
  // Another program may have renamed its own file over the name since it was created: the
  // name is removed only while it holds the file behind the descriptor.
  struct stat own {};
  struct stat named {};
  if (::fstat(fd, &own) == 0 && ::lstat(path_.c_str(), &named) == 0 && own.st_dev == named.st_dev &&
      own.st_ino == named.st_ino) {
    ::unlink(path_.c_str());
  }
  ::close(fd);
}

std::optional<std::uint64_t> TFile::ModificationTime() const noexcept {
  struct stat st {};
  if (::fstat(Fd(handle_), &st) != 0) return std::nullopt;
  return FileTimeOf(st.st_mtim);
}

std::optional<TReadStamp> TFile::StampNow() const noexcept {
  const std::uint64_t clock = FileTimeNow();
  const std::optional<TFileVersion> version = Version();
  if (!version) return std::nullopt;
  return TReadStamp{*version, clock};
}

std::optional<TFileVersion> StampAt(const std::string& path) noexcept { return VersionAt(path); }

std::uint64_t FileTimeNow() noexcept {
  struct timespec now {};
  ::clock_gettime(CLOCK_REALTIME, &now);
  return FileTimeOf(now);
}

std::optional<TFileVersion> TFile::Version() const noexcept {
  struct stat st {};
  if (::fstat(Fd(handle_), &st) != 0) return std::nullopt;
  return VersionOf(st);
}

std::optional<TFileVersion> VersionAt(const std::string& path) noexcept {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  return VersionOf(st);
}

void FlushToDevice(const std::string& path) {
  if (const int fault = CallFileHook(THookPoint::kFlush, path)) {
    Fail(TFileOp::kWrite, "write", path, fault);
  }
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) Fail(TFileOp::kWrite, "write", path, errno);
  int result = 0;
  while ((result = ::fsync(fd)) != 0 && errno == EINTR) {
  }
  const int error = errno;
  ::close(fd);
  if (result != 0) Fail(TFileOp::kWrite, "write", path, error);
}

void FlushFolder(const std::string& folder) { FlushToDevice(folder.empty() ? "." : folder); }

std::optional<std::uint64_t> TFile::Size() const noexcept {
  struct stat st {};
  if (::fstat(Fd(handle_), &st) != 0 || st.st_size < 0) return std::nullopt;
  return static_cast<std::uint64_t>(st.st_size);
}

bool RemoveFile(const std::string& path) noexcept {
  CountNameChange();
  return ::unlink(path.c_str()) == 0;
}

bool MakeReadOnly(const std::string& path) noexcept {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return false;
  return ::chmod(path.c_str(), st.st_mode & ~static_cast<mode_t>(0222)) == 0;
}

std::string CreateTemporaryFolder() {
  const char* base = std::getenv("TMPDIR");
  std::string pattern =
      std::string(base != nullptr && *base != 0 ? base : "/tmp") + "/tolvan-XXXXXX";
  // mkdtemp makes the folder exclusively, with mode 0700.
  if (::mkdtemp(pattern.data()) == nullptr) {
    Fail(TFileOp::kCreate, "create folder", pattern, errno);
  }
  return pattern;
}

bool RemoveEmptyFolder(const std::string& path) noexcept { return ::rmdir(path.c_str()) == 0; }

void CreateFolder(const std::string& path) {
  // mkdir never follows a link at the name: a dangling one is EEXIST too.
  if (::mkdir(path.c_str(), 0777) != 0) Fail(TFileOp::kCreate, "create folder", path, errno);
}

std::optional<TExisting> CheckReplaceable(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) {
    if (errno == ENOENT) return std::nullopt;
    Fail(TFileOp::kCreate, "replace", path, errno);
  }
  // A link's own bits mean nothing: the file that replaces it gets the default mode.
  if (S_ISLNK(st.st_mode)) return TExisting{};
  if (S_ISDIR(st.st_mode)) Fail(TFileOp::kCreate, "replace", path, EISDIR);
  if (!S_ISREG(st.st_mode)) {
    throw TFileError(TFileOp::kCreate, "cannot replace " + path + ": not a plain file",
                     "not a plain file");
  }
  // Renaming over a file needs only the folder's permission; a file its owner made
  // read-only keeps its bytes, as it would if it were written in place. A file with no
  // write bit is read-only for root too, who may write any file.
  if ((st.st_mode & 0222) == 0) Fail(TFileOp::kCreate, "replace", path, EACCES);
  if (::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0) {
    if (errno == ENOENT) return std::nullopt;
    Fail(TFileOp::kCreate, "replace", path, errno);
  }
  // The permission bits only: no set-user-ID, set-group-ID or sticky bit is passed on to
  // bytes from a disk image.
  return TExisting{static_cast<std::uint32_t>(st.st_mode & 0777)};
}

std::optional<TNameHolder> LookAtName(const std::string& path) noexcept {
  try {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return std::nullopt;
    TNameHolder holder;
    holder.size = static_cast<std::uint64_t>(st.st_size);
    // A link to a folder is replaced like any link: only a folder itself stops a write.
    if (S_ISDIR(st.st_mode)) holder.folder = std::strerror(EISDIR);
    return holder;
  } catch (...) {
    return std::nullopt;
  }
}

bool MayCreateIn(const std::string& folder) noexcept {
  // As the effective user, who makes the file.
  return ::faccessat(AT_FDCWD, folder.empty() ? "." : folder.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

bool IsFolder(const std::string& path) noexcept {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

void MoveOver(const std::string& from, const std::string& to) {
  if (const int fault = CallFileHook(THookPoint::kReplace, to)) {
    Fail(TFileOp::kReplace, "replace", to, fault);
  }
  CountNameChange();
  if (::rename(from.c_str(), to.c_str()) != 0) Fail(TFileOp::kReplace, "replace", to, errno);
}

namespace {

// How long a change waits for another writer's lock, and how often it asks meanwhile.
constexpr auto kLockWait = std::chrono::seconds(2);
constexpr auto kLockPoll = std::chrono::milliseconds(5);

[[noreturn]] void Refuse(THoldRefusal why, const std::string& path, const char* reason) {
  throw THoldRefused(why, "cannot change " + path + ": " + reason, reason);
}

bool InGroup(gid_t group) {
  if (group == ::getegid()) return true;
  const int n = ::getgroups(0, nullptr);
  if (n <= 0) return false;
  std::vector<gid_t> groups(static_cast<std::size_t>(n));
  const int got = ::getgroups(n, groups.data());
  for (int i = 0; i < got; ++i) {
    if (groups[static_cast<std::size_t>(i)] == group) return true;
  }
  return false;
}

// Refuses a change of the file st describes, at target, where one cannot be made whole.
void RefuseWhatCannotBeKept(const struct stat& st, const std::string& target) {
  // No write bit: read-only for every user (root's faccessat says yes to any file).
  if ((st.st_mode & 0222) == 0) Refuse(THoldRefusal::kReadOnly, target, "it is read-only");
  if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) {
    Refuse(THoldRefusal::kReadOnly, target, std::strerror(errno));
  }
  if (st.st_nlink > 1) {
    Refuse(THoldRefusal::kOtherNames, target, "it has other names (hard links)");
  }
  const std::string folder = FolderOf(target);
  struct stat dir {};
  const uid_t user = ::geteuid();
  // In a sticky folder only the owner of a file or of the folder may rename over it.
  if (!MayCreateIn(folder) || (::stat(folder.c_str(), &dir) == 0 && (dir.st_mode & S_ISVTX) != 0 &&
                               user != 0 && st.st_uid != user && dir.st_uid != user)) {
    Refuse(THoldRefusal::kFolder, target, "its folder lets no file be made beside it");
  }
  // Only root gives a file to another user; anyone a group of their own.
  if (user != 0 && (st.st_uid != user || !InGroup(st.st_gid))) {
    Refuse(THoldRefusal::kOwner, target, "its owner or group could not be kept");
  }
}

}  // namespace

TLockedFile TLockedFile::Hold(const std::string& path) {
  const auto deadline = std::chrono::steady_clock::now() + kLockWait;
  for (;;) {
    // Not blocking: a pipe at the name would wait for a writer.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) Fail(TFileOp::kOpen, "open file", path, errno);
    TFile file(fd, path);
    struct stat st {};
    if (::fstat(fd, &st) != 0) Fail(TFileOp::kOpen, "open file", path, errno);
    if (S_ISDIR(st.st_mode)) Fail(TFileOp::kOpen, "open file", path, EISDIR);
    if (!S_ISREG(st.st_mode)) {
      throw TFileError(TFileOp::kOpen, "cannot open file " + path + ": not a plain file",
                       "not a plain file");
    }
    // Through a link the file itself is replaced, beside itself: the link stays.
    struct TFree {
      void operator()(char* p) const { std::free(p); }
    };
    const std::unique_ptr<char, TFree> real(::realpath(path.c_str(), nullptr));
    if (!real) Fail(TFileOp::kOpen, "open file", path, errno);
    std::string target(real.get());
    RefuseWhatCannotBeKept(st, target);
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      if (errno == EINTR) continue;
      if (errno != EWOULDBLOCK) Fail(TFileOp::kLock, "lock file", path, errno);
      if (std::chrono::steady_clock::now() >= deadline) {
        Refuse(THoldRefusal::kBusy, path, "another program is changing it");
      }
      std::this_thread::sleep_for(kLockPoll);
    }
    // The writer that held the lock may have replaced the file: then the new one is held.
    struct stat named {};
    struct stat itself {};
    if (::stat(path.c_str(), &named) == 0 && SameFile(named, st) &&
        ::lstat(target.c_str(), &itself) == 0 && SameFile(itself, st)) {
      return TLockedFile(std::move(file), std::move(target));
    }
    // A name whose file changes again and again is busy too.
    if (std::chrono::steady_clock::now() >= deadline) {
      Refuse(THoldRefusal::kBusy, path, "another program is changing it");
    }
  }
}

void TLockedFile::PassOnTo(TFile& replacement) const {
  struct stat held {};
  struct stat made {};
  if (::fstat(Fd(file_.handle_), &held) != 0 || ::fstat(Fd(replacement.handle_), &made) != 0) {
    Fail(TFileOp::kCreate, "look at file", target_, errno);
  }
  if ((held.st_uid != made.st_uid || held.st_gid != made.st_gid) &&
      ::fchown(Fd(replacement.handle_), held.st_uid, held.st_gid) != 0) {
    Fail(TFileOp::kCreate, "give the image's owner and group to", replacement.path(), errno);
  }
  // After the owner, whose change may clear bits. The permission bits only: no
  // set-user-ID, set-group-ID or sticky bit is passed on.
  replacement.SetPermissions(static_cast<std::uint32_t>(held.st_mode & 0777));
}

void TLockedFile::ReplaceBy(const std::string& from) {
  MoveOver(from, target_);
  // The rename is a change of the folder: on the device only once the folder is.
  FlushFolder(FolderOf(target_));
}

std::vector<std::pair<std::string, std::uint64_t>> PlainFilesIn(const std::string& folder,
                                                                const std::string& prefix) {
  std::vector<std::pair<std::string, std::uint64_t>> found;
  struct TCloseDir {
    void operator()(DIR* d) const { ::closedir(d); }
  };
  const std::unique_ptr<DIR, TCloseDir> dir(::opendir(folder.empty() ? "." : folder.c_str()));
  if (!dir) return found;
  while (const dirent* entry = ::readdir(dir.get())) {
    if (std::strncmp(entry->d_name, prefix.c_str(), prefix.size()) != 0) continue;
    struct stat st {};
    if (::fstatat(::dirfd(dir.get()), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISREG(st.st_mode)) {
      found.emplace_back(entry->d_name, static_cast<std::uint64_t>(st.st_size));
    }
  }
  return found;
}

std::string FullPath(const std::string& path, const std::string& base_folder) {
  if (path.empty() || path.front() == '/' || base_folder.empty()) return path;
  return base_folder.back() == '/' ? base_folder + path : base_folder + '/' + path;
}

std::string PathFromCodePage(const std::string& path) { return path; }

std::uint64_t ReadCallCount() noexcept { return read_calls.load(std::memory_order_relaxed); }

}  // namespace tolvan
