// host_os over Win32: LoadLibraryW, GetModuleFileNameW, GetFileAttributesW, and a folder's
// listing, with identities and times, by GetFileInformationByHandleEx; paths turn to UTF-16 on the
// way in and back on the way out.
#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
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

std::optional<std::uint64_t> FileSizeOf(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExW(Wide(path).c_str(), GetFileExInfoStandard, &data) ||
      (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return std::nullopt;
  }
  return (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

std::vector<unsigned char> ReadFileStart(const std::string& path, std::size_t limit) {
  HANDLE file = CreateFileW(Wide(path).c_str(), GENERIC_READ,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (file == INVALID_HANDLE_VALUE) return {};
  // A device's bytes may never come: only a disk file is read.
  if (GetFileType(file) != FILE_TYPE_DISK) {
    CloseHandle(file);
    return {};
  }
  // No more room than the file has, as its length says: the rest would only be cleared.
  LARGE_INTEGER length{};
  if (GetFileSizeEx(file, &length) && length.QuadPart >= 0 &&
      static_cast<std::uint64_t>(length.QuadPart) < limit) {
    limit = static_cast<std::size_t>(length.QuadPart);
  }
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

std::string MakeTemporaryFolder() {
  std::vector<wchar_t> base(MAX_PATH + 1);
  const DWORD n = GetTempPathW(static_cast<DWORD>(base.size()), base.data());
  if (n == 0 || n >= base.size()) throw THostError("cannot find the temporary folder");
  const std::wstring prefix = std::wstring(base.data(), n) + L"tolvan-host-" +
                              std::to_wstring(GetCurrentProcessId()) + L"-";
  for (unsigned i = 0; i < 10000; ++i) {
    const std::wstring folder = prefix + std::to_wstring(i);
    if (CreateDirectoryW(folder.c_str(), nullptr)) return Text(folder.c_str(), folder.size());
    if (GetLastError() != ERROR_ALREADY_EXISTS) break;
  }
  throw THostError("cannot make a temporary folder: " + ErrorText(GetLastError()));
}

std::string CurrentFolder() {
  std::vector<wchar_t> buffer(32768);
  const DWORD n = GetCurrentDirectoryW(static_cast<DWORD>(buffer.size()), buffer.data());
  if (n == 0 || n >= buffer.size()) return {};
  return Text(buffer.data(), n);
}

void ChangeFolder(const std::string& folder) {
  if (!SetCurrentDirectoryW(Wide(folder).c_str())) {
    throw THostError("cannot go into " + folder + ": " + ErrorText(GetLastError()));
  }
}

void RemoveTree(const std::string& folder) {
  std::error_code error;
  std::filesystem::remove_all(std::filesystem::path(Wide(folder)), error);
}

bool RemoveHostFile(const std::string& path) { return DeleteFileW(Wide(path).c_str()) != 0; }

bool RemoveEmptyHostFolder(const std::string& path) {
  return RemoveDirectoryW(Wide(path).c_str()) != 0;
}

TPathKind KindOf(const std::string& path) {
  const std::wstring wide = Wide(path);
  const DWORD attributes = GetFileAttributesW(wide.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return TPathKind::kMissing;
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return TPathKind::kFolder;
  if ((attributes & FILE_ATTRIBUTE_DEVICE) != 0) return TPathKind::kOther;
  // A reserved name opens a device whatever its extension ("NUL.d64", "COM1.d64"): its
  // full path says so, "\\.\COM1", and such a name is not even opened, since opening
  // some devices may wait (the console).
  constexpr char kDevicePath[] = "\\\\.\\";
  if (path.rfind(kDevicePath, 0) != 0 && AbsolutePath(path).rfind(kDevicePath, 0) == 0) {
    return TPathKind::kOther;
  }
  // Anything else that is no disk file (a pipe, a device by its own path): opened without
  // access to its data, which reads nothing, and asked what it is.
  HANDLE file = CreateFileW(wide.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  // What cannot be opened here is left to the plugin, which says why it cannot read it.
  if (file == INVALID_HANDLE_VALUE) return TPathKind::kFile;
  const DWORD type = GetFileType(file);
  CloseHandle(file);
  return type == FILE_TYPE_DISK ? TPathKind::kFile : TPathKind::kOther;
}

namespace {

// Calls visit(name, attributes, identity) for each entry directly in folder but "." and
// "..". The search of FindFirstFileW gives no file index, and asking each file for its own
// costs an open per file (under Wine, a round trip to its server each); the folder's
// listing with identities costs one open and one call per buffer of entries.
std::uint64_t Unsigned(const LARGE_INTEGER& value) {
  return static_cast<std::uint64_t>(value.QuadPart);
}

template <typename Visit>
void ForEachEntry(const std::string& folder, Visit visit) {
  HANDLE dir = CreateFileW(Wide(folder).c_str(), FILE_LIST_DIRECTORY,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (dir == INVALID_HANDLE_VALUE) {
    throw THostError("cannot read the folder " + folder + ": " + ErrorText(GetLastError()));
  }
  std::unique_ptr<void, decltype(&CloseHandle)> closer(dir, &CloseHandle);
  std::vector<std::uint64_t> buffer(64 * 1024 / sizeof(std::uint64_t));  // aligned records
  const DWORD size = static_cast<DWORD>(buffer.size() * sizeof buffer[0]);
  FILE_INFO_BY_HANDLE_CLASS next = FileIdBothDirectoryRestartInfo;
  while (GetFileInformationByHandleEx(dir, next, buffer.data(), size)) {
    next = FileIdBothDirectoryInfo;
    const char* record = reinterpret_cast<const char*>(buffer.data());
    for (;;) {
      const auto* entry = reinterpret_cast<const FILE_ID_BOTH_DIR_INFO*>(record);
      const std::string name = Text(entry->FileName, entry->FileNameLength / sizeof(WCHAR));
      if (name != "." && name != "..") {
        visit(name, entry->FileAttributes,
              TFileIdentity{Unsigned(entry->FileId), Unsigned(entry->ChangeTime),
                            Unsigned(entry->LastWriteTime), Unsigned(entry->EndOfFile)});
      }
      if (entry->NextEntryOffset == 0) break;
      record += entry->NextEntryOffset;
    }
  }
  const DWORD code = GetLastError();
  if (code != ERROR_NO_MORE_FILES) {
    throw THostError("cannot read the folder " + folder + ": " + ErrorText(code));
  }
}

}  // namespace

namespace {

// A folder of the listing's (no link to one), as FoldersIn() takes it.
bool IsFolderAttribute(DWORD attributes) {
  return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 &&
         (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0;
}

}  // namespace

TFolderIdentities IdentifyFolder(const std::string& folder, std::vector<std::string>* folders) {
  TFolderIdentities entries;
  ForEachEntry(folder, [&](const std::string& name, DWORD attributes, TFileIdentity identity) {
    if (folders != nullptr && IsFolderAttribute(attributes)) folders->push_back(name);
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) entries.emplace(name, identity);
  });
  if (folders != nullptr) std::sort(folders->begin(), folders->end());
  return entries;
}

std::vector<std::string> PlainFilesNewSince(const std::string& folder,
                                            const TFolderIdentities& before,
                                            const std::set<std::string>& reported,
                                            std::vector<std::string>* folders) {
  constexpr DWORD kNotPlain =
      FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE;
  std::vector<std::string> files;
  ForEachEntry(folder, [&](const std::string& name, DWORD attributes, TFileIdentity identity) {
    if (folders != nullptr && IsFolderAttribute(attributes)) folders->push_back(name);
    if ((attributes & kNotPlain) != 0) return;
    const auto old = before.find(name);
    if (old == before.end() || old->second != identity || reported.count(name) != 0) {
      files.push_back(name);
    }
  });
  std::sort(files.begin(), files.end());
  if (folders != nullptr) std::sort(folders->begin(), folders->end());
  return files;
}

std::vector<std::string> FoldersIn(const std::string& folder) {
  std::vector<std::string> folders;
  ForEachEntry(folder, [&](const std::string& name, DWORD attributes, TFileIdentity) {
    if (IsFolderAttribute(attributes)) folders.push_back(name);
  });
  std::sort(folders.begin(), folders.end());
  return folders;
}

// The listing's times tell a name written again here: no watch is kept.
TFolderWatch::TFolderWatch(const std::string&) noexcept {}
TFolderWatch::~TFolderWatch() = default;
std::set<std::string> TFolderWatch::NamesWritten() const { return {}; }

}  // namespace tolvan::host
