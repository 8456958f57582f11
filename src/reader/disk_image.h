// disk_image: what a panel reads from an image of any format (D64, D71, D81 disks and T64
// tapes) through one interface, and how an image file is opened by its name and size.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "disk_format.h"
#include "reasons.h"
#include "uaccess.h"

namespace tolvan {

// An image of a kind whose size is none of the kind's standard sizes. what() names the
// file; reason() says the same without it, for a message that names the file itself.
class TImageSizeError : public TImageError {
 public:
  TImageSizeError(const std::string& message, TReason reason)
      : TImageError(message), reason_(std::move(reason)) {}
  const TReason& reason() const { return reason_; }

 private:
  TReason reason_;
};

// The kinds of image a panel opens, told by the file name's extension in any case.
enum class TImageKind : std::uint8_t { kD64, kD71, kD81, kT64 };

// The kind for a file name, or nothing when the extension is none of ".d64", ".d71",
// ".d81" and ".t64".
std::optional<TImageKind> KindOfFileName(const std::string& name);

// One directory of an image, read for one host call: a disk's root directory or a D81
// sub-directory, or a tape's entries.
//
// Failures: as TD64's. The operations that read the directory throw TFileError when the
// file cannot be read and TImageError when the image cannot be read as its kind.
class TDiskImage {
 public:
  virtual ~TDiskImage() = default;

  // Every entry, in directory order. An entry with Folder set is a sub-directory that
  // EnterFolder() opens.
  virtual const std::vector<TDirectoryItem>& Items() = 0;
  // The header's name and ID (the root's, also inside a sub-directory); a tape's name and
  // an empty ID.
  virtual const std::string& DiskName() = 0;
  virtual const std::string& DiskId() = 0;
  // The header of the directory being read, as the drive lists it (TD64::ListingHeader);
  // a tape's name.
  virtual TDirectoryHeader ListingHeader() = 0;
  // The DOS type beside the ID ("2A", "3D"); empty for a tape.
  virtual std::string GetDosType() = 0;
  // Blocks free as the drive counts them, in the directory being read; nothing when the
  // BAM cannot be read, and for a tape.
  virtual std::optional<std::uint32_t> BlocksFree() = 0;
  // The contents of the entry at index as a host file gets them (a tape's file with its
  // two-byte start address in front). REQUIRES: 0 <= index < Items().size().
  virtual std::vector<std::uint8_t> ExtractItem(std::int32_t index) = 0;
  // Whether ExtractItem(index) would give exactly bytes; a disk compares them where the
  // image holds them, without a copy. REQUIRES: as ExtractItem().
  virtual bool ItemHolds(std::int32_t index, std::span<const std::uint8_t> bytes) {
    const std::vector<std::uint8_t> found = ExtractItem(index);
    return std::equal(found.begin(), found.end(), bytes.begin(), bytes.end());
  }
  // Appends to pieces the bytes that ExtractItem(index) would give, as pieces of the image
  // that hold them (valid while this object lives), and gives true; gives false, appending
  // nothing, when the entry's bytes are not held that way (a tape's file, a partition).
  // REQUIRES: as ExtractItem().
  virtual bool ItemPieces(std::int32_t /*index*/,
                          std::vector<std::span<const std::uint8_t>>& /*pieces*/) {
    return false;
  }
  // The entry's own name bytes, type and record length, as TD64::EntryBytes() gives them;
  // a tape's name as listed, its type, no record length. REQUIRES: as ExtractItem().
  virtual TEntryBytes EntryBytes(std::int32_t index) {
    const TDirectoryItem& item = Items().at(static_cast<std::size_t>(index));
    return TEntryBytes{item.Name, item.FileType, 0};
  }
  // As TD64::ModificationTime().
  virtual std::uint64_t ModificationTime() = 0;
  // The image file's stamp as its bytes were read, for keeping the reading while the file
  // keeps it; nothing for an image held in memory, or when the system cannot tell.
  virtual std::optional<TReadStamp> ReadStamp() { return std::nullopt; }
  // The bytes of the image file as they were read, when they are all of it (as long as
  // ReadStamp() says it was), valid while this object lives; nothing for a tape, an image
  // held in memory, or a file longer than the reader reads.
  virtual std::optional<std::span<const std::uint8_t>> FileBytes() { return std::nullopt; }
  // The format's name for the info panel, with the tracks the image holds:
  // "1541 (D64), 40 tracks", "1581 (D81), 80 tracks", "T64 tape".
  virtual std::string FormatText() = 0;
  // Makes the sub-directory at index the directory that the other calls read; false, with
  // nothing changed, when that entry is no sub-directory that can be entered.
  virtual bool EnterFolder(std::int32_t index) = 0;
  // The names of the sub-directories entered, the outermost first; empty at the root and
  // for a tape.
  virtual std::vector<std::string> FolderPath() { return {}; }
};

// Opens the image file at path as kind. Reads nothing yet, but the size: a D71 or D81 of
// none of its standard sizes throws TImageSizeError saying which sizes were expected (and so
// does the first read, when the file has changed meanwhile). A D64 of any size is read as
// far as it goes. Throws TFileError when the file cannot be opened.
std::unique_ptr<TDiskImage> OpenDiskImage(const std::string& path, TImageKind kind);
// The same for an image held in memory, for tools and tests.
std::unique_ptr<TDiskImage> OpenDiskImage(std::vector<std::uint8_t> bytes, TImageKind kind);
// The same for a copy of bytes, kept in memory that readers reuse: a reader made for each
// check costs no fresh memory.
std::unique_ptr<TDiskImage> OpenDiskImageCopy(std::span<const std::uint8_t> bytes, TImageKind kind);
// The same for bytes that others read too: a disk is read where they are, and they are kept
// while the reader lives.
std::unique_ptr<TDiskImage> OpenDiskImageShared(
    std::shared_ptr<const std::vector<std::uint8_t>> bytes, TImageKind kind);

}  // namespace tolvan
