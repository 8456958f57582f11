// image_editor: a whole image changed in memory as the drive's DOS changes a disk.
#include "image_editor.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "allocator.h"
#include "bam_map.h"
#include "d64_format.h"
#include "disk_structure.h"
#include "entry_fields.h"
#include "geometry.h"
#include "side_sectors.h"

namespace tolvan::edit {

namespace {

constexpr std::uint32_t kDataBytes = cbm::kSectorSize - d64::kDataOfs;  // 254 a sector
// Error table codes: 0 (none given) and 1 (no error) leave the sector readable.
constexpr std::uint8_t kNoError = 1;
// The slot bytes the DOS clears when it writes an entry: 0x15-0x1D, up to the block count.
constexpr std::size_t kSlotExtraOfs = 0x15;

// Only a REL entry uses these: the track and sector of its first side sector, then its record
// length. They lie in the range that kSlotExtraOfs starts, which Replace clears; Replace refuses
// REL entries before it gets there.
constexpr std::size_t kSlotSideOfs = 0x15;
constexpr std::size_t kSlotRecordLengthOfs = 0x17;

// Each value has bit 0x80, the closed flag, set beside the type number. kPrg leaves the switch and
// shares the final return with any value that has no case.
std::uint8_t TypeByte(TFileKind kind) {
  switch (kind) {
    case TFileKind::kDel:
      return 0x80;
    case TFileKind::kSeq:
      return 0x81;
    case TFileKind::kUsr:
      return 0x83;
    case TFileKind::kRel:
      return 0x84;
    case TFileKind::kPrg:
      break;
  }
  return 0x82;
}

// The blocks a file of n bytes takes: one at least, which holds no byte for an empty file.
std::uint32_t BlocksFor(std::size_t n) {
  // Rounds up to whole sectors: 254 bytes take 1 block, 255 take 2.
  return n == 0 ? 1 : static_cast<std::uint32_t>((n + kDataBytes - 1) / kDataBytes);
}

std::string Sizes(const cbm::TDiskFormat& format) {
  std::string text;
  for (std::size_t i = 0; i < format.SizeCount; ++i) {
    if (!text.empty()) text += ", ";
    text += std::to_string(format.Sizes[i].Bytes) + " or " +
            std::to_string(format.Sizes[i].BytesWithErrors);
  }
  return text;
}

}  // namespace

TImageEditor::TImageEditor(std::vector<std::uint8_t> image, const cbm::TDiskFormat& format,
                           int system_track)
    : image_(std::move(image)), format_(format) {
  // The size settles the track count, which the geometry needs, so an unknown size is refused
  // before anything else is read from the image.
  const std::optional<int> tracks = TracksOfSize(format, image_.size());
  if (!tracks) {
    throw TRefusal(TReason(TReasonId::kImageSizeOfFormat,
                           {std::to_string(image_.size()), format.Name, Sizes(format)}));
  }
  geometry_ = std::make_unique<TGeometry>(format, *tracks, system_track);
  // TracksOfSize accepted only the two standard sizes of a track count, so bytes beyond the
  // sectors are the error table. Without one, unreadable_ stays empty.
  if (image_.size() > geometry_->ByteCount()) {
    // The error table, one code a sector: a sector the drive could not read is never
    // allocated.
    unreadable_.resize(geometry_->SectorCount());
    for (std::uint32_t i = 0; i < geometry_->SectorCount(); ++i) {
      unreadable_[i] = image_[geometry_->ByteCount() + i] > kNoError;
    }
  }
  // The order matters: the BAM is read with the geometry, and the structures with both.
  bam_ = std::make_unique<TBamMap>(TBamMap::Read(image_, *geometry_));
  Adopt(ReadStructure(image_, *geometry_, *bam_));
}

// Defaulted here and not in the header, where TGeometry, TBamMap and TDiskStructure are only
// declared: unique_ptr needs the full types to destroy them.
TImageEditor::TImageEditor(TImageEditor&&) noexcept = default;
TImageEditor::~TImageEditor() = default;

// Rebuilds entries_ and slots_ together, so that one index names the same entry in both. Whatever
// changes a slot or the directory has to end here, or the lists no longer match image_.
void TImageEditor::Adopt(TDiskStructure structure) {
  structure_ = std::make_unique<TDiskStructure>(std::move(structure));
  entries_.clear();
  slots_ = structure_->entry_slots;
  for (const std::uint32_t slot : slots_) {
    const std::uint8_t* bytes = image_.data() + slot;
    TEntry entry;
    // Padding is cut from the end only: a 0xA0 inside the name stays, and a name of nothing but
    // padding becomes empty.
    std::size_t n = d64::kSlotNameSize;
    while (n > 0 && bytes[d64::kSlotNameOfs + n - 1] == d64::kPadByte) --n;
    entry.name.assign(reinterpret_cast<const char*>(bytes + d64::kSlotNameOfs), n);
    entry.type = bytes[d64::kSlotTypeOfs];
    // The format is recognised by address, so the caller must pass cbm::kD81 itself; a copy of it
    // would not count as a D81.
    entry.partition = (entry.type & kTypeMask) == kCbm && &format_ == &cbm::kD81;
    entry.start = MakeTrackSector(bytes[d64::kSlotStartTrackOfs], bytes[d64::kSlotStartSectorOfs]);
    // The low byte comes first: 0x2C, 0x01 is 300 blocks.
    entry.blocks = static_cast<std::uint16_t>(bytes[d64::kSlotBlocksOfs] |
                                              bytes[d64::kSlotBlocksOfs + 1] << 8);
    entries_.push_back(std::move(entry));
  }
}

std::optional<std::int32_t> TImageEditor::Find(const std::string& name) const {
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    if (entries_[i].name == name) return static_cast<std::int32_t>(i);
  }
  return std::nullopt;
}

std::uint32_t TImageEditor::BlocksFree() const { return bam_->BlocksFree(image_); }

std::uint32_t TImageEditor::FreeSlots() const { return structure_->free_slots; }

// Searches in listing order, so the lowest index wins whatever the order of directory_art_slots.
// Add uses it to name the entry that keeps the directory from growing.
std::optional<std::int32_t> TImageEditor::ArtEntry() const {
  for (std::size_t i = 0; i < slots_.size(); ++i) {
    const std::vector<std::uint32_t>& art = structure_->directory_art_slots;
    if (std::find(art.begin(), art.end(), slots_[i]) != art.end()) {
      return static_cast<std::int32_t>(i);
    }
  }
  return std::nullopt;
}

// Expects as many sectors as BlocksFor gives for data. 300 bytes over two sectors put 254 in the
// first and 46 in the second, whose link is 0 and 47. Each sector is also marked used in the BAM,
// so callers need not do it.
void TImageEditor::WriteChain(const std::vector<std::pair<int, int>>& sectors,
                              std::span<const std::uint8_t> data) {
  std::size_t at = 0;
  for (std::size_t i = 0; i < sectors.size(); ++i) {
    const auto [t, s] = sectors[i];
    std::uint8_t* sector = image_.data() + geometry_->Pos(t, s);
    const std::size_t n = std::min<std::size_t>(kDataBytes, data.size() - at);
    if (i + 1 < sectors.size()) {
      sector[0] = static_cast<std::uint8_t>(sectors[i + 1].first);
      sector[1] = static_cast<std::uint8_t>(sectors[i + 1].second);
    } else {
      // The last sector's link gives the offset of its last byte: 1 for no byte at all.
      sector[0] = 0;
      sector[1] = static_cast<std::uint8_t>(n + 1);
    }
    // Clearing first keeps a sector's old contents from showing up behind a short last block.
    std::memset(sector + d64::kDataOfs, 0, kDataBytes);
    if (n != 0) std::memcpy(sector + d64::kDataOfs, data.data() + at, n);
    at += n;
    bam_->Take(image_, t, s);
  }
}

// The record length stays 0 here, so kRel through this overload is refused; a REL file needs the
// TNewFile form.
TAddResult TImageEditor::Add(const std::string& name, TFileKind kind,
                             std::span<const std::uint8_t> data) {
  return Add(TNewFile{name, kind, data});
}

// Works in two halves. The first checks the name and length, finds a slot and lays out the chain,
// with every refusal and early return in it. Only then does the second write to image_, so a file
// that does not go in needs no undoing.
TAddResult TImageEditor::Add(const TNewFile& file) {
  const std::string& name = file.name;
  const std::span<const std::uint8_t> data = file.data;
  const bool rel = file.kind == TFileKind::kRel;
  CheckName(name);
  if (rel && file.record_length == 0) {
    throw TRefusal(TReason(TReasonId::kRelNeedsLength));
  }
  const TDiskStructure& s = *structure_;
  TAllocator allocator(*geometry_, *bam_, image_, s.reached, unreadable_);
  TAddResult result;
  result.needed = BlocksFor(data.size());
  if (rel) {
    // The side sectors are added to the data blocks: 121 data blocks need 2 side sectors, 123
    // blocks in all, and 124 on a 1581 with its super side sector.
    const std::optional<std::uint32_t> blocks = RelBlocks(format_, result.needed);
    if (!blocks) {
      throw TRefusal(
          TReason(TReasonId::kRelTooLarge, {std::to_string(result.needed), format_.Name}));
    }
    result.needed = *blocks;
  }

  std::optional<int> new_dir_sector;
  if (!s.free_slot) {
    if (const std::optional<std::int32_t> art = ArtEntry()) {
      // Its chain ends where the directory ends: a new sector would lengthen it.
      throw TRefusal(TReason(TReasonId::kArtInTheWay,
                             {QuotedName(image_, slots_[static_cast<std::size_t>(*art)])}));
    }
    // The directory is extended only from its last sector, and only when no slot is free.
    new_dir_sector = allocator.NextDirSector(s.dir_sectors.back());
    if (!new_dir_sector) {
      result.no_slot = true;
      result.free = allocator.FreeForData();
      return result;
    }
  }
  const std::optional<std::vector<std::pair<int, int>>> chain =
      allocator.LayOutChain(result.needed);
  // no_slot stays false here, which lets the caller tell a lack of blocks from a full directory.
  if (!chain) {
    result.free = allocator.FreeForData();
    return result;
  }

  const int dir_track = geometry_->SystemTrack();
  std::uint32_t slot = 0;
  if (new_dir_sector) {
    // A new directory sector: zeros, the end-of-directory link, linked from the last one.
    const std::uint32_t pos = geometry_->Pos(dir_track, *new_dir_sector);
    std::memset(image_.data() + pos, 0, cbm::kSectorSize);
    image_[pos + d64::kLinkSectorOfs] = d64::kEndOfDirectory;
    const std::uint32_t last = geometry_->Pos(dir_track, s.dir_sectors.back());
    image_[last + d64::kLinkTrackOfs] = static_cast<std::uint8_t>(dir_track);
    image_[last + d64::kLinkSectorOfs] = static_cast<std::uint8_t>(*new_dir_sector);
    bam_->Take(image_, dir_track, *new_dir_sector);
    // The new sector's first slot begins at the sector's own start, so its leading bytes are the
    // directory link written just above.
    slot = pos;
  } else {
    slot = *s.free_slot;
  }
  std::uint8_t* entry = image_.data() + slot;
  // Clears from the type byte on. The bytes before it are left alone because in a sector's first
  // slot they hold the directory link.
  std::memset(entry + d64::kSlotTypeOfs, 0, d64::kSlotSize - d64::kSlotTypeOfs);
  if (rel) {
    // One laid-out chain serves both data and side sectors; this deals it out in order, the first
    // block to data, then the super side sector if there is one, then the first side sector.
    const TRelBlocks blocks = DealRelBlocks(format_, *chain);
    WriteChain(blocks.data, data);
    WriteSideSectors(image_, *geometry_, blocks, file.record_length);
    // WriteChain has marked the data sectors used, but WriteSideSectors writes only the sectors'
    // bytes, so theirs are marked here.
    for (const auto& [t, sector] : blocks.sides) bam_->Take(image_, t, sector);
    if (blocks.super_side) bam_->Take(image_, blocks.super_side->first, blocks.super_side->second);
    // The entry points to the super side sector on a 1581 and to the first side sector otherwise.
    const std::pair<int, int> side = blocks.super_side.value_or(blocks.sides.front());
    entry[kSlotSideOfs] = static_cast<std::uint8_t>(side.first);
    entry[kSlotSideOfs + 1] = static_cast<std::uint8_t>(side.second);
    entry[kSlotRecordLengthOfs] = file.record_length;
  } else {
    WriteChain(*chain, data);
  }
  entry[d64::kSlotTypeOfs] =
      static_cast<std::uint8_t>(TypeByte(file.kind) | (file.locked ? kLocked : 0));
  // This holds for a REL file too, since the first block laid out goes to its data.
  entry[d64::kSlotStartTrackOfs] = static_cast<std::uint8_t>(chain->front().first);
  entry[d64::kSlotStartSectorOfs] = static_cast<std::uint8_t>(chain->front().second);
  // Padding goes in over all 16 bytes first, then the name over its start. The copy relies on
  // CheckName having limited the length.
  std::memset(entry + d64::kSlotNameOfs, d64::kPadByte, d64::kSlotNameSize);
  std::memcpy(entry + d64::kSlotNameOfs, name.data(), name.size());
  entry[d64::kSlotBlocksOfs] = static_cast<std::uint8_t>(result.needed & 0xFF);
  entry[d64::kSlotBlocksOfs + 1] = static_cast<std::uint8_t>(result.needed >> 8);
  // Only sectors that nothing reached were written, and the slot: no other chain changed.
  TDiskStructure next = *structure_;
  // Updates a copy of the structures with the new entry instead of reading the whole image again.
  AddedEntry(next, image_, *geometry_, new_dir_sector, *chain);
  // Adopt destroys the old structure, so s, which refers to it, must not be used after this call.
  Adopt(std::move(next));

  result.added = true;
  // Looked up by slot because the new entry need not be the last: a free slot may lie between used
  // ones.
  result.index =
      static_cast<std::int32_t>(std::find(slots_.begin(), slots_.end(), slot) - slots_.begin());
  return result;
}

void TImageEditor::Scratch(std::int32_t index) {
  const std::uint32_t slot = slots_.at(static_cast<std::size_t>(index));
  const TEntry& entry = entries_[static_cast<std::size_t>(index)];
  if (entry.locked()) {
    throw TRefusal(TReason(TReasonId::kLocked, {QuotedName(image_, slot)}));
  }
  // The sectors are collected while the type byte still marks the slot as an entry; the next step
  // empties it.
  const std::vector<std::uint32_t> sectors = EntrySectors(image_, *geometry_, slot);
  image_[slot + d64::kSlotTypeOfs] = 0;
  // What the other structures still reach stays used: a chain drawn through the
  // directory, a sector two entries share.
  TDiskStructure s = ReadStructure(image_, *geometry_, *bam_);
  for (const std::uint32_t i : sectors) {
    const auto [t, sector] = geometry_->TrackSectorOf(i);
    // Frees only what no remaining structure reaches, and only on tracks that the BAM covers.
    if (!s.reached[i] && bam_->Covers(t)) bam_->Release(image_, t, sector);
  }
  Adopt(std::move(s));
}

// Frees the old chain before laying out the new one, so the file can reuse its own sectors and fit
// on a nearly full disk. The refusals come first, before image_ is touched.
TAddResult TImageEditor::Replace(std::int32_t index, std::span<const std::uint8_t> data) {
  const std::uint32_t slot = slots_.at(static_cast<std::size_t>(index));
  const std::uint8_t type = image_[slot + d64::kSlotTypeOfs];
  const std::string label = QuotedName(image_, slot);
  if ((type & 0x40) != 0) throw TRefusal(TReason(TReasonId::kLocked, {label}));
  const int kind = type & kTypeMask;
  if (kind == kRel || (kind == kCbm && &format_ == &cbm::kD81) || IsGeosEntry(image_, slot)) {
    throw TRefusal(TReason(TReasonId::kNotRewritten, {label}));
  }
  // Kept because the type byte and the BAM change before it is known whether the new contents fit.
  std::vector<std::uint8_t> before = image_;
  const std::vector<std::uint32_t> old_sectors = EntrySectors(image_, *geometry_, slot);
  // With the slot emptied, the structures read next show what the other entries reach, without
  // this one.
  image_[slot + d64::kSlotTypeOfs] = 0;
  const TDiskStructure s = ReadStructure(image_, *geometry_, *bam_);
  for (const std::uint32_t i : old_sectors) {
    const auto [t, sector] = geometry_->TrackSectorOf(i);
    if (!s.reached[i] && bam_->Covers(t)) bam_->Release(image_, t, sector);
  }
  TAllocator allocator(*geometry_, *bam_, image_, s.reached, unreadable_);
  TAddResult result;
  result.needed = BlocksFor(data.size());
  const std::optional<std::vector<std::pair<int, int>>> chain =
      allocator.LayOutChain(result.needed);
  if (!chain) {
    result.free = allocator.FreeForData();
    // Puts back the type byte and the BAM. Adopt has not run yet, so structure_ and entries_ still
    // describe these bytes.
    image_ = std::move(before);
    return result;
  }
  WriteChain(*chain, data);
  std::uint8_t* entry = image_.data() + slot;
  // Keeps the type number and sets the closed bit, so a file that was left open becomes a closed
  // one.
  entry[d64::kSlotTypeOfs] = static_cast<std::uint8_t>((type & kTypeMask) | kClosed);
  entry[d64::kSlotStartTrackOfs] = static_cast<std::uint8_t>(chain->front().first);
  entry[d64::kSlotStartSectorOfs] = static_cast<std::uint8_t>(chain->front().second);
  std::memset(entry + kSlotExtraOfs, 0, d64::kSlotBlocksOfs - kSlotExtraOfs);
  entry[d64::kSlotBlocksOfs] = static_cast<std::uint8_t>(result.needed & 0xFF);
  entry[d64::kSlotBlocksOfs + 1] = static_cast<std::uint8_t>(result.needed >> 8);
  // Read afresh, since the slot was already in use and its old sectors may have changed hands.
  Adopt(ReadStructure(image_, *geometry_, *bam_));
  result.added = true;
  // The slot did not move, so the entry keeps its place in the listing.
  result.index = index;
  return result;
}

}  // namespace tolvan::edit
