// host_os over Win32: LoadLibraryA, GetModuleFileNameA, the Find*FileA functions.
#include <windows.h>

#include <algorithm>
#include <vector>

#include "host_error.h"
#include "host_os.h"

namespace tolvan::host {

const char kPluginFileName[] = "tolvan.dll";
const char kSeparator = '\\';

namespace {

std::string ErrorText(DWORD code) {
  char* text = nullptr;
  const DWORD n = FormatMessageA(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<char*>(&text), 0, nullptr);
  std::string result = n > 0 && text != nullptr ? std::string(text, n) : std::string();
  if (text != nullptr) LocalFree(text);
  while (!result.empty() && (result.back() == '\n' || result.back() == '\r' ||
                             result.back() == ' ' || result.back() == '.')) {
    result.pop_back();
  }
  return result.empty() ? "error " + std::to_string(code)
                        : result + " (error " + std::to_string(code) + ")";
}

std::uint64_t Join(DWORD high, DWORD low) { return (static_cast<std::uint64_t>(high) << 32) | low; }

}  // namespace

void* OpenLibrary(const std::string& path, std::string& error) {
  HMODULE library = LoadLibraryA(path.c_str());
  if (library == nullptr) error = ErrorText(GetLastError());
  return reinterpret_cast<void*>(library);
}

TProc FindExport(void* library, const char* name) {
  return reinterpret_cast<TProc>(
      reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), name)));
}

void CloseLibrary(void* library) { FreeLibrary(static_cast<HMODULE>(library)); }

std::string ProgramFolder() {
  std::vector<char> buffer(MAX_PATH * 4);
  const DWORD n = GetModuleFileNameA(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
  if (n == 0 || n >= buffer.size()) return {};
  std::string path(buffer.data(), n);
  const std::size_t slash = path.find_last_of("\\/");
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

std::string AbsolutePath(const std::string& path) {
  const DWORD n = GetFullPathNameA(path.c_str(), 0, nullptr, nullptr);
  if (n == 0) return path;
  std::vector<char> buffer(n);
  const DWORD written = GetFullPathNameA(path.c_str(), n, buffer.data(), nullptr);
  if (written == 0 || written >= n) return path;
  return std::string(buffer.data(), written);
}

TPathKind KindOf(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return TPathKind::kMissing;
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return TPathKind::kFolder;
  if ((attributes & FILE_ATTRIBUTE_DEVICE) != 0) return TPathKind::kOther;
  return TPathKind::kFile;
}

void WaitPastStamps(const std::map<std::string, TFileStamp>& files) {
  constexpr std::uint64_t kMargin = 200'000;  // 100 ns units: 20 ms, above the timer's step
  std::uint64_t newest = 0;
  for (const auto& [name, stamp] : files) newest = std::max(newest, stamp.modified);
  for (;;) {
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    const std::uint64_t t = Join(now.dwHighDateTime, now.dwLowDateTime);
    // A stamp from the future, beyond the margin, is no step of this clock: no waiting.
    if (newest + kMargin <= t || newest > t + kMargin) return;
    Sleep(1);
  }
}

std::map<std::string, TFileStamp> ListFolder(const std::string& folder,
                                             const std::map<std::string, TFileStamp>* /*known*/) {
  // The search gives every file's stamps along with its name.
  std::map<std::string, TFileStamp> files;
  WIN32_FIND_DATAA data;
  HANDLE find = FindFirstFileA((folder + "\\*").c_str(), &data);
  if (find == INVALID_HANDLE_VALUE) {
    const DWORD code = GetLastError();
    if (code == ERROR_FILE_NOT_FOUND) return files;
    throw THostError("cannot read the folder " + folder + ": " + ErrorText(code));
  }
  do {
    if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) continue;
    files[data.cFileName] =
        TFileStamp{Join(data.nFileSizeHigh, data.nFileSizeLow),
                   Join(data.ftLastWriteTime.dwHighDateTime, data.ftLastWriteTime.dwLowDateTime),
                   Join(data.ftCreationTime.dwHighDateTime, data.ftCreationTime.dwLowDateTime)};
  } while (FindNextFileA(find, &data));
  FindClose(find);
  return files;
}

}  // namespace tolvan::host
