// file_time: SetFileTime on a handle opened for it.
#include <windows.h>

#include <string>

#include "file_time.h"

namespace tolvan::testing {

bool SetModificationTime(const std::string& utf8_path, std::uint64_t file_time) {
  // Length -1 makes the count include the closing zero, which the second call then writes into
  // path.
  const int n = ::MultiByteToWideChar(CP_UTF8, 0, utf8_path.c_str(), -1, nullptr, 0);
  std::wstring path(static_cast<std::size_t>(n), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, utf8_path.c_str(), -1, path.data(), n);
  // Asks only for the right to write attributes, which is enough for SetFileTime.
  HANDLE file =
      ::CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  FILETIME written;
  written.dwLowDateTime = static_cast<DWORD>(file_time);
  written.dwHighDateTime = static_cast<DWORD>(file_time >> 32);
  // The null pointers leave the creation and access times as they are.
  const bool set = ::SetFileTime(file, nullptr, nullptr, &written) != 0;
  ::CloseHandle(file);
  return set;
}

}  // namespace tolvan::testing
