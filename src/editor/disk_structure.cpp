// disk_structure: the directory walk and the sectors each structure reaches.
#include "disk_structure.h"

#include "d64_format.h"
#include "image_editor.h"

namespace tolvan::edit {

namespace {

constexpr std::uint8_t kTypeMask = 0x0F;
constexpr std::uint8_t kRel = 4;
constexpr std::uint8_t kCbm = 5;  // a 1581 partition
// Slot fields beyond the DOS's own (see the format notes): REL side sectors or a GEOS info
// block at 0x15-0x16, GEOS structure at 0x17 (1 = VLIR), GEOS file type at 0x18.
constexpr std::size_t kSlotSideOfs = 0x15;
constexpr std::size_t kSlotStructureOfs = 0x17;
constexpr std::size_t kSlotGeosTypeOfs = 0x18;
constexpr std::uint8_t kVlir = 1;
constexpr int kVlirRecords = 127;
// The GEOS file types (BASIC up to the 128's input driver); any other byte at 0x18 is none.
constexpr std::uint8_t kLastGeosType = 0x0F;
// A VLIR file's index sector ends its chain at once, all its bytes used.
constexpr std::uint8_t kIndexLinkSector = 0xFF;
// The GEOS border sector's t/s in the 1541 header, when its signature is there.
constexpr std::size_t kGeosBorderOfs = 0xAB;
constexpr std::size_t kGeosSignatureOfs = 0xAD;
constexpr char kGeosSignature[] = "GEOS format";

// What a chain belongs to, for the message that names it: built only when one is needed.
struct TOwner {
  std::uint32_t slot;
  bool side_sectors = false;  // a REL file's, else the entry's own chain
  int record = -1;            // a VLIR record's number
};

TReason Describe(const TBytes& image, const TOwner& owner) {
  TReason name = QuotedName(image, owner.slot);
  if (owner.record >= 0) {
    return TReason(TReasonId::kOwnerRecord, {std::to_string(owner.record), std::move(name)});
  }
  if (owner.side_sectors) return TReason(TReasonId::kOwnerSideSectors, {std::move(name)});
  return name;
}

// Follows chains of sectors, handing each sector's index to take; one walker serves every
// chain of a directory, telling the chains apart by a number of their own.
class TChainWalker {
 public:
  TChainWalker(const TBytes& image, const TGeometry& g)
      : image_(image), g_(g), walk_of_(g.SectorCount()) {}

  // Throws when the chain from t/s loops or links outside the image.
  template <typename TTake>
  void Walk(int track, int sector, const TOwner& owner, TTake take) {
    ++walk_;
    for (bool first = true;; first = false) {
      if (!g_.Valid(track, sector)) {
        throw TRefusal(TReason(first ? TReasonId::kChainStartsOff : TReasonId::kChainBreaksOff,
                               {Describe(image_, owner), SectorName(track, sector)}));
      }
      const std::uint32_t index = g_.Index(track, sector);
      if (walk_of_[index] == walk_) {
        throw TRefusal(
            TReason(TReasonId::kChainLoops, {Describe(image_, owner), SectorName(track, sector)}));
      }
      walk_of_[index] = walk_;
      take(index);
      const std::uint32_t pos = index * cbm::kSectorSize;
      if (image_[pos] == 0) return;
      track = image_[pos];
      sector = image_[pos + 1];
    }
  }

 private:
  const TBytes& image_;
  const TGeometry& g_;
  std::vector<std::uint32_t> walk_of_;  // by sector index: the last walk that passed it
  std::uint32_t walk_ = 0;
};

// Hands take every sector that the entry of the slot reaches.
template <typename TTake>
void ForEachEntrySector(const TBytes& image, const TGeometry& g, TChainWalker& walker,
                        std::uint32_t slot_pos, TTake take) {
  const std::uint8_t* slot = image.data() + slot_pos;
  const int kind = slot[d64::kSlotTypeOfs] & kTypeMask;
  const int track = slot[d64::kSlotStartTrackOfs];
  const int sector = slot[d64::kSlotStartSectorOfs];

  if (kind == kCbm && &g.format() == &cbm::kD81) {
    // A partition is a run of consecutive sectors, with no links.
    const auto blocks =
        static_cast<std::uint32_t>(slot[d64::kSlotBlocksOfs] | slot[d64::kSlotBlocksOfs + 1] << 8);
    if (!g.Valid(track, sector) || g.Index(track, sector) + blocks > g.SectorCount()) {
      throw TRefusal(TReason(TReasonId::kPartitionRunsOff, {QuotedName(image, slot_pos)}));
    }
    for (std::uint32_t i = 0; i < blocks; ++i) take(g.Index(track, sector) + i);
    return;
  }
  // The reader takes 0/0 for no chain, and any other start on track 0 for a chain.
  if (track != 0 || sector != 0) walker.Walk(track, sector, TOwner{slot_pos}, take);
  const int side_track = slot[kSlotSideOfs];
  const int side_sector = slot[kSlotSideOfs + 1];
  if (kind == kRel) {
    if (side_track != 0) {
      walker.Walk(side_track, side_sector, TOwner{slot_pos, true}, take);
    }
    return;
  }
  if (!IsGeosEntry(image, slot_pos)) return;
  // A GEOS file: one info block, and for a VLIR file the record chains that its first
  // sector (the index) lists.
  if (side_track != 0) {
    if (!g.Valid(side_track, side_sector)) {
      throw TRefusal(TReason(TReasonId::kGeosInfoOff,
                             {QuotedName(image, slot_pos), SectorName(side_track, side_sector)}));
    }
    take(g.Index(side_track, side_sector));
  }
  if (slot[kSlotStructureOfs] == kVlir && g.Valid(track, sector) &&
      image[g.Pos(track, sector)] == 0 && image[g.Pos(track, sector) + 1] == kIndexLinkSector) {
    const std::uint32_t index_pos = g.Pos(track, sector);
    for (int r = 0; r < kVlirRecords; ++r) {
      const int record_track = image[index_pos + 2 + 2 * static_cast<std::uint32_t>(r)];
      const int record_sector = image[index_pos + 3 + 2 * static_cast<std::uint32_t>(r)];
      if (record_track == 0) continue;
      walker.Walk(record_track, record_sector, TOwner{slot_pos, false, r}, take);
    }
  }
}

}  // namespace

bool IsGeosEntry(const TBytes& image, std::uint32_t slot_pos) {
  const std::uint8_t type = image[slot_pos + kSlotGeosTypeOfs];
  return type != 0 && type <= kLastGeosType;
}

std::string QuotedName(const TBytes& image, std::uint32_t slot_pos) {
  // Built a character at a time: GCC 12 warns of an overlap that is not there in the
  // optimised "\"" + text + "\"".
  std::string quoted(1, '"');
  for (std::size_t i = 0; i < d64::kSlotNameSize; ++i) {
    const std::uint8_t c = image[slot_pos + d64::kSlotNameOfs + i];
    if (c == d64::kPadByte) break;
    quoted.push_back(c >= 0x20 && c < 0x7F ? static_cast<char>(c) : '?');
  }
  quoted.push_back('"');
  return quoted;
}

std::vector<std::uint32_t> EntrySectors(const TBytes& image, const TGeometry& g,
                                        std::uint32_t slot_pos) {
  std::vector<std::uint32_t> sectors;
  TChainWalker walker(image, g);
  ForEachEntrySector(image, g, walker, slot_pos,
                     [&sectors](std::uint32_t index) { sectors.push_back(index); });
  return sectors;
}

namespace {

// The entry slots and the first free slot of the directory sectors s lists, in their order.
void ReadSlots(const TBytes& image, const TGeometry& g, std::optional<std::uint32_t> skip_slot,
               TDiskStructure& s) {
  s.entry_slots.clear();
  s.free_slot.reset();
  s.free_slots = 0;
  for (const int sector : s.dir_sectors) {
    const std::uint32_t pos = g.Pos(g.SystemTrack(), sector);
    for (std::uint32_t k = 0; k < d64::kSlotsPerSector; ++k) {
      const std::uint32_t slot = pos + k * static_cast<std::uint32_t>(d64::kSlotSize);
      if (image[slot + d64::kSlotTypeOfs] == 0 || slot == skip_slot) {
        if (!s.free_slot) s.free_slot = slot;
        ++s.free_slots;
        continue;
      }
      s.entry_slots.push_back(slot);
    }
  }
}

}  // namespace

void AddedEntry(TDiskStructure& s, const TBytes& image, const TGeometry& g,
                std::optional<int> new_dir_sector, const std::vector<std::pair<int, int>>& chain) {
  if (new_dir_sector) {
    s.dir_sectors.push_back(*new_dir_sector);
    s.reached[g.Index(g.SystemTrack(), *new_dir_sector)] = true;
  }
  for (const auto& [track, sector] : chain) s.reached[g.Index(track, sector)] = true;
  ReadSlots(image, g, std::nullopt, s);
}

TDiskStructure ReadStructure(const TBytes& image, const TGeometry& g, const TBamMap& bam,
                             std::optional<std::uint32_t> skip_slot) {
  const cbm::TDiskFormat& f = g.format();
  TDiskStructure s;
  s.reached.assign(g.SectorCount(), false);
  s.reached[g.Index(g.SystemTrack(), f.HeaderSector)] = true;
  for (const auto& [track, sector] : bam.Sectors()) s.reached[g.Index(track, sector)] = true;

  const std::uint32_t header = g.Pos(g.SystemTrack(), f.HeaderSector);
  std::optional<std::uint32_t> border;
  if (&f == &cbm::kD64 && std::equal(kGeosSignature, kGeosSignature + sizeof kGeosSignature - 1,
                                     image.data() + header + kGeosSignatureOfs)) {
    const int track = image[header + kGeosBorderOfs];
    const int sector = image[header + kGeosBorderOfs + 1];
    // Not the header or the BAM: a sector of its own, which no directory may run into.
    if (g.Valid(track, sector) && !s.reached[g.Index(track, sector)]) {
      border = g.Index(track, sector);
      s.reached[*border] = true;
    }
  }

  int track = image[header];
  int sector = image[header + 1];
  if (track != g.SystemTrack() || sector != f.FirstDirSector) {
    throw TRefusal(
        TReason(TReasonId::kHeaderLinksAway,
                {SectorName(track, sector), SectorName(g.SystemTrack(), f.FirstDirSector)}));
  }
  std::vector<bool> on_chain(static_cast<std::size_t>(g.Sectors(g.SystemTrack())));
  while (track != 0) {
    if (track != g.SystemTrack()) {
      throw TRefusal(TReason(TReasonId::kDirectoryLeaves,
                             {std::to_string(g.SystemTrack()), SectorName(track, sector)}));
    }
    if (!g.Valid(track, sector)) {
      throw TRefusal(TReason(TReasonId::kDirectoryLinksOff, {SectorName(track, sector)}));
    }
    if (on_chain[static_cast<std::size_t>(sector)]) {
      throw TRefusal(TReason(TReasonId::kDirectoryLoops, {SectorName(track, sector)}));
    }
    const std::uint32_t index = g.Index(track, sector);
    if (s.reached[index]) {
      throw TRefusal(TReason(TReasonId::kDirectoryIntoBam, {SectorName(track, sector)}));
    }
    on_chain[static_cast<std::size_t>(sector)] = true;
    s.reached[index] = true;
    s.dir_sectors.push_back(sector);
    const std::uint32_t pos = index * cbm::kSectorSize;
    track = image[pos];
    sector = image[pos + 1];
  }
  ReadSlots(image, g, skip_slot, s);
  // The header, the BAM and the directory: what directory art runs through; and the header
  // and the directory alone, from which a chain runs on to the directory's end.
  std::vector<bool> system = s.reached;
  if (border) system[*border] = false;
  std::vector<bool> directory(g.SectorCount());
  directory[g.Index(f.DirTrack, f.HeaderSector)] = true;
  for (const int dir_sector : s.dir_sectors) directory[g.Index(f.DirTrack, dir_sector)] = true;
  TChainWalker walker(image, g);
  for (const std::uint32_t slot : s.entry_slots) {
    bool art = false;
    bool through_directory = false;
    ForEachEntrySector(image, g, walker, slot, [&](std::uint32_t index) {
      art = art || system[index];
      through_directory = through_directory || directory[index];
      s.reached[index] = true;
    });
    if (art) s.art_slots.push_back(slot);
    if (through_directory) s.directory_art_slots.push_back(slot);
  }
  return s;
}

}  // namespace tolvan::edit
