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
#include <iterator>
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

// The Win32 calls take a DWORD count; larger requests go in several calls.
DWORD ClampCount(std::size_t n) {
  return static_cast<DWORD>(std::min<std::size_t>(n, 0x40000000u));
}

}  // namespace

TFile TFile::OpenForReading(const std::string& path) {
  // Read access only: images on read-only media or with the read-only attribute must open.
  HANDLE h =
      ::CreateFileW(SystemPath(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) Fail(TFileOp::kOpen, "open file", path);
  h = RequireDiskFile(h, TFileOp::kOpen, "open file", path);
  return TFile(reinterpret_cast<std::intptr_t>(h), path);
}

std::optional<TFile> TFile::CreateNew(const std::string& path) {
  // With FILE_FLAG_OPEN_REPARSE_POINT a link at the name counts as taken: the system would
  // otherwise create the file it leads to.
  HANDLE h = ::CreateFileW(SystemPath(path).c_str(), GENERIC_READ | GENERIC_WRITE,
                           FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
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

void TFile::WriteExact(const void* buffer, std::size_t n) {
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

void TFile::Close() {
  if (handle_ == kNoHandle) return;
  if (!::CloseHandle(Handle(std::exchange(handle_, kNoHandle)))) {
    Fail(TFileOp::kClose, "close file", path_);
  }
}

std::optional<std::uint64_t> TFile::ModificationTime() const noexcept {
  FILETIME written{};
  if (!::GetFileTime(Handle(handle_), nullptr, nullptr, &written)) return std::nullopt;
  return (static_cast<std::uint64_t>(written.dwHighDateTime) << 32) | written.dwLowDateTime;
}

bool RemoveFile(const std::string& path) noexcept {
  try {
    return ::DeleteFileW(SystemPath(path).c_str()) != 0;
  } catch (...) {
    return false;
  }
}

void CheckReplaceable(const std::string& path) {
  // The search reports the name itself: a link as a reparse point, not what it leads to.
  WIN32_FIND_DATAW found;
  HANDLE search = ::FindFirstFileW(SystemPath(path).c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) {
    const DWORD error = ::GetLastError();
    // Taken, yet nothing to be found there: a link that leads nowhere.
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ||
        error == ERROR_NO_MORE_FILES) {
      return;
    }
    Fail(TFileOp::kCreate, "replace", path, error);
  }
  ::FindClose(search);
  const DWORD attributes = found.dwFileAttributes;
  // A link to a folder is a folder to the rename, which will not replace it, and removing
  // the link first is not safe everywhere: Wine removes the folder it leads to instead.
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    const std::string reason =
        std::string("it is a folder") +
        ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 ? " or a link to one" : "");
    throw TFileError(TFileOp::kCreate, "cannot replace " + path + ": " + reason, reason);
  }
  if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) return;
  if ((attributes & FILE_ATTRIBUTE_READONLY) != 0) {
    throw TFileError(TFileOp::kCreate, "cannot replace " + path + ": it is read-only",
                     "it is read-only");
  }
}

std::optional<std::uint64_t> ExistingFileSize(const std::string& path) noexcept {
  try {
    // As in CheckReplaceable: the search reports a link itself, even one that leads nowhere.
    WIN32_FIND_DATAW found;
    HANDLE search = ::FindFirstFileW(SystemPath(path).c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return std::nullopt;
    ::FindClose(search);
    return (static_cast<std::uint64_t>(found.nFileSizeHigh) << 32) | found.nFileSizeLow;
  } catch (...) {
    return std::nullopt;
  }
}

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
  if (!::MoveFileExW(SystemPath(from).c_str(), SystemPath(to).c_str(), MOVEFILE_REPLACE_EXISTING)) {
    Fail(TFileOp::kReplace, "replace", to);
  }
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
