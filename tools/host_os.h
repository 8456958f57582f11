// host_os: the few operating system services the host needs: loading a library at run time,
// its own folder, and what lies at a path.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace tolvan::host {

// A generic function pointer: what a library hands out for an exported name.
using TProc = void (*)();

// Loads the library at path; gives nullptr and a reason in error when it cannot.
void* OpenLibrary(const std::string& path, std::string& error);
// The address of the export called name, or nullptr.
TProc FindExport(void* library, const char* name);
void CloseLibrary(void* library);

// The file name the plugin has on this platform: tolvan.so or tolvan.dll.
extern const char kPluginFileName[];
// What goes between a folder and a file name.
extern const char kSeparator;

// The folder holding this program, without a trailing separator; empty when unknown.
std::string ProgramFolder();
// path made absolute against the current folder, as the file manager passes names.
std::string AbsolutePath(const std::string& path);

enum class TPathKind { kMissing, kFile, kFolder, kOther };

// A new empty folder in the system's temporary folder, as the file manager makes one for a
// copy between two plugin panels. Throws THostError when none can be made.
std::string MakeTemporaryFolder();
// The process's current folder, and a change of it; ChangeFolder throws THostError when the
// folder cannot be made current.
std::string CurrentFolder();
void ChangeFolder(const std::string& folder);
// Deletes the folder and everything in it, as far as it can.
void RemoveTree(const std::string& folder);
TPathKind KindOf(const std::string& path);

// The length of the file at path (a link followed), as a listing of its folder gives it;
// nothing for a folder, or when the system cannot tell.
std::optional<std::uint64_t> FileSizeOf(const std::string& path);

// The first bytes of the file, at most limit of them; nothing when it cannot be read.
std::vector<unsigned char> ReadFileStart(const std::string& path, std::size_t limit);

// Removes a file, and an empty folder; false when it could not be removed.
bool RemoveHostFile(const std::string& path);
bool RemoveEmptyHostFolder(const std::string& path);

// Which file a folder entry holds, among the files of its folder: the inode number or file
// index of the entry itself (a link's own, not that of what it leads to). Two files that
// exist at the same time never share one, so a name whose file is replaced by a new one
// (written beside it, then renamed over it) holds another identity afterwards, however
// soon that happens; a file left alone keeps its identity. A number freed by one
// replacement may be handed out again to the next, though: a name replaced twice may end
// up with its first number. On Windows the listing gives more at no cost, and the identity
// holds it too: the entry's change and write times and its size, which a file written
// since differs in even where it got an old number back (under Wine a file index is an
// inode number). On POSIX a folder watch (TFolderWatch) tells such names instead.
struct TFileIdentity {
  std::uint64_t number = 0;
  std::uint64_t changed = 0;
  std::uint64_t written = 0;
  std::uint64_t size = 0;
  bool operator==(const TFileIdentity&) const = default;
};
// Every entry directly in a folder but its folders, by name, with its identity.
using TFolderIdentities = std::map<std::string, TFileIdentity>;

// The folder's entries as they are now, read with the folder's listing alone: no call per
// file. Where folders is given, it gets what FoldersIn() gives, from the same listing.
// Throws THostError when the folder cannot be read.
TFolderIdentities IdentifyFolder(const std::string& folder,
                                 std::vector<std::string>* folders = nullptr);

// The plain files (no links, folders or devices) in folder that are new since before: their
// names are not in before, hold a file of another identity, or are among reported (names
// a folder watch saw written). By name in byte order. Where folders is given, it gets what
// FoldersIn() gives, from the same listing. Throws THostError when the folder cannot be read.
std::vector<std::string> PlainFilesNewSince(const std::string& folder,
                                            const TFolderIdentities& before,
                                            const std::set<std::string>& reported,
                                            std::vector<std::string>* folders = nullptr);

// The names of the folders directly in folder (no links to one), in byte order. Throws
// THostError when the folder cannot be read.
std::vector<std::string> FoldersIn(const std::string& folder);

// The names that files were written under in one folder while it is watched, as the system
// reports them: each file closed after writing, or renamed into the folder (Linux's
// inotify, through its own descriptor: no call per file). Where the system reports nothing
// (Windows, whose listing tells instead, or a watch the system refuses) the watch gives no
// names, and identities alone tell.
class TFolderWatch {
 public:
  explicit TFolderWatch(const std::string& folder) noexcept;
  ~TFolderWatch();
  TFolderWatch(const TFolderWatch&) = delete;
  TFolderWatch& operator=(const TFolderWatch&) = delete;

  // The names reported since the watch began, temporary ones and those removed since
  // included.
  std::set<std::string> NamesWritten() const;

 private:
  int handle_ = -1;
};

}  // namespace tolvan::host
