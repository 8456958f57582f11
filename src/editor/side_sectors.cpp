// side_sectors: the 1541's six side sectors of 120 data blocks each, and the 1581's groups
// of six under one super side sector.
#include "side_sectors.h"

#include <algorithm>
#include <cstring>

namespace tolvan::edit {
namespace {

constexpr std::uint32_t kBlocksPerSide = 120;
constexpr std::uint32_t kSidesPerGroup = 6;
constexpr std::uint32_t kGroups1581 = 126;
// Side sector bytes: link, number in its group, record length, the group's side sectors,
// then the data blocks.
constexpr std::size_t kSideNumberOfs = 0x02;
constexpr std::size_t kSideRecordLengthOfs = 0x03;
constexpr std::size_t kSideListOfs = 0x04;
constexpr std::size_t kSideDataOfs = 0x10;
// The super side sector: link to the first side sector, its mark, the groups' first ones.
constexpr std::size_t kSuperMarkOfs = 0x02;
constexpr std::uint8_t kSuperMark = 0xFE;
constexpr std::size_t kSuperListOfs = 0x03;

bool HasSuperSide(const cbm::TDiskFormat& format) { return &format == &cbm::kD81; }

std::uint32_t SidesFor(std::uint32_t data_blocks) {
  return (data_blocks + kBlocksPerSide - 1) / kBlocksPerSide;
}

void Put(std::uint8_t* at, const std::pair<int, int>& ts) {
  at[0] = static_cast<std::uint8_t>(ts.first);
  at[1] = static_cast<std::uint8_t>(ts.second);
}

}  // namespace

std::optional<std::uint32_t> RelBlocks(const cbm::TDiskFormat& format, std::uint32_t data_blocks) {
  const std::uint32_t sides = SidesFor(data_blocks);
  const std::uint32_t most = HasSuperSide(format) ? kSidesPerGroup * kGroups1581 : kSidesPerGroup;
  if (sides > most) return std::nullopt;
  return data_blocks + sides + (HasSuperSide(format) ? 1 : 0);
}

TRelBlocks DealRelBlocks(const cbm::TDiskFormat& format,
                         const std::vector<std::pair<int, int>>& laid_out) {
  TRelBlocks blocks;
  std::size_t at = 0;
  auto next = [&] { return laid_out.at(at++); };
  const std::size_t extra = HasSuperSide(format) ? 1 : 0;
  // Every block that is no side sector is data: the count follows from the total.
  std::uint32_t data_blocks = 0;
  while (RelBlocks(format, data_blocks + 1).value_or(~0u) <= laid_out.size()) ++data_blocks;
  for (std::uint32_t d = 0; d < data_blocks; ++d) {
    if (d == 0) {
      blocks.data.push_back(next());
      if (extra != 0) blocks.super_side = next();
      blocks.sides.push_back(next());
      continue;
    }
    if (d % kBlocksPerSide == 0) blocks.sides.push_back(next());
    blocks.data.push_back(next());
  }
  return blocks;
}

void WriteSideSectors(TBytes& image, const TGeometry& geometry, const TRelBlocks& blocks,
                      std::uint8_t record_length) {
  const std::size_t sides = blocks.sides.size();
  for (std::size_t i = 0; i < sides; ++i) {
    std::uint8_t* sector = image.data() + geometry.Pos(blocks.sides[i].first, blocks.sides[i].second);
    std::memset(sector, 0, cbm::kSectorSize);
    const std::size_t first_data = i * kBlocksPerSide;
    const std::size_t listed = std::min<std::size_t>(kBlocksPerSide, blocks.data.size() - first_data);
    if (i + 1 < sides) {
      Put(sector, blocks.sides[i + 1]);
    } else {
      // The last one's link gives the offset of its last byte, as a file's last block does.
      sector[0] = 0;
      sector[1] = static_cast<std::uint8_t>(kSideDataOfs + 2 * listed - 1);
    }
    sector[kSideNumberOfs] = static_cast<std::uint8_t>(i % kSidesPerGroup);
    sector[kSideRecordLengthOfs] = record_length;
    const std::size_t group = i - i % kSidesPerGroup;
    for (std::size_t k = group; k < std::min(sides, group + kSidesPerGroup); ++k) {
      Put(sector + kSideListOfs + 2 * (k - group), blocks.sides[k]);
    }
    for (std::size_t k = 0; k < listed; ++k) {
      Put(sector + kSideDataOfs + 2 * k, blocks.data[first_data + k]);
    }
  }
  if (!blocks.super_side) return;
  std::uint8_t* super = image.data() + geometry.Pos(blocks.super_side->first, blocks.super_side->second);
  std::memset(super, 0, cbm::kSectorSize);
  Put(super, blocks.sides.front());
  super[kSuperMarkOfs] = kSuperMark;
  for (std::size_t k = 0; k < sides; k += kSidesPerGroup) {
    Put(super + kSuperListOfs + 2 * (k / kSidesPerGroup), blocks.sides[k]);
  }
}

}  // namespace tolvan::edit
