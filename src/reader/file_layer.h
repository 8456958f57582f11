// The file layer: the few file operations the library needs, over POSIX or Win32.
//
// Only this layer talks to the operating system. Every operation is checked; a read or
// write that moves fewer bytes than asked for is a failure. Failures throw TFileError.
// Paths are UTF-8 text on every platform (see path_text.h); on Windows they reach the
// system through the wide functions, so any name and any length the system takes works.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace tolvan {

// What tells a file from another, and one version of it from the next: where it lies
// (device and file number), its length and when its content was last changed.
struct TFileVersion {
  std::uint64_t device = 0;
  std::uint64_t number = 0;
  std::uint64_t size = 0;
  std::uint64_t modified = 0;
  bool operator==(const TFileVersion&) const = default;
};

enum class TFileOp { kOpen, kCreate, kSeek, kRead, kWrite, kClose, kReplace, kLock };

// A file's version as a read of it began, as StampAt() gives it (on Windows without the
// device and file number, which only an open file gives), and the system's clock just
// before (a FILETIME count): a later state of the file with the same stamp holds the same
// bytes as long as the stamp's time was old enough then (Settled()).
struct TReadStamp {
  TFileVersion file;
  std::uint64_t clock = 0;
  // Whether the last change lay at least two seconds before the read: a file system keeps
  // times no coarser than that (FAT), so any change after the read gives another time.
  bool Settled() const {
    constexpr std::uint64_t kTwoSeconds = 2 * 10000000ull;
    return file.modified <= clock && clock - file.modified >= kTwoSeconds;
  }
};

class TFileError : public std::runtime_error {
 public:
  // message: the whole account, naming the file. reason: why alone, in the system's words
  // or, where the system reported nothing, the layer's own. code: the system's error
  // number (errno, or GetLastError() on Windows); 0 where the layer found the fault itself.
  TFileError(TFileOp op, const std::string& message, std::string reason = {}, int code = 0)
      : std::runtime_error(message), op_(op), reason_(std::move(reason)), code_(code) {}
  TFileOp op() const { return op_; }
  // Why, without the file's name, for a message that names the file itself; the whole
  // message where no reason was given.
  std::string reason() const { return reason_.empty() ? std::string(what()) : reason_; }
  int code() const { return code_; }

 private:
  TFileOp op_;
  std::string reason_;
  int code_;
};

// The separator the platform puts between a folder and a file name.
extern const char kPathSeparator;

// One open file, closed when the object goes away.
class TFile {
 public:
  // Opens an existing file for reading, letting others read and write it meanwhile. A
  // missing file is never created.
  static TFile OpenForReading(const std::string& path);
  // Creates the file for reading and writing, exclusively: gives nothing when the name is
  // taken already, by a file, a folder or a link (a dangling one too). Never follows a link.
  static std::optional<TFile> CreateNew(const std::string& path);

  TFile(TFile&& other) noexcept;
  TFile& operator=(TFile&& other) noexcept;
  TFile(const TFile&) = delete;
  TFile& operator=(const TFile&) = delete;
  // Closes the file if Close() was not called; a failure there can no longer be reported.
  ~TFile();

  // Positions the file at pos bytes from its start.
  void Seek(std::uint64_t pos);
  // Reads exactly n bytes; fewer (the end of the file) is a failure.
  void ReadExact(void* buffer, std::size_t n);
  // Reads until n bytes are read or the end of the file is reached; gives the count read.
  std::size_t ReadUpTo(void* buffer, std::size_t n);
  // The same for a long read, a whole image: where the system copies faster into memory in
  // the processor's cache (POSIX, file_posix.cpp), through a small buffer and then into
  // place, a read for each piece; elsewhere as ReadUpTo().
  std::size_t ReadLong(void* buffer, std::size_t n);
  // Reads on to the end of the file (ReadLong), but no more than limit + 1 bytes: so many
  // mean the file is longer than limit. The buffer is sized by the file's length as the system
  // gives it, one byte more to see it end there, and grows only for a file longer than it said.
  std::vector<std::uint8_t> ReadRest(std::size_t limit);
  // Writes exactly n bytes.
  void WriteExact(const void* buffer, std::size_t n);
  // Waits until the bytes written are on the device (fsync, FlushFileBuffers).
  void Flush();
  // Closes the file, reporting a failure.
  void Close();
  // Gives the file these permission bits (POSIX; Windows keeps none, and is never asked).
  void SetPermissions(std::uint32_t mode);
  // Closes a file that CreateNew made and removes it, as long as it is still this very file
  // that its name holds: a file that another program has put at the name meanwhile (renamed
  // over it) stays. For a write that failed; nothing is reported.
  void Discard() noexcept;
  // When the file's content was last changed, as a Windows FILETIME count: 100-nanosecond
  // intervals since 1601-01-01 UTC (0 for a time before then). Nothing when the system
  // cannot tell.
  std::optional<std::uint64_t> ModificationTime() const noexcept;
  // The file's length in bytes, of the open file itself (a link is followed when opened);
  // nothing when the system cannot tell.
  std::optional<std::uint64_t> Size() const noexcept;
  // The open file's version as StampAt() gives it (a link followed when opened), with the
  // clock just before it was taken; nothing when the system cannot tell.
  std::optional<TReadStamp> StampNow() const noexcept;
  // The open file's version; nothing when the system cannot tell.
  std::optional<TFileVersion> Version() const noexcept;

  const std::string& path() const { return path_; }

 private:
  friend class TLockedFile;
  TFile(std::intptr_t handle, std::string path) : handle_(handle), path_(std::move(path)) {}
  void CloseQuietly() noexcept;

  // An fd or a HANDLE; -1 (also INVALID_HANDLE_VALUE) once closed.
  static constexpr std::intptr_t kNoHandle = -1;
  std::intptr_t handle_;
  std::string path_;
};

// Why a file may not be held for a change (TLockedFile::Hold).
enum class THoldRefusal {
  kBusy,           // another writer holds its lock, and kept it beyond a short wait
  kReadOnly,       // it has no write bit (for every user, root too), or the read-only attribute
  kOtherNames,     // it has other names (hard links), which a replace would split from it
  kOwner,          // its owner or group could not be given to the file that replaces it
  kFolder,         // its folder lets no file be made beside it
  kOpenElsewhere,  // another program has it open in a way that keeps a replace out (Windows)
};

class THoldRefused : public TFileError {
 public:
  THoldRefused(THoldRefusal why, const std::string& message, const std::string& reason)
      : TFileError(TFileOp::kLock, message, reason), why_(why) {}
  THoldRefusal why() const { return why_; }

 private:
  THoldRefusal why_;
};

// A file held for a change that replaces it as a whole: opened once and locked against
// every other writer that holds it so (this library, in any process), from the first read
// through the last compare to the replace. The lock goes with the object.
//
// On POSIX the lock is flock() on the file; on Windows an exclusive LockFileEx() of a byte
// far past its end, so that readers are never kept out. A replace makes a new file at the
// name, so the lock that is granted is taken for the file the name holds only when it
// still holds that file; otherwise the new one is held instead.
class TLockedFile {
 public:
  // Opens the file that path names (through a link) and takes its lock, waiting a short
  // while for a writer that holds it. Throws THoldRefused where no change may be made (see
  // THoldRefusal); TFileError when the file cannot be opened or locked, or is no file.
  static TLockedFile Hold(const std::string& path);

  // The held file, for reading; where the last read left it.
  TFile& file() { return file_; }
  // The path of the file itself (the target of a link), beside which its replacement is
  // made: CreateTemporaryBeside(target()).
  const std::string& target() const { return target_; }
  // Gives a replacement made beside the file what the file is beyond its bytes: its
  // permission bits, owner and group (POSIX), its attributes (Windows). Throws TFileError.
  void PassOnTo(TFile& replacement) const;
  // Puts the file at from (closed, beside target()) in the held file's place, and waits
  // until the folder's new entry is on the device. Windows keeps the held file's access
  // list, streams and attributes (ReplaceFileW, the held file moved to a backup name
  // beside it first, and removed after). Throws TFileError (kReplace), which leaves from where it
  // is; so does a hook that fails the rename (THookPoint::kReplace). The lock stays held.
  void ReplaceBy(const std::string& from);

 private:
  TLockedFile(TFile file, std::string target)
      : file_(std::move(file)), target_(std::move(target)) {}
  TFile file_;
  std::string target_;
};

// The files that writes killed before they could remove them left beside path: plain files
// (no link) of the names CreateTemporaryBeside(path) makes, by path, with their sizes.
std::vector<std::pair<std::string, std::uint64_t>> TemporariesBeside(const std::string& path);

// The plain files (no link, no folder) in folder whose names start with prefix, by name,
// with their sizes. Nothing where the folder cannot be read.
std::vector<std::pair<std::string, std::uint64_t>> PlainFilesIn(const std::string& folder,
                                                                const std::string& prefix);

// Creates a new file beside path, in its folder, named ".NAME.tolvan-XXXXXX" (a host file
// name never holds '-', so no disk file's). Throws TFileError when none can be made.
TFile CreateTemporaryBeside(const std::string& path);

// Whether a new file may be made in folder (POSIX: write and search permission; Windows
// keeps no such mark on a folder, and says true).
bool MayCreateIn(const std::string& folder) noexcept;

// The version of the file at path, a link followed, as cheaply as the system gives it: on
// Windows from the name alone, without the device and file number (0), and nothing for a
// link (its own times are not its file's); nothing when the system cannot tell.
std::optional<TFileVersion> StampAt(const std::string& path) noexcept;

// The system's clock as a FILETIME count.
std::uint64_t FileTimeNow() noexcept;

// The number of names this process has replaced or removed through the layer (a rename
// over a name, a removal; a new file is made only where no file was): a reading kept from
// before a change of its own is dropped when this moved on.
std::uint64_t NameChangeCount() noexcept;
// Counts one more, for the layer's own operations.
void CountNameChange() noexcept;
// The version of the file that path names now (through a link); nothing when nothing is
// there or the system cannot tell.
std::optional<TFileVersion> VersionAt(const std::string& path) noexcept;

// Waits until the file at path is on the device (fsync, FlushFileBuffers: on Windows that
// commits the file system's log, and with it the file's entry in its folder). Throws
// TFileError (kWrite).
void FlushToDevice(const std::string& path);
// Waits until the entries of folder (those just made or renamed) are on the device: fsync
// of the folder on POSIX; on Windows the flush of a file in it does that. Throws
// TFileError (kWrite).
void FlushFolder(const std::string& folder);

// Removes a file; gives false when it could not be removed.
bool RemoveFile(const std::string& path) noexcept;
// Makes the file at path read-only (no write permission; Windows' read-only attribute), so
// that an editor opened on it knows it cannot be saved; false when that failed.
bool MakeReadOnly(const std::string& path) noexcept;

// Creates a new, empty folder at path, exclusively: fails when the name is taken by
// anything, a file, a folder or a link (a dangling one too), and never follows a link.
// Throws TFileError (kCreate).
void CreateFolder(const std::string& path);

// Creates the file at path exclusively (as TFile::CreateNew) and writes the n bytes at data as
// its whole content, closed; gives false, writing nothing, when the name is taken. Throws
// TFileError when the write fails, and then removes the file it made.
bool WriteNewFile(const std::string& path, const void* data, std::size_t n);

// Creates a new, empty folder of this process's own in the system's folder for temporary
// files (TMPDIR or /tmp; GetTempPathW), named "tolvan-" and a unique part, and gives its
// path. POSIX gives only its owner access. Throws TFileError (kCreate).
std::string CreateTemporaryFolder();

// Removes an empty folder; gives false when it could not be removed.
bool RemoveEmptyFolder(const std::string& path) noexcept;

// What holds the name at path, looked at without following a link.
struct TNameHolder {
  // A file's length, a link's own, a folder's as the system gives it.
  std::uint64_t size = 0;
  // Set when no file can be written at the name because a folder holds it (on Windows a
  // link to a folder too, which no rename replaces): the reason a write there fails with.
  std::optional<std::string> folder;
};

// What holds the name at path; a link counts, dangling or not (Wine alone does not see a
// dangling one). Nothing when nothing holds the name, or when the system cannot tell (a
// folder on the way that may not be read): a write there then fails and says why. A name
// with a wildcard is never looked up as a pattern.
std::optional<TNameHolder> LookAtName(const std::string& path) noexcept;

// The size of whatever holds the name at path, as LookAtName gives it.
std::optional<std::uint64_t> ExistingFileSize(const std::string& path) noexcept;

// Whether path names a folder, or a link that leads to one.
bool IsFolder(const std::string& path) noexcept;

// path as a full path, for a folder the user typed. An empty path stays empty. An absolute
// path stays as it is; a relative one is taken from base_folder (full itself, or taken from
// the current folder). On Windows the system's full form follows (GetFullPathNameW: "."
// and ".." resolved, "/" made "\"), and a bare drive "X:" or a drive-relative "X:NAME" is
// taken from that drive's current folder, as the system reads it; a path from the root of
// a drive, "\NAME", from the root of base_folder's drive. Elsewhere the path is only
// joined: ".." is left to the system, which resolves it through links. Gives path as it
// is when the system cannot make it full.
std::string FullPath(const std::string& path, const std::string& base_folder);

// Writes data as the whole content of the file at path; n may be 0 (data null then too),
// for an empty file, which takes no write call at all.
//
// A new name is created exclusively and written. A name that is taken by a file or a link
// is replaced only by a complete file: the bytes go to a temporary file created beside it
// (".NAME.tolvan-XXXXXX"), which takes the old file's permission bits, is closed and then
// renamed over the name. So a link is replaced, never written through, and a write that
// fails leaves the old file as it was. A folder, a read-only file or anything else at the
// name is left alone and fails; so is a link to a folder on Windows, where no rename
// replaces one. A name that is taken when it is created and free when it is looked at is
// created again, a few times at most.
// On failure nothing that this call made is left behind, and nothing that another program
// put at the name meanwhile is removed; TFileError is thrown.
void WriteWholeFile(const std::string& path, const std::uint8_t* data, std::size_t n);

// What holds a name that may be replaced, as CheckReplaceable finds it.
struct TExisting {
  // The permission bits of the file there, which the file that replaces it takes, as
  // writing over it in place would have kept them. Nothing for a link (the new file gets
  // the default mode) and on Windows, which has no such bits.
  std::optional<std::uint32_t> mode;
};

// The part of WriteWholeFile that differs between systems: whether the thing that holds
// the name at path may be replaced (a file this process may write, or a link), and what it
// is. Nothing when nothing holds the name any longer (it went since the exclusive create
// found it taken); throws TFileError (kCreate) saying why it may not be replaced.
std::optional<TExisting> CheckReplaceable(const std::string& path);
// Renames from over to, replacing what to names (a link itself, not what it leads to).
// Throws TFileError (kReplace); so does a hook that fails the rename (THookPoint::kReplace).
void MoveOver(const std::string& from, const std::string& to);

// A path in the system's 8-bit code page, as the ANSI file functions of Windows take it, as
// the UTF-8 path this layer takes. Elsewhere 8-bit paths are the layer's own already.
std::string PathFromCodePage(const std::string& path);

// The number of read system calls the layer has made since the process started.
std::uint64_t ReadCallCount() noexcept;

// For tests, which step in here as another program would: the points of WriteWholeFile
// (and of the writes built like it) where a hook, once set, is called with the path
// concerned.
enum class THookPoint {
  kCreate,     // before each exclusive create of the name
  kNameTaken,  // the exclusive create found the name taken, before it is looked at
  kWrite,      // before the bytes of a created file go out; a non-zero result fails the
               // write with that system error number (errno, or a Windows error code)
  kCompare,    // before an image that is to be replaced is compared with the bytes read
               // from it (the image editor's save)
  kReplace,    // before a rename over a name (MoveOver); a non-zero result fails it with
               // that system error number
  kFlush,      // before a file or folder is flushed to the device (FlushToDevice,
               // FlushFolder); a non-zero result fails the flush with that error number
};
using TFileHook = int (*)(THookPoint point, const std::string& path);
// Sets the hook, or none (nullptr, as in the library's own use); gives the one before.
TFileHook SetFileHookForTesting(TFileHook hook) noexcept;
// Calls the hook if one is set; gives its result, or 0.
int CallFileHook(THookPoint point, const std::string& path);

}  // namespace tolvan
