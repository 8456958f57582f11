// disk_structure: the directory of an image and every sector that its structures reach,
// walked as the drive would walk them, refusing what cannot be trusted.
#pragma once

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "bam_map.h"
#include "geometry.h"

namespace tolvan::edit {

struct TDiskStructure {
  // The directory's sectors on the directory track, in chain order.
  std::vector<int> dir_sectors;
  // The byte positions of the slots whose type byte is not 0, in chain order: the entries
  // that the reader lists, by the same index.
  std::vector<std::uint32_t> entry_slots;
  // The first slot whose type byte is 0, in chain order, and how many there are.
  std::optional<std::uint32_t> free_slot;
  std::uint32_t free_slots = 0;
  // The slots of the entries whose chains start at or run through the header, the BAM or
  // the directory (directory art): their bytes are the directory's, never theirs to write.
  std::vector<std::uint32_t> art_slots;
  // Those among them whose chains reach the header or the directory: such a chain runs on
  // to the directory's end, and a new directory sector would lengthen it.
  std::vector<std::uint32_t> directory_art_slots;
  // By sector index: whether the header, the BAM, the directory or a listed entry reaches
  // the sector.
  std::vector<bool> reached;
};

// Reads the structures of image; the slot at skip_slot (a byte position) counts as empty.
// Throws TRefusal for a directory that loops, leaves its track or runs into the header or
// the BAM, and for a listed entry whose chain loops or breaks off, or whose side sectors,
// GEOS blocks or partition do.
TDiskStructure ReadStructure(const TBytes& image, const TGeometry& geometry, const TBamMap& bam,
                             std::optional<std::uint32_t> skip_slot = std::nullopt);

// The sectors that the entry of the slot at slot_pos reaches: its chain, REL side sectors,
// GEOS info block and VLIR records, or a partition's area. Throws TRefusal as
// ReadStructure does.
// The structure s of an image after an entry was added in a free slot of it (or in the first
// slot of new_dir_sector, linked at the directory's end) with its chain on sectors that
// nothing reached: what ReadStructure would give, without walking every chain again.
void AddedEntry(TDiskStructure& s, const TBytes& image, const TGeometry& geometry,
                std::optional<int> new_dir_sector, const std::vector<std::pair<int, int>>& chain);

std::vector<std::uint32_t> EntrySectors(const TBytes& image, const TGeometry& geometry,
                                        std::uint32_t slot_pos);

// Whether the entry of the slot is a GEOS file: a GEOS file type at 0x18. Any other entry is
// its chain alone, whatever stray bytes the GEOS fields hold.
bool IsGeosEntry(const TBytes& image, std::uint32_t slot_pos);

// The entry's name for messages, in quotes: its name bytes up to the padding, as
// printable text.
std::string QuotedName(const TBytes& image, std::uint32_t slot_pos);

}  // namespace tolvan::edit
