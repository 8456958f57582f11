// uaccess: the disk image reader. TD64 reads one disk image of a format (a D64, D71 or D81)
// through the format's geometry: its header, its directory and the contents of its files.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "UTypes.h"
#include "d64_format.h"
#include "disk_format.h"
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
  bool Partition = false;     // a D81 partition (type CBM): its blocks, not a chain
  std::uint32_t Slot = 0;     // a disk's: the byte position of its 32-byte slot in the image
  // The slot's 16 name bytes as they stand, 0xA0 padding and all (a tape's entry's likewise).
  std::array<std::uint8_t, 16> RawName{};
};

// An entry's own bytes, as a copy onto another disk keeps them.
struct TEntryBytes {
  std::string name;                // the slot's 16 name bytes without the 0xA0 padding at their end
  std::uint8_t type = 0;           // slot byte 0x02
  std::uint8_t record_length = 0;  // slot byte 0x17: a REL file's record length
};

// A directory's header as the drive lists it (LOAD"$"): the 16 name bytes, and the 5 bytes
// from the ID on (ID, the byte between, DOS type), as they stand; a tape's first 16 bytes
// of its name, and no ID.
struct TDirectoryHeader {
  std::array<std::uint8_t, 16> Name{};
  std::array<std::uint8_t, 5> IdAndType{};
  bool HasId = true;
};

inline constexpr char kBadFileMark[] = "[BADFILE] ";

// Whether Windows takes the host file name for a device (CON, PRN, AUX, NUL, COM0-9 and
// LPT0-9, in any case and with any extension), never for a file.
bool IsDeviceName(const std::string& host_name);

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
// A reader made without a format reads a D64 by the rules the FAR 1.x plugin has always
// had: chains up to track 40, the blocks free of the 35 standard tracks. A reader made with
// a format reads by that format's own: chains up to its MaxTrack (42 on a D64), the blocks
// free as its drive counts them (on a D64 with an extended BAM of SpeedDOS or DolphinDOS,
// tracks 36-40 too), and on a 1581 the partitions, whose sub-directories EnterFolder() opens.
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
  // The same, read by a format's own rules. REQUIRES: format outlives the reader.
  TD64(const std::string& path, const cbm::TDiskFormat& format);
  TD64(std::vector<std::uint8_t> image, const cbm::TDiskFormat& format);
  // A copy of image, kept in memory that readers reuse (TImageBytes).
  TD64(std::span<const std::uint8_t> image, const cbm::TDiskFormat& format);
  // An image that others read too, read where it is (TImageBytes).
  TD64(std::shared_ptr<const std::vector<std::uint8_t>> image, const cbm::TDiskFormat& format);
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
  // Whether ExtractItem(index) would give exactly bytes, compared in the image without a
  // copy; LastFileSize() unchanged. REQUIRES: 0 <= index < Count().
  bool ItemHolds(std::int32_t index, std::span<const std::uint8_t> bytes);
  // Appends to pieces the bytes ExtractItem(index) would give, as pieces of the image (a
  // chain's sectors; none empty) valid while this object lives, and gives true; false,
  // appending nothing, for a partition. LastFileSize() unchanged.
  // REQUIRES: 0 <= index < Count().
  bool ItemPieces(std::int32_t index, std::vector<std::span<const std::uint8_t>>& pieces);
  std::uint32_t LastFileSize() const { return LastFileSize_; }
  // The slot bytes of the entry at index, read again from the image. Throws TImageError
  // when the image no longer holds them. REQUIRES: 0 <= index < Count().
  TEntryBytes EntryBytes(std::int32_t index);

  // The host file name for a disk file name; reads nothing from the image. It always ends
  // in ".prg" (or ".PRG", kept as the disk holds it), whatever the disk name puts before.
  static std::string HostFileName(const std::string& name);
  // The characters of the disk file name that HostFileName() keeps, the others '_', and no
  // spaces at the end: the host name before any extension.
  static std::string HostFileStem(const std::string& name);
  // The host folder name for a disk's sub-directory: the same characters as
  // HostFileName() keeps, no extension; final dots become '_', and an empty name "_".
  static std::string HostFolderName(const std::string& name);

  // The number of data bytes in the chain that starts at start; sets BadChain() when the
  // chain loops or breaks off (a track above the highest one read, or the end of the image).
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
  // The image file's stamp as its bytes were read (TImageBytes::ReadStamp).
  const std::optional<TReadStamp>& ReadStamp() { return ImageFile_.ReadStamp(); }

  // The format's name with the tracks the image holds: "1541 (D64), 40 tracks". A D64's
  // tracks are the whole tracks its bytes hold, at most 42; a D71's and a D81's their
  // format's.
  std::string FormatText();
  // Makes the sub-directory at index the directory that the other calls read; false, with
  // nothing changed, when the entry is none (Folder unset). Reads the directory first.
  // Throws TImageError, with nothing changed, when the image ends inside its directory.
  bool EnterFolder(std::int32_t index);
  // The names of the sub-directories entered, the outermost first; empty at the root.
  const std::vector<std::string>& FolderPath() const { return FolderPath_; }
  // The bytes the image holds (read first): as many as the file has, or as the reader can
  // reach of a longer one.
  std::size_t ImageSize() { return ImageFile_.Size(); }
  // The bytes read (TImageBytes::Span of all of them), valid while the object lives.
  std::span<const std::uint8_t> ImageBytes() { return ImageFile_.Span(0, ImageFile_.Size()); }
  // The image file's length before it is read (TImageBytes::FileSize); reads nothing.
  std::optional<std::uint64_t> FileSize() const { return ImageFile_.FileSize(); }

  // The header of the directory being read (a D81 sub-directory's own), as it stands.
  // Throws TImageError when the image ends inside it.
  TDirectoryHeader ListingHeader();

  // Reads the header and the whole directory.
  void ReadDirectory();

  // The tracks a directory owns: the whole disk, or a sub-directory's run of tracks, whose
  // first one is its system track (header, BAM, directory).
  struct TArea {
    std::uint8_t SystemTrack = 0;
    std::uint8_t FirstTrack = 0;
    std::uint8_t LastTrack = 0;
  };

 private:
  TD64(const std::string& path, const cbm::TDiskFormat& format, bool classic);
  TD64(std::vector<std::uint8_t> image, const cbm::TDiskFormat& format, bool classic);
  void SetGeometry();
  std::uint32_t SectorIndex(std::uint8_t track, std::uint8_t sector) const {
    return TrackFirst_[track] + sector;
  }
  void ReadEntries();
  // A partition's sectors: from the sector index first, count of them held by the image;
  // cut when the image holds fewer than its blocks, or its start names no track.
  struct TSectorRun {
    std::uint32_t first = 0;
    std::uint32_t count = 0;
    bool cut = false;
  };
  TSectorRun PartitionRun(const TDirectoryItem& item);
  void MarkPartitions();
  bool IsSubDirectory(const TDirectoryItem& item);
  bool IsPartition(const TDirectoryItem& item) const;
  std::optional<cbm::TBamRun> ExtendedBamRun();
  void EnsureLoaded();
  std::vector<std::uint8_t> ExtractAt(std::size_t index);
  // Hands sink(pos, n) each run of the chain item's data bytes, item.Size of them in all.
  template <typename Sink>
  void ForEachChunk(const TDirectoryItem& item, Sink&& sink);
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
  // One fact per sector position that track 0..MaxTrack and sector 0..255 can reach, sized
  // at the first chain measured; filled in as chains are measured.
  std::vector<TChainFact> ChainFacts_;
  std::uint8_t DirTrack_ = 0;
  std::uint8_t DirSector_ = 0;

  const cbm::TDiskFormat* Format_;
  bool Classic_;           // the FAR 1.x plugin's rules
  std::uint8_t MaxTrack_;  // the highest track a link may name and still be read
  // The sector index of each track's sector 0, entry 0 equal to entry 1, up to MaxTrack_.
  std::array<std::uint32_t, 256> TrackFirst_{};
  std::uint32_t Positions_ = 0;  // the sector positions a track and a sector byte can name
  TArea Area_;                   // the directory being read
  std::vector<std::string> FolderPath_;
};

}  // namespace tolvan
