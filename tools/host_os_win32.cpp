// host_os over Win32: LoadLibraryW, GetModuleFileNameW, the Find*FileW functions; paths
// turn to UTF-16 on the way in and back on the way out.
#include <windows.h>

#include <algorithm>
#include <vector>

#include "host_error.h"
#include "host_os.h"
#include "wide_text.h"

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

// Text that is no UTF-8 names no file: it becomes a path that none has.
std::wstring Wide(const std::string& path) {
  const std::optional<std::u16string> units = WideFromText(path);
  if (!units) return std::wstring(L"<>");
  return std::wstring(units->begin(), units->end());
}

std::string Text(const wchar_t* units, std::size_t count) {
  return TextFromWide(std::u16string(units, units + count));
}

}  // namespace

void* OpenLibrary(const std::string& path, std::string& error) {
  HMODULE library = LoadLibraryW(Wide(path).c_str());
  if (library == nullptr) error = ErrorText(GetLastError());
  return reinterpret_cast<void*>(library);
}

TProc FindExport(void* library, const char* name) {
  return reinterpret_cast<TProc>(
      reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), name)));
}

void CloseLibrary(void* library) { FreeLibrary(static_cast<HMODULE>(library)); }

std::string ProgramFolder() {
  std::vector<wchar_t> buffer(32768);
  const DWORD n = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
  if (n == 0 || n >= buffer.size()) return {};
  std::string path = Text(buffer.data(), n);
  const std::size_t slash = path.find_last_of("\\/");
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

std::string AbsolutePath(const std::string& path) {
  const std::wstring wide = Wide(path);
  const DWORD n = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (n == 0) return path;
  std::vector<wchar_t> buffer(n);
  const DWORD written = GetFullPathNameW(wide.c_str(), n, buffer.data(), nullptr);
  if (written == 0 || written >= n) return path;
  return Text(buffer.data(), written);
}

std::vector<unsigned char> ReadFileStart(const std::string& path, std::size_t limit) {
  HANDLE file = CreateFileW(Wide(path).c_str(), GENERIC_READ,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (file == INVALID_HANDLE_VALUE) return {};
  std::vector<unsigned char> data(limit);
  std::size_t done = 0;
  while (done < limit) {
    DWORD n = 0;
    const DWORD want = static_cast<DWORD>(std::min<std::size_t>(limit - done, 1u << 30));
    if (!ReadFile(file, data.data() + done, want, &n, nullptr) || n == 0) break;
    done += n;
  }
  CloseHandle(file);
  data.resize(done);
  return data;
}

TPathKind KindOf(const std::string& path) {
  const DWORD attributes = GetFileAttributesW(Wide(path).c_str());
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
  WIN32_FIND_DATAW data;
  HANDLE find = FindFirstFileW((Wide(folder) + L"\\*").c_str(), &data);
  if (find == INVALID_HANDLE_VALUE) {
    const DWORD code = GetLastError();
    if (code == ERROR_FILE_NOT_FOUND) return files;
    throw THostError("cannot read the folder " + folder + ": " + ErrorText(code));
  }
  do {
    if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) continue;
    files[Text(data.cFileName, wcsnlen(data.cFileName, MAX_PATH))] =
        TFileStamp{Join(data.nFileSizeHigh, data.nFileSizeLow),
                   Join(data.ftLastWriteTime.dwHighDateTime, data.ftLastWriteTime.dwLowDateTime),
                   Join(data.ftCreationTime.dwHighDateTime, data.ftCreationTime.dwLowDateTime)};
  } while (FindNextFileW(find, &data));
  FindClose(find);
  return files;
}

}  // namespace tolvan::host
