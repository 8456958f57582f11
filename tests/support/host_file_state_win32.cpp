// host_file_state: CreateFileW with a share mode, and the attribute functions.
#include <windows.h>

#include "host_file_state.h"

namespace tolvan::testing {
namespace {

std::wstring Wide(const std::string& utf8) {
  // A length of -1 makes the count include the terminating zero, which the resize below drops:
  // "ab" gives n = 3 and a string of 2.
  const int n = ::MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(n), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, wide.data(), n);
  wide.resize(wide.size() - 1);
  return wide;
}

}  // namespace

std::shared_ptr<void> OpenElsewhere(const std::string& utf8_path) {
  HANDLE h = ::CreateFileW(Wide(utf8_path).c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ,
                           nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  // The failure value is not a null pointer, so it is turned into one here; otherwise the caller
  // would get a non-empty result.
  if (h == INVALID_HANDLE_VALUE) return nullptr;
  return std::shared_ptr<void>(h, [](void* handle) { ::CloseHandle(handle); });
}

std::uint32_t AttributesOf(const std::string& utf8_path) {
  const DWORD attributes = ::GetFileAttributesW(Wide(utf8_path).c_str());
  return attributes == INVALID_FILE_ATTRIBUTES ? 0 : attributes;
}

// Adds to the attributes the file has now. FILE_ATTRIBUTE_NORMAL is valid only on its own, so it
// is removed before the others are joined in.
bool AddAttributes(const std::string& utf8_path, std::uint32_t attributes) {
  const DWORD now = ::GetFileAttributesW(Wide(utf8_path).c_str());
  return now != INVALID_FILE_ATTRIBUTES &&
         ::SetFileAttributesW(Wide(utf8_path).c_str(),
                              (now & ~static_cast<DWORD>(FILE_ATTRIBUTE_NORMAL)) | attributes);
}

}  // namespace tolvan::testing
