// The file layer over the Win32 file functions, their wide forms.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <iterator>
#include <optional>
#include <utility>
#include <vector>

#include "file_layer.h"
#include "path_text.h"

namespace tolvan {

const char kPathSeparator = '\\';

namespace {

std::atomic<std::uint64_t> read_calls{0};

// The system's own words for an error, in the user's language, as FormatMessage gives
// them; the number alone where the system has none.
std::string SystemText(DWORD error) {
  wchar_t text[512];
  DWORD n = ::FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                             error, 0, text, static_cast<DWORD>(std::size(text)), nullptr);
  // The text ends in a line break, which a message of ours must not carry.
  while (n > 0 && (text[n - 1] == L'\r' || text[n - 1] == L'\n' || text[n - 1] == L' ')) --n;
  if (n == 0) return "Windows error " + std::to_string(error);
  return Utf8FromUtf16(std::u16string(text, text + n));
}

[[noreturn]] void Fail(TFileOp op, const char* what, const std::string& path,
                       DWORD error = ::GetLastError()) {
  const std::string reason = SystemText(error);
  throw TFileError(op,
                   std::string("cannot ") + what + " " + path + ": " + reason + " (Windows error " +
                       std::to_string(error) + ")",
                   reason, static_cast<int>(error));
}

HANDLE Handle(std::intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

std::wstring Wide(const std::u16string& text) { return std::wstring(text.begin(), text.end()); }

// The path as the wide functions take it. A path too long for the plain form is made
// absolute and given the "\\?\" form, which lifts the limit of MAX_PATH characters.
std::wstring SystemPath(const std::string& path) {
  std::wstring wide = Wide(Utf16FromUtf8(path));
  // Folders are limited to MAX_PATH - 12 characters in the plain form.
  if (wide.size() < MAX_PATH - 12 || wide.rfind(L"\\\\?\\", 0) == 0) return wide;
  const DWORD n = ::GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (n == 0) return wide;
  std::vector<wchar_t> full(n);
  const DWORD written = ::GetFullPathNameW(wide.c_str(), n, full.data(), nullptr);
  if (written == 0 || written >= n) return wide;
  std::wstring absolute(full.data(), written);
  if (absolute.rfind(L"\\\\", 0) == 0) return L"\\\\?\\UNC\\" + absolute.substr(2);
  return L"\\\\?\\" + absolute;
}

// A path may name a device or a pipe rather than a file ("CON", "\\.\pipe\..."): its bytes
// may never come, and bytes written to it are gone. Only disk files are used.
HANDLE RequireDiskFile(HANDLE h, TFileOp op, const char* what, const std::string& path) {
  if (::GetFileType(h) == FILE_TYPE_DISK) return h;
  ::CloseHandle(h);
  throw TFileError(op, std::string("cannot ") + what + " " + path + ": not a disk file",
                   "not a disk file");
}

// Why no file can be written where a folder, or a link to one, holds the name.
std::string FolderReason(DWORD attributes) {
  return std::string("it is a folder") +
         ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 ? " or a link to one" : "");
}

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// "X:" at the start of path: a drive's letter.
bool StartsWithDrive(const std::string& path) {
  return path.size() >= 2 && path[1] == ':' &&
         ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
}

// The Win32 calls take a DWORD count; larger requests go in several calls.
DWORD ClampCount(std::size_t n) {
  return static_cast<DWORD>(std::min<std::size_t>(n, 0x40000000u));
}

}  // namespace

TFile TFile::OpenForReading(const std::string& path) {
  // Read access only: images on read-only media or with the read-only attribute must open.
  // Sharing deletion lets a change replace an image while a reader of it is open.
  HANDLE h = ::CreateFileW(SystemPath(path).c_str(), GENERIC_READ, kShareAll, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) Fail(TFileOp::kOpen, "open file", path);
  h = RequireDiskFile(h, TFileOp::kOpen, "open file", path);
  return TFile(reinterpret_cast<std::intptr_t>(h), path);
}

std::optional<TFile> TFile::CreateNew(const std::string& path) {
  // With FILE_FLAG_OPEN_REPARSE_POINT a link at the name counts as taken: the system would
  // otherwise create the file it leads to.
  // DELETE access lets a file whose write failed be removed through this handle, and so
  // only this file (Discard). Sharing no deletion, the handle keeps any other program from
  // renaming its own file over the name while it is open.
  const std::wstring name = SystemPath(path);
  const auto create = [&name](DWORD access) {
    return ::CreateFileW(name.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                         CREATE_NEW, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  };
  HANDLE h = create(GENERIC_READ | GENERIC_WRITE | DELETE);
  // A folder whose access list lets files be added but not removed refuses DELETE access:
  // the file is made as before, and a failed write cannot remove it there, by any means.
  if (h == INVALID_HANDLE_VALUE && ::GetLastError() == ERROR_ACCESS_DENIED) {
    h = create(GENERIC_READ | GENERIC_WRITE);
  }
  if (h == INVALID_HANDLE_VALUE) {
    const DWORD error = ::GetLastError();
    if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS) return std::nullopt;
    Fail(TFileOp::kCreate, "create file", path, error);
  }
  h = RequireDiskFile(h, TFileOp::kCreate, "create file", path);
  return TFile(reinterpret_cast<std::intptr_t>(h), path);
}

void TFile::CloseQuietly() noexcept {
  if (handle_ != kNoHandle) ::CloseHandle(Handle(std::exchange(handle_, kNoHandle)));
}

void TFile::Seek(std::uint64_t pos) {
  LONG high = static_cast<LONG>(pos >> 32);
  ::SetLastError(NO_ERROR);
  DWORD low =
      ::SetFilePointer(Handle(handle_), static_cast<LONG>(pos & 0xFFFFFFFFu), &high, FILE_BEGIN);
  if (low == INVALID_SET_FILE_POINTER && ::GetLastError() != NO_ERROR) {
    Fail(TFileOp::kSeek, "position in file", path_);
  }
}

std::size_t TFile::ReadUpTo(void* buffer, std::size_t n) {
  auto* out = static_cast<unsigned char*>(buffer);
  std::size_t done = 0;
  while (done < n) {
    read_calls.fetch_add(1, std::memory_order_relaxed);
    DWORD got = 0;
    if (!::ReadFile(Handle(handle_), out + done, ClampCount(n - done), &got, nullptr)) {
      Fail(TFileOp::kRead, "read file", path_);
    }
    if (got == 0) break;
    done += got;
  }
  return done;
}

std::size_t TFile::ReadLong(void* buffer, std::size_t n) { return ReadUpTo(buffer, n); }

void TFile::WriteExact(const void* buffer, std::size_t n) {
  if (const int fault = CallFileHook(THookPoint::kWrite, path_)) {
    Fail(TFileOp::kWrite, "write file", path_, static_cast<DWORD>(fault));
  }
  const auto* in = static_cast<const unsigned char*>(buffer);
  std::size_t done = 0;
  while (done < n) {
    DWORD put = 0;
    if (!::WriteFile(Handle(handle_), in + done, ClampCount(n - done), &put, nullptr)) {
      Fail(TFileOp::kWrite, "write file", path_);
    }
    if (put == 0) Fail(TFileOp::kWrite, "write file", path_, ERROR_WRITE_FAULT);
    done += put;
  }
}

void TFile::Flush() {
  if (!::FlushFileBuffers(Handle(handle_))) Fail(TFileOp::kWrite, "write file", path_);
}

void TFile::Close() {
  if (handle_ == kNoHandle) return;
  if (!::CloseHandle(Handle(std::exchange(handle_, kNoHandle)))) {
    Fail(TFileOp::kClose, "close file", path_);
  }
}

// Windows keeps no permission bits (CheckReplaceable gives none to take).
void TFile::SetPermissions(std::uint32_t) {}

void TFile::Discard() noexcept {
  if (handle_ == kNoHandle) return;
  HANDLE h = Handle(std::exchange(handle_, kNoHandle));
  // Removed as the handle closes, whatever its name holds by then.
  FILE_DISPOSITION_INFO disposition{};
  disposition.DeleteFile = TRUE;
  ::SetFileInformationByHandle(h, FileDispositionInfo, &disposition, sizeof disposition);
  ::CloseHandle(h);
}

std::optional<std::uint64_t> TFile::ModificationTime() const noexcept {
  FILETIME written{};
  if (!::GetFileTime(Handle(handle_), nullptr, nullptr, &written)) return std::nullopt;
  return (static_cast<std::uint64_t>(written.dwHighDateTime) << 32) | written.dwLowDateTime;
}

namespace {

TFileVersion VersionOf(const BY_HANDLE_FILE_INFORMATION& info) {
  return TFileVersion{info.dwVolumeSerialNumber,
                      (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow,
                      (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow,
                      (static_cast<std::uint64_t>(info.ftLastWriteTime.dwHighDateTime) << 32) |
                          info.ftLastWriteTime.dwLowDateTime};
}

}  // namespace

std::optional<TFileVersion> TFile::Version() const noexcept {
  BY_HANDLE_FILE_INFORMATION info{};
  if (!::GetFileInformationByHandle(Handle(handle_), &info)) return std::nullopt;
  return VersionOf(info);
}

std::optional<TFileVersion> VersionAt(const std::string& path) noexcept {
  try {
    // No access to the bytes: a file that another program holds open is looked at too.
    HANDLE h = ::CreateFileW(SystemPath(path).c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr,
                             OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return std::nullopt;
    BY_HANDLE_FILE_INFORMATION info{};
    const bool known = ::GetFileInformationByHandle(h, &info) != 0;
    ::CloseHandle(h);
    if (!known) return std::nullopt;
    return VersionOf(info);
  } catch (...) {
    return std::nullopt;
  }
}

void FlushToDevice(const std::string& path) {
  if (const int fault = CallFileHook(THookPoint::kFlush, path)) {
    Fail(TFileOp::kWrite, "write", path, static_cast<DWORD>(fault));
  }
  HANDLE h = ::CreateFileW(SystemPath(path).c_str(), GENERIC_WRITE, kShareAll, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) Fail(TFileOp::kWrite, "write", path);
  const bool flushed = ::FlushFileBuffers(h) != 0;
  const DWORD error = ::GetLastError();
  ::CloseHandle(h);
  if (!flushed) Fail(TFileOp::kWrite, "write", path, error);
}

// The flush of a file commits the file system's log, which holds the folder's changes.
void FlushFolder(const std::string& folder) {
  if (const int fault = CallFileHook(THookPoint::kFlush, folder)) {
    Fail(TFileOp::kWrite, "write", folder, static_cast<DWORD>(fault));
  }
}

std::optional<std::uint64_t> TFile::Size() const noexcept {
  LARGE_INTEGER size{};
  if (!::GetFileSizeEx(Handle(handle_), &size) || size.QuadPart < 0) return std::nullopt;
  return static_cast<std::uint64_t>(size.QuadPart);
}

std::optional<TReadStamp> TFile::StampNow() const noexcept {
  // Only what StampAt() gets from the name: the identity needs an open file there.
  const std::uint64_t clock = FileTimeNow();
  const std::optional<std::uint64_t> size = Size();
  const std::optional<std::uint64_t> modified = ModificationTime();
  if (!size || !modified) return std::nullopt;
  return TReadStamp{TFileVersion{0, 0, *size, *modified}, clock};
}

std::optional<TFileVersion> StampAt(const std::string& path) noexcept {
  try {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!::GetFileAttributesExW(SystemPath(path).c_str(), GetFileExInfoStandard, &data)) {
      return std::nullopt;
    }
    // A folder or a link has no content of its own here: it is never the open file's.
    if ((data.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0) {
      return std::nullopt;
    }
    const FILETIME& written = data.ftLastWriteTime;
    return TFileVersion{
        0, 0, (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow,
        (static_cast<std::uint64_t>(written.dwHighDateTime) << 32) | written.dwLowDateTime};
  } catch (...) {
    return std::nullopt;
  }
}

std::uint64_t FileTimeNow() noexcept {
  FILETIME now{};
  ::GetSystemTimeAsFileTime(&now);
  return (static_cast<std::uint64_t>(now.dwHighDateTime) << 32) | now.dwLowDateTime;
}

bool RemoveFile(const std::string& path) noexcept {
  CountNameChange();
  try {
    return ::DeleteFileW(SystemPath(path).c_str()) != 0;
  } catch (...) {
    return false;
  }
}

bool MakeReadOnly(const std::string& path) noexcept {
  try {
    const std::wstring system = SystemPath(path);
    const DWORD attributes = ::GetFileAttributesW(system.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return false;
    return ::SetFileAttributesW(system.c_str(), attributes | FILE_ATTRIBUTE_READONLY) != 0;
  } catch (...) {
    return false;
  }
}

std::string CreateTemporaryFolder() {
  wchar_t base[MAX_PATH + 1];
  const DWORD n = ::GetTempPathW(MAX_PATH + 1, base);
  if (n == 0 || n > MAX_PATH) Fail(TFileOp::kCreate, "find the folder for temporary files", "");
  const std::string folder = Utf8FromUtf16(std::u16string(base, base + n));
  // The unique part from the process, the clock and a count; a name that is taken (by
  // anything: the create is exclusive) is passed over.
  static std::atomic<unsigned> count{0};
  const unsigned long long seed =
      (static_cast<unsigned long long>(::GetCurrentProcessId()) << 32) ^ ::GetTickCount64();
  for (int attempt = 0;; ++attempt) {
    char unique[24];
    std::snprintf(unique, sizeof unique, "%08llx", (seed + count++) & 0xFFFFFFFFull);
    const std::string path = folder + "tolvan-" + unique;
    if (::CreateDirectoryW(SystemPath(path).c_str(), nullptr)) return path;
    if (::GetLastError() != ERROR_ALREADY_EXISTS || attempt == 100) {
      Fail(TFileOp::kCreate, "create folder", path);
    }
  }
}

bool RemoveEmptyFolder(const std::string& path) noexcept {
  try {
    return ::RemoveDirectoryW(SystemPath(path).c_str()) != 0;
  } catch (...) {
    return false;
  }
}

void CreateFolder(const std::string& path) {
  // Fails with ERROR_ALREADY_EXISTS for anything at the name, a reparse point too.
  if (!::CreateDirectoryW(SystemPath(path).c_str(), nullptr)) {
    Fail(TFileOp::kCreate, "create folder", path);
  }
}

std::optional<TExisting> CheckReplaceable(const std::string& path) {
  // The attributes of the name itself: a link as a reparse point, not what it leads to.
  // No search (FindFirstFileW), which would read a '*' or '?' as a pattern.
  WIN32_FILE_ATTRIBUTE_DATA found;
  if (!::GetFileAttributesExW(SystemPath(path).c_str(), GetFileExInfoStandard, &found)) {
    const DWORD error = ::GetLastError();
    // Taken, yet nothing to be found there: a link that leads nowhere, or a name that went
    // since. The rename over it takes either.
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return TExisting{};
    Fail(TFileOp::kCreate, "replace", path, error);
  }
  const DWORD attributes = found.dwFileAttributes;
  // A link to a folder is a folder to the rename, which will not replace it, and removing
  // the link first is not safe everywhere: Wine removes the folder it leads to instead.
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    const std::string reason = FolderReason(attributes);
    throw TFileError(TFileOp::kCreate, "cannot replace " + path + ": " + reason, reason);
  }
  if ((attributes & FILE_ATTRIBUTE_READONLY) != 0 &&
      (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) {
    throw TFileError(TFileOp::kCreate, "cannot replace " + path + ": it is read-only",
                     "it is read-only");
  }
  return TExisting{};
}

std::optional<TNameHolder> LookAtName(const std::string& path) noexcept {
  try {
    // The attributes are those of the name itself: a link's own, not what it leads to.
    // Unlike a search (FindFirstFileW), this never reads a '*' or '?' as a pattern.
    WIN32_FILE_ATTRIBUTE_DATA found;
    if (!::GetFileAttributesExW(SystemPath(path).c_str(), GetFileExInfoStandard, &found)) {
      return std::nullopt;
    }
    TNameHolder holder;
    holder.size = (static_cast<std::uint64_t>(found.nFileSizeHigh) << 32) | found.nFileSizeLow;
    if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      holder.folder = FolderReason(found.dwFileAttributes);
    }
    return holder;
  } catch (...) {
    return std::nullopt;
  }
}

// A folder's read-only attribute tells nothing about files in it (Explorer uses it for
// folders it customises): whether one may be made there shows when it is made.
bool MayCreateIn(const std::string&) noexcept { return true; }

bool IsFolder(const std::string& path) noexcept {
  try {
    // The attributes of a link are its own; a link to a folder carries the folder's mark.
    const DWORD attributes = ::GetFileAttributesW(SystemPath(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  } catch (...) {
    return false;
  }
}

void MoveOver(const std::string& from, const std::string& to) {
  if (const int fault = CallFileHook(THookPoint::kReplace, to)) {
    Fail(TFileOp::kReplace, "replace", to, static_cast<DWORD>(fault));
  }
  CountNameChange();
  if (!::MoveFileExW(SystemPath(from).c_str(), SystemPath(to).c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    Fail(TFileOp::kReplace, "replace", to);
  }
}

namespace {

// How long a change waits for another writer's lock, and how often it asks meanwhile (ms).
constexpr ULONGLONG kLockWait = 2000;
constexpr DWORD kLockPoll = 5;
// The byte that writers lock, far past the end of any image: a lock on Windows keeps other
// handles from the bytes it covers, and readers must never be kept out.
constexpr DWORD kLockOffsetHigh = 0x7FFFFFFF;

[[noreturn]] void Refuse(THoldRefusal why, const std::string& path, const char* reason) {
  throw THoldRefused(why, "cannot change " + path + ": " + reason, reason);
}

BY_HANDLE_FILE_INFORMATION InformationOf(HANDLE h, const std::string& path) {
  BY_HANDLE_FILE_INFORMATION info{};
  if (!::GetFileInformationByHandle(h, &info)) Fail(TFileOp::kOpen, "open file", path);
  return info;
}

bool SameFile(const BY_HANDLE_FILE_INFORMATION& a, const BY_HANDLE_FILE_INFORMATION& b) {
  return a.dwVolumeSerialNumber == b.dwVolumeSerialNumber && a.nFileIndexHigh == b.nFileIndexHigh &&
         a.nFileIndexLow == b.nFileIndexLow;
}

// Whether the name path holds the file info describes (through a link).
bool HoldsFile(const std::string& path, const BY_HANDLE_FILE_INFORMATION& info) {
  HANDLE h = ::CreateFileW(SystemPath(path).c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION now{};
  const bool same = ::GetFileInformationByHandle(h, &now) && SameFile(now, info);
  ::CloseHandle(h);
  return same;
}

// The path the system gives an open file or folder, "\\?\" dropped before a drive letter;
// nothing when it gives none.
std::optional<std::u16string> FinalPath(HANDLE h) {
  std::vector<wchar_t> name(MAX_PATH);
  DWORD n = ::GetFinalPathNameByHandleW(h, name.data(), static_cast<DWORD>(name.size()), 0);
  if (n >= name.size()) {
    name.resize(n + 1);
    n = ::GetFinalPathNameByHandleW(h, name.data(), static_cast<DWORD>(name.size()), 0);
  }
  if (n == 0 || n >= name.size()) return std::nullopt;
  std::u16string full(name.data(), name.data() + n);
  if (full.size() > 6 && full.compare(0, 4, u"\\\\?\\") == 0 && full[5] == u':') full.erase(0, 4);
  return full;
}

// The path of the file itself that path leads to: path, unless its name is a link (Wine
// shows a POSIX link as no link at all, so the file's own path is compared with its
// folder's and its name).
std::string TargetOf(const std::string& path, HANDLE h) {
  const std::optional<std::u16string> file = FinalPath(h);
  if (!file) Fail(TFileOp::kOpen, "open file", path);
  const std::size_t slash = path.find_last_of("/\\");
  const std::string folder =
      slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1);
  HANDLE d = ::CreateFileW(SystemPath(folder).c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr,
                           OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (d != INVALID_HANDLE_VALUE) {
    std::optional<std::u16string> joined = FinalPath(d);
    ::CloseHandle(d);
    if (joined) {
      if (joined->empty() || joined->back() != u'\\') joined->push_back(u'\\');
      *joined += Utf16FromUtf8(path.substr(slash == std::string::npos ? 0 : slash + 1));
      const auto* a = reinterpret_cast<const wchar_t*>(file->c_str());
      const auto* b = reinterpret_cast<const wchar_t*>(joined->c_str());
      if (::CompareStringOrdinal(a, static_cast<int>(file->size()), b,
                                 static_cast<int>(joined->size()), TRUE) == CSTR_EQUAL) {
        return path;
      }
    }
  }
  return Utf8FromUtf16(*file);
}

// Refuses a change of the held file where one cannot be made whole.
void RefuseWhatCannotBeKept(const BY_HANDLE_FILE_INFORMATION& info, const std::string& target) {
  if ((info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0) {
    Refuse(THoldRefusal::kReadOnly, target, "it is read-only");
  }
  if (info.nNumberOfLinks > 1) {
    Refuse(THoldRefusal::kOtherNames, target, "it has other names (hard links)");
  }
  // No mark on a folder tells whether a file may be made in it (a read-only medium, an
  // access list): one is made, and removed.
  try {
    CreateTemporaryBeside(target).Discard();
  } catch (const TFileError&) {
    Refuse(THoldRefusal::kFolder, target, "its folder lets no file be made beside it");
  }
}

// Refuses a change while another program holds the file sharing no deletion, as most
// programs open a file: the replace would fail, and only once every question is answered.
// DELETE access, as the replace takes it, is asked for and given back at once.
void RefuseWhileOpenElsewhere(const std::string& target) {
  HANDLE h = ::CreateFileW(SystemPath(target).c_str(), DELETE, kShareAll, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h != INVALID_HANDLE_VALUE) {
    ::CloseHandle(h);
  } else if (::GetLastError() == ERROR_SHARING_VIOLATION) {
    Refuse(THoldRefusal::kOpenElsewhere, target, "another program has it open");
  }
  // Any other failure is the replace's to meet, and to say.
}

}  // namespace

TLockedFile TLockedFile::Hold(const std::string& path) {
  const std::wstring name = SystemPath(path);
  const ULONGLONG deadline = ::GetTickCount64() + kLockWait;
  for (;;) {
    // Read access alone keeps no other program out, a reader or a writer that takes no
    // lock: the lock does that for writers that take it.
    HANDLE h = ::CreateFileW(name.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
      const DWORD error = ::GetLastError();
      if (error == ERROR_SHARING_VIOLATION) {
        Refuse(THoldRefusal::kOpenElsewhere, path, "another program has it open");
      }
      Fail(TFileOp::kOpen, "open file", path, error);
    }
    h = RequireDiskFile(h, TFileOp::kOpen, "open file", path);
    TFile file(reinterpret_cast<std::intptr_t>(h), path);
    const BY_HANDLE_FILE_INFORMATION info = InformationOf(h, path);
    if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      throw TFileError(TFileOp::kOpen, "cannot open file " + path + ": it is a folder",
                       "it is a folder");
    }
    // Through a link the file itself is replaced, beside itself: the link stays.
    std::string target = TargetOf(path, h);
    RefuseWhatCannotBeKept(info, target);
    RefuseWhileOpenElsewhere(target);
    OVERLAPPED at{};
    at.OffsetHigh = kLockOffsetHigh;
    while (!::LockFileEx(h, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) {
      const DWORD error = ::GetLastError();
      if (error != ERROR_LOCK_VIOLATION && error != ERROR_IO_PENDING) {
        Fail(TFileOp::kLock, "lock file", path, error);
      }
      if (::GetTickCount64() >= deadline) {
        Refuse(THoldRefusal::kBusy, path, "another program is changing it");
      }
      ::Sleep(kLockPoll);
    }
    // The writer that held the lock may have replaced the file: then the new one is held.
    if (HoldsFile(path, info) && (target == path || HoldsFile(target, info))) {
      return TLockedFile(std::move(file), std::move(target));
    }
    // A name whose file changes again and again is busy too.
    if (::GetTickCount64() >= deadline) {
      Refuse(THoldRefusal::kBusy, path, "another program is changing it");
    }
  }
}

void TLockedFile::PassOnTo(TFile& replacement) const {
  // The attributes a user gives a file (hidden, system, archive and the like); not those
  // that tell what the file is (a folder, a link, compressed, sparse), which the system
  // keeps to itself, nor read-only, which no held file has.
  constexpr DWORD kKept = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE |
                          FILE_ATTRIBUTE_NOT_CONTENT_INDEXED | FILE_ATTRIBUTE_OFFLINE;
  const BY_HANDLE_FILE_INFORMATION info = InformationOf(Handle(file_.handle_), target_);
  FILE_BASIC_INFO basic{};
  // Times of 0 stay as they are.
  basic.FileAttributes =
      (info.dwFileAttributes & kKept) != 0 ? info.dwFileAttributes & kKept : FILE_ATTRIBUTE_NORMAL;
  if (!::SetFileInformationByHandle(Handle(replacement.handle_), FileBasicInfo, &basic,
                                    sizeof basic)) {
    Fail(TFileOp::kCreate, "give the image's attributes to", replacement.path());
  }
}

void TLockedFile::ReplaceBy(const std::string& from) {
  if (const int fault = CallFileHook(THookPoint::kReplace, target_)) {
    Fail(TFileOp::kReplace, "replace", target_, static_cast<DWORD>(fault));
  }
  CountNameChange();
  // The held file goes to a backup name beside it, which its open handle allows, and the
  // replacement takes its name: no rename over the held file, which no open handle allows.
  // ReplaceFileW keeps what the held file is beyond its bytes: its access list, streams and
  // attributes.
  std::string backup;
  {
    TFile made = CreateTemporaryBeside(target_);
    backup = made.path();
    made.Discard();
  }
  if (!::ReplaceFileW(SystemPath(target_).c_str(), SystemPath(from).c_str(),
                      SystemPath(backup).c_str(), 0, nullptr, nullptr)) {
    const DWORD error = ::GetLastError();
    // The held file is at the backup name and the replacement at its own: it goes back.
    if (error == ERROR_UNABLE_TO_MOVE_REPLACEMENT_2) {
      ::MoveFileExW(SystemPath(backup).c_str(), SystemPath(target_).c_str(),
                    MOVEFILE_WRITE_THROUGH);
    }
    // Any copy at the backup name goes, as long as the image is at its own.
    if (LookAtName(target_)) RemoveFile(backup);
    Fail(TFileOp::kReplace, "replace", target_, error);
  }
  // The old image, open until the lock goes; removed then.
  RemoveFile(backup);
  FlushToDevice(target_);
}

std::vector<std::pair<std::string, std::uint64_t>> PlainFilesIn(const std::string& folder,
                                                                const std::string& prefix) {
  std::vector<std::pair<std::string, std::uint64_t>> found;
  try {
    // Every name, the prefix compared here: a pattern would read its '*' and '?' and match
    // short names too.
    WIN32_FIND_DATAW data;
    HANDLE find =
        ::FindFirstFileExW(SystemPath((folder.empty() ? std::string(".\\") : folder) + "*").c_str(),
                           FindExInfoBasic, &data, FindExSearchNameMatch, nullptr, 0);
    if (find == INVALID_HANDLE_VALUE) return found;
    do {
      const std::string name = Utf8FromUtf16(std::u16string(
          data.cFileName, data.cFileName + std::char_traits<wchar_t>::length(data.cFileName)));
      if (name.compare(0, prefix.size(), prefix) != 0 ||
          (data.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) !=
              0) {
        continue;
      }
      found.emplace_back(
          name, (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow);
    } while (::FindNextFileW(find, &data));
    ::FindClose(find);
  } catch (...) {
    // What was found so far.
  }
  return found;
}

std::string FullPath(const std::string& path, const std::string& base_folder) {
  if (path.empty()) return path;
  std::string joined = path;
  // "X:..." is the system's to read (a bare drive means the drive's current folder), and
  // so is "\\server\..." or "\\?\...".
  if (!StartsWithDrive(path) && !base_folder.empty()) {
    if (!IsSeparator(path[0])) {
      joined = (IsSeparator(base_folder.back()) ? base_folder : base_folder + '\\') + path;
    } else if (!(path.size() >= 2 && IsSeparator(path[1])) && StartsWithDrive(base_folder)) {
      joined = base_folder.substr(0, 2) + path;
    }
  }
  const std::wstring wide = Wide(Utf16FromUtf8(joined));
  const DWORD n = ::GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (n == 0) return joined;
  std::vector<wchar_t> full(n);
  const DWORD written = ::GetFullPathNameW(wide.c_str(), n, full.data(), nullptr);
  if (written == 0 || written >= n) return joined;
  return Utf8FromUtf16(std::u16string(full.data(), full.data() + written));
}

std::string PathFromCodePage(const std::string& path) {
  if (path.empty()) return path;
  // The code page the ANSI functions would use: OEM once a program has asked for it.
  const UINT code_page = ::AreFileApisANSI() ? CP_ACP : CP_OEMCP;
  const int size = static_cast<int>(std::min<std::size_t>(path.size(), 0x7FFFFFFF));
  const int n = ::MultiByteToWideChar(code_page, 0, path.data(), size, nullptr, 0);
  if (n <= 0) return path;
  std::u16string wide(static_cast<std::size_t>(n), u'\0');
  ::MultiByteToWideChar(code_page, 0, path.data(), size, reinterpret_cast<wchar_t*>(wide.data()),
                        n);
  return Utf8FromUtf16(wide);
}

std::uint64_t ReadCallCount() noexcept { return read_calls.load(std::memory_order_relaxed); }

}  // namespace tolvan
