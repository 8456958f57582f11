// uaccess: the disk image reader. TD64 reads one D64 image: its header, its directory and
// the contents of its files.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "UTypes.h"
#include "d64_format.h"
#include "uimage.h"

namespace tolvan {

// Byte position of track t sector 0 in the image, for t in 0..40 (entry 0 equals entry 1).
inline constexpr std::array<std::uint32_t, d64::kMaxTrack + 1> TrackOffsets =
    d64::MakeTrackOffsets();

// The header or the directory could not be read: the image ends inside it.
class TImageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// One directory entry.
struct TDirectoryItem {
  std::string Name;           // cleaned; "[BADFILE] " in front when the chain is broken
  std::uint32_t Size = 0;     // length in bytes, the sum of the chain's data bytes
  std::uint8_t FileType = 0;  // slot byte 0x02, unchanged
  TTrackSector Start = 0;     // first sector of the chain
  std::uint16_t Blocks = 0;   // the slot's block count (bytes 0x1E-0x1F), as the drive lists it
  bool Folder = false;        // a D81 sub-directory that can be entered (TDiskImage)
};

inline constexpr char kBadFileMark[] = "[BADFILE] ";

// Turns raw name bytes into display text: 0x00 and 0xA0 become spaces, then leading and
// trailing spaces go. Every other byte is kept.
std::string CleanName(std::string_view raw);

// What the reader has worked out about the chain that runs on from one sector position of
// the image. The bytes never change once read, so neither does the fact.
struct TChainFact {
  enum class TState : std::uint8_t { kUnknown, kOnWalk, kKnown };
  TState state = TState::kUnknown;
  bool bad = false;          // kKnown: the chain loops or breaks off
  std::uint16_t next = 0;    // kOnWalk: the sector position this one links to
  std::uint32_t length = 0;  // kKnown: the chain's data bytes from this sector on;
                             // kOnWalk: this sector's own
};

// The reader of one disk image, made for one host call.
//
// Failures: the constructor throws TFileError when the image cannot be opened. Every
// operation that reads the directory throws TFileError when the file cannot be read and
// TImageError when the image ends inside the header or a directory sector. A file chain
// that ends early is no failure: its entry is marked "[BADFILE] ".
class TD64 {
 public:
  // Create: opens the image file; reads nothing from it yet.
  explicit TD64(const std::string& path);
  // An image held in memory, for tools and tests.
  explicit TD64(std::vector<std::uint8_t> image);
  TD64(const TD64&) = delete;
  TD64& operator=(const TD64&) = delete;
  // Destroy: closes the image file.
  virtual ~TD64();

  // These read the header and directory first, once per object.
  std::int32_t Count();
  // REQUIRES: 0 <= index < Count().
  TDirectoryItem GetItem(std::int32_t index);
  // The same without a copy, valid until the object goes or ReadDirectory() runs again.
  // REQUIRES: 0 <= index < Count().
  const TDirectoryItem& Item(std::int32_t index);
  // Every entry, in directory order, valid as Item()'s.
  const std::vector<TDirectoryItem>& Items();
  std::string GetDiskName();
  std::string GetDiskId();
  // The same without a copy, valid until the object goes or ReadDirectory() runs again.
  const std::string& DiskName();
  const std::string& DiskId();
  // Gives the contents of the first entry whose Name equals name exactly, LastFileSize()
  // bytes long, and sets LastFileSize(). Gives an empty block when no entry carries the
  // name (LastFileSize() unchanged) or when that entry's Size is 0.
  std::vector<std::uint8_t> ExtractFile(const std::string& name);
  // Gives the contents of the entry at index, LastFileSize() bytes long, and sets
  // LastFileSize(): an entry is found by its place when names repeat.
  // REQUIRES: 0 <= index < Count().
  std::vector<std::uint8_t> ExtractItem(std::int32_t index);
  std::uint32_t LastFileSize() const { return LastFileSize_; }

  // The host file name for a disk file name; reads nothing from the image. It always ends
  // in ".prg" (or ".PRG", kept as the disk holds it), whatever the disk name puts before.
  static std::string HostFileName(const std::string& name);
  // The host folder name for a disk's sub-directory: the same characters as
  // HostFileName() keeps, no extension; final dots become '_', and an empty name "_".
  static std::string HostFolderName(const std::string& name);

  // The number of data bytes in the chain that starts at start; sets BadChain() when the
  // chain loops or breaks off (a track above 40, or the end of the image).
  std::uint32_t ChainLength(TTrackSector start);
  bool BadChain() const { return BadChain_; }

  // The disk's DOS type from the header (two bytes, cleaned as the ID is); empty when the
  // image ends before them. Reads the header and directory first.
  std::string GetDosType();
  // The blocks free that the BAM gives, as the drive's "BLOCKS FREE" line counts them: the
  // free counts of the 35 standard tracks, the directory track's not counted. Nothing when
  // the BAM cannot be read: the image ends inside it, or a track claims more free sectors
  // than it has. Reads the header and directory first.
  std::optional<std::uint32_t> BlocksFree();

  // When the image file was last changed, as a FILETIME count (100-nanosecond intervals
  // since 1601-01-01 UTC), taken from the open file as its bytes are read: a disk keeps no
  // dates of its own. 0 for an image held in memory, or when the system cannot tell.
  std::uint64_t ModificationTime();

  // Reads the header and the whole directory.
  void ReadDirectory();

 private:
  // Follows the chain from start; hands each chunk of data bytes to sink when given.
  // Gives the total length and sets BadChain_.
  template <typename Sink>
  std::uint32_t WalkChain(TTrackSector start, Sink&& sink);
  void EnsureLoaded();
  std::vector<std::uint8_t> ExtractAt(std::size_t index);
  void ReadHeaderField(std::uint32_t pos, std::size_t n, const char* what);

  std::string FileName_;
  TImageBytes ImageFile_;
  bool Loaded_ = false;
  std::array<std::uint8_t, d64::kSectorSize> SectorBuffer_{};
  std::vector<TDirectoryItem> Items_;
  // Where in Items_ each name first stands, made at the first extraction: a copy asks for
  // every file by name.
  std::unordered_map<std::string, std::size_t> FirstOfName_;
  bool BadChain_ = false;
  std::uint32_t LastFileSize_ = 0;
  std::string DiskName_;
  std::string DiskId_;
  std::array<std::uint8_t, d64::kHeaderDiskNameSize> HeaderBuffer_{};
  // One fact per sector position that track 0..40 and sector 0..255 can reach, sized at the
  // first chain measured; filled in as chains are measured.
  std::vector<TChainFact> ChainFacts_;
  std::uint8_t DirTrack_ = 0;
  std::uint8_t DirSector_ = 0;
};

}  // namespace tolvan
