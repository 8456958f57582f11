// side_sectors: where a REL file's side sectors go among the blocks laid out for it, and
// what they hold, as the drive's DOS makes them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "bam_map.h"
#include "geometry.h"

namespace tolvan::edit {

// The blocks of a REL file, taken out of the blocks laid out for it in the DOS's order.
struct TRelBlocks {
  std::vector<std::pair<int, int>> data;   // the data chain, in order
  std::vector<std::pair<int, int>> sides;  // the side sectors, in order
  std::optional<std::pair<int, int>> super_side;  // a 1581's super side sector
};

// The blocks, data and side sectors together, that a REL file of data_blocks blocks takes
// on a disk of format; nothing when it has more records than the drive can index (a 1541 or
// 1571 indexes 720 data blocks through its six side sectors).
std::optional<std::uint32_t> RelBlocks(const cbm::TDiskFormat& format, std::uint32_t data_blocks);

// Deals the laid-out blocks (RelBlocks() of them, in allocation order) out as the DOS takes
// them: the first data block, then (on a 1581) the super side sector, then a side sector
// before the data blocks it is the first to list; every other block is data.
TRelBlocks DealRelBlocks(const cbm::TDiskFormat& format,
                         const std::vector<std::pair<int, int>>& laid_out);

// Writes the side sectors (and a 1581's super side sector) of blocks into image: links,
// numbers, the record length, the side sectors' own list and the data blocks' list. The
// sectors' other bytes are zeroed.
void WriteSideSectors(TBytes& image, const TGeometry& geometry, const TRelBlocks& blocks,
                      std::uint8_t record_length);

}  // namespace tolvan::edit
