// The file layer over POSIX calls.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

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
  // The seconds from 1601-01-01 to the Unix epoch, 1970-01-01.
  constexpr std::int64_t kEpochDifference = 11644473600;
  const std::int64_t seconds = static_cast<std::int64_t>(st.st_mtim.tv_sec) + kEpochDifference;
  if (seconds < 0) return 0;
  return static_cast<std::uint64_t>(seconds) * 10000000u +
         static_cast<std::uint64_t>(st.st_mtim.tv_nsec) / 100u;
}

std::optional<std::uint64_t> TFile::Size() const noexcept {
  struct stat st {};
  if (::fstat(Fd(handle_), &st) != 0 || st.st_size < 0) return std::nullopt;
  return static_cast<std::uint64_t>(st.st_size);
}

bool RemoveFile(const std::string& path) noexcept { return ::unlink(path.c_str()) == 0; }

bool MakeReadOnly(const std::string& path) noexcept {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return false;
  return ::chmod(path.c_str(), st.st_mode & ~static_cast<mode_t>(0222)) == 0;
}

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
  // read-only keeps its bytes, as it would if it were written in place.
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
  return ::access(folder.empty() ? "." : folder.c_str(), W_OK | X_OK) == 0;
}

bool IsFolder(const std::string& path) noexcept {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

void MoveOver(const std::string& from, const std::string& to) {
  if (const int fault = CallFileHook(THookPoint::kReplace, to)) {
    Fail(TFileOp::kReplace, "replace", to, fault);
  }
  if (::rename(from.c_str(), to.c_str()) != 0) Fail(TFileOp::kReplace, "replace", to, errno);
}

std::string FullPath(const std::string& path, const std::string& base_folder) {
  if (path.empty() || path.front() == '/' || base_folder.empty()) return path;
  return base_folder.back() == '/' ? base_folder + path : base_folder + '/' + path;
}

std::string PathFromCodePage(const std::string& path) { return path; }

std::uint64_t ReadCallCount() noexcept { return read_calls.load(std::memory_order_relaxed); }

}  // namespace tolvan
