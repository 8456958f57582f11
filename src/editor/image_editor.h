// image_editor: a disk image loaded whole, changed in memory as the drive's DOS would change
// it (add a file, scratch one, a blank disk), and checked before anything is written.
//
// The editor refuses, never repairs: an image whose structures it cannot trust is not
// changed at all, and the refusal says why in one sentence.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "UTypes.h"
#include "disk_format.h"
#include "reasons.h"

namespace tolvan::edit {

class TGeometry;
class TBamMap;
struct TDiskStructure;

// The image may not be changed, or the change may not be made: reason() names the fault
// (kDirectoryLoops, "18/4"), for the front end to word; what() is its English sentence ("The
// directory links back into itself at 18/4.").
class TRefusal : public std::runtime_error {
 public:
  explicit TRefusal(TReason reason)
      : std::runtime_error(EnglishText(reason)),
        reason_(std::make_shared<const TReason>(std::move(reason))) {}
  const TReason& reason() const { return *reason_; }

 private:
  std::shared_ptr<const TReason> reason_;  // shared: an exception is copied without throwing
};

// The types a new file may have.
enum class TFileKind : std::uint8_t { kPrg, kSeq, kUsr, kDel, kRel };

// A file to add: its name (PETSCII, 1 to 16 bytes, unpadded), type and bytes; a REL file's
// record length (1 to 254); whether it is locked.
struct TNewFile {
  std::string name;
  TFileKind kind = TFileKind::kPrg;
  std::span<const std::uint8_t> data;
  std::uint8_t record_length = 0;
  bool locked = false;
};

// One listed entry of the root directory, in the reader's order (the same index as the
// reader's TDirectoryItem).
struct TEntry {
  std::string name;  // the 16 name bytes with the 0xA0 padding removed, as PETSCII
  std::uint8_t type = 0;
  TTrackSector start = 0;
  std::uint16_t blocks = 0;
  bool partition = false;  // a 1581 partition (type CBM): a sub-directory or a plain area
  bool locked() const { return (type & 0x40) != 0; }
};

// What an Add left: where the entry went, or why it did not go in.
struct TAddResult {
  bool added = false;
  std::int32_t index = -1;   // the new entry's place among Entries(), when added
  std::uint32_t needed = 0;  // blocks the file needs
  std::uint32_t free = 0;    // blocks free for it, when it did not go in
  bool no_slot = false;      // no directory slot free and the directory cannot grow
};

class TImageEditor {
 public:
  // Takes a whole image of format and checks it. Throws TRefusal when it may not be edited:
  // a size that is none of the format's standard ones, a BAM layout not recognised, a free
  // count that contradicts its bitmap, a broken or looping chain, a directory that loops or
  // leaves its track. system_track names the directory worked on: 0 for the root, or a
  // D81 sub-directory's first track, whose own header, BAM and directory are then read,
  // changed and counted instead of the root's.
  TImageEditor(std::vector<std::uint8_t> image, const cbm::TDiskFormat& format,
               int system_track = 0);
  TImageEditor(TImageEditor&&) noexcept;
  ~TImageEditor();

  // A blank disk: header with name, ID (up to 5 bytes, the DOS type after two) and DOS
  // type, a BAM with everything free but the header, BAM and first directory sectors, an
  // empty directory. tracks is one of the format's standard track counts (a 1541 disk: 35,
  // or 40 with SpeedDOS's BAM for tracks 36-40; throws TRefusal for another). name and id
  // are PETSCII, cut to 16 and 5 bytes; an ID of fewer than 2 bytes is padded with 0xA0.
  static std::vector<std::uint8_t> BlankImage(const cbm::TDiskFormat& format, int tracks,
                                              const std::string& name, const std::string& id);

  const std::vector<TEntry>& Entries() const { return entries_; }
  // The first listed entry whose name is name (PETSCII, unpadded), or nothing.
  std::optional<std::int32_t> Find(const std::string& name) const;
  // Blocks free as the drive counts them.
  std::uint32_t BlocksFree() const;
  // The free slots of the directory's sectors: files that go in without it growing.
  std::uint32_t FreeSlots() const;
  // The first entry whose chain starts at or runs through the header or the directory
  // (directory art), or nothing. Its chain ends where the directory ends, so the directory
  // cannot grow without changing it: an Add that needs a new directory sector throws
  // TRefusal then.
  std::optional<std::int32_t> ArtEntry() const;

  // Adds a file: chain laid out as the DOS lays it out, BAM updated, the first free slot
  // taken (the directory grows by a sector when none is free). name is PETSCII, 1 to 16
  // bytes (throws TRefusal otherwise, and when the directory must grow past directory
  // art). A file that does not fit changes nothing and says so in the result. An empty file
  // gets one block whose link says it holds no byte. No sector that the image's error
  // table marks unreadable (a code other than 0 and 1) is taken; the table stays as it is.
  TAddResult Add(const std::string& name, TFileKind kind, std::span<const std::uint8_t> data);
  // The same for a file of any kind: a REL file gets its side sectors as its drive makes
  // them (a 1581's under a super side sector), counted in its blocks; a locked one the lock
  // bit. Throws TRefusal for a REL file without a record length, or with more data blocks
  // than its drive's side sectors index.
  TAddResult Add(const TNewFile& file);
  // Scratches the entry at index: type byte 0, the sectors that it alone reaches freed.
  // The entries after it move down by one in Entries(), as the reader lists them.
  // Throws TRefusal for a locked entry. REQUIRES: 0 <= index < Entries().size().
  void Scratch(std::int32_t index);
  // Gives the entry at index new contents, keeping its slot, name and type (a saved edit):
  // the old chain is freed first, then the new one laid out as Add lays it out. Throws
  // TRefusal for a locked entry and for one whose structure is more than a chain (REL,
  // GEOS, a partition); a result that did not go in changes nothing.
  TAddResult Replace(std::int32_t index, std::span<const std::uint8_t> data);

  // Gives the entry at index a new name (PETSCII, 1 to 16 bytes) in its own slot: the same
  // chain, type and blocks (the DOS's R). Throws TRefusal for a locked entry, a name of
  // another length, and a name another entry of the directory has.
  void Rename(std::int32_t index, const std::string& name);
  // Copies the file at index to a new entry named name (the DOS's C): the same bytes on a
  // chain of its own, the same type, closed and not locked. Throws TRefusal for an entry
  // that is more than one chain (REL, GEOS, a partition), a bad name, and a name another
  // entry has; a copy that does not fit changes nothing and says so in the result.
  TAddResult Copy(std::int32_t index, const std::string& name);
  // Sets the type byte of the entry at index to type: its file type (DEL, SEQ, PRG or USR,
  // 0 to 3), Locked (0x40) and Closed (0x80); nothing else changes. A REL file keeps its
  // type (4) and may change the other two. Throws TRefusal for a partition, for a type
  // that makes a REL file of another or another of a REL file, for a type beyond USR, and
  // for the byte 0, which would empty the slot.
  void SetType(std::int32_t index, std::uint8_t type);
  // Writes the disk's name (PETSCII, up to 16 bytes, 0xA0 padded) and ID (1 or 2 bytes,
  // 0xA0 padded) into the root's header, and on a 1581 the ID's copies in its BAM
  // sectors; nothing else changes. Throws TRefusal for an empty or longer ID, a longer name.
  void SetLabel(const std::string& name, const std::string& id);
  // Marks used in the BAM every sector that the directory's structures reach and the BAM
  // marks free, and nothing else: no sector is ever freed. From a D81's root, the same in
  // each sub-directory's own BAM (throws TRefusal when one of them may not be edited).
  // Gives how many were marked.
  std::uint32_t MarkReachedUsed();

  // The largest run of whole free tracks of the directory (every sector free, nothing
  // reaching one, clear of its system track) as its first track and its length; {0, 0}
  // when there is none. A D81 only.
  std::pair<int, int> LargestFreeTrackRun() const;
  // Makes a sub-directory named name (PETSCII, 1 to 16 bytes) of tracks whole tracks, as
  // the 1581's "/" command and a format inside it make one: a CBM entry, the area marked
  // used, and on its first track a header, a BAM with every track outside it used, and an
  // empty directory. It goes on the first run of free tracks that holds it. Throws
  // TRefusal on a D64 or D71, for fewer than 3 tracks, for a name another entry has; a
  // sub-directory that does not fit changes nothing and says so in the result.
  TAddResult MakeSubDirectory(const std::string& name, int tracks);

  // The image as it stands now; the bytes given to the constructor until a change is made.
  const std::vector<std::uint8_t>& Bytes() const { return image_; }
  const cbm::TDiskFormat& Format() const { return format_; }

 private:
  // Throws TRefusal when another entry than except carries name.
  void CheckUnique(const std::string& name, std::int32_t except) const;
  // Takes the structures as read after a change, and lists the entries from them.
  void Adopt(TDiskStructure structure);
  // Writes data through the sectors, linked in order, the last one closed.
  void WriteChain(const std::vector<std::pair<int, int>>& sectors,
                  std::span<const std::uint8_t> data);

  std::vector<std::uint8_t> image_;
  const cbm::TDiskFormat& format_;
  std::unique_ptr<TGeometry> geometry_;
  std::unique_ptr<TBamMap> bam_;
  std::unique_ptr<TDiskStructure> structure_;
  std::vector<TEntry> entries_;
  std::vector<std::uint32_t> slots_;  // each entry's slot, as a byte position
  std::vector<bool> unreadable_;      // by sector index, from the error table; empty without
};

}  // namespace tolvan::edit
