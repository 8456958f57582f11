// The file layer over the Win32 file functions.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <utility>

#include "file_layer.h"

namespace tolvan {

const char kPathSeparator = '\\';

namespace {

std::atomic<std::uint64_t> read_calls{0};

[[noreturn]] void Fail(TFileOp op, const char* what, const std::string& path) {
  DWORD error = ::GetLastError();
  throw TFileError(
      op, std::string("cannot ") + what + " " + path + ": Windows error " + std::to_string(error));
}

HANDLE Handle(std::intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

// A path may name a device or a pipe rather than a file ("CON", "\\.\pipe\..."): its bytes
// may never come, and bytes written to it are gone. Only disk files are used.
HANDLE RequireDiskFile(HANDLE h, TFileOp op, const char* what, const std::string& path) {
  if (::GetFileType(h) == FILE_TYPE_DISK) return h;
  ::CloseHandle(h);
  throw TFileError(op, std::string("cannot ") + what + " " + path + ": not a disk file");
}

// The Win32 calls take a DWORD count; larger requests go in several calls.
DWORD ClampCount(std::size_t n) {
  return static_cast<DWORD>(std::min<std::size_t>(n, 0x40000000u));
}

}  // namespace

TFile TFile::OpenForReading(const std::string& path) {
  // Read access only: images on read-only media or with the read-only attribute must open.
  HANDLE h = ::CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) Fail(TFileOp::kOpen, "open file", path);
  h = RequireDiskFile(h, TFileOp::kOpen, "open file", path);
  return TFile(reinterpret_cast<std::intptr_t>(h), path);
}

TFile TFile::CreateForWriting(const std::string& path) {
  HANDLE h =
      ::CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) Fail(TFileOp::kCreate, "create file", path);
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
    if (put == 0) {
      ::SetLastError(ERROR_WRITE_FAULT);
      Fail(TFileOp::kWrite, "write file", path_);
    }
    done += put;
  }
}

void TFile::Close() {
  if (handle_ == kNoHandle) return;
  if (!::CloseHandle(Handle(std::exchange(handle_, kNoHandle)))) {
    Fail(TFileOp::kClose, "close file", path_);
  }
}

bool RemoveFile(const std::string& path) noexcept { return ::DeleteFileA(path.c_str()) != 0; }

std::uint64_t ReadCallCount() noexcept { return read_calls.load(std::memory_order_relaxed); }

}  // namespace tolvan
