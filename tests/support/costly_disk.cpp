// The full and the costliest disk of each format.
#include "costly_disk.h"

#include <algorithm>
#include <functional>
#include <string>

#include "disk_builder.h"

namespace tolvan::testing {

namespace {

constexpr int kLastDirSector = 254;  // 255 ends the directory

// A D64 of any size is read: every position. A D71 or a D81 has its standard sizes, so the
// costliest holds an error table's bytes too, and the whole sectors of that.
std::uint32_t ImageSize(const cbm::TDiskFormat& format) {
  if (format.Zones == cbm::TZones::k1541) {
    return (cbm::FirstSectorOfTrack(format, format.MaxTrack) + 256) * cbm::kSectorSize;
  }
  return format.Sizes[0].BytesWithErrors;
}

std::uint32_t Positions(const cbm::TDiskFormat& format) {
  return ImageSize(format) / cbm::kSectorSize;
}

// Every directory sector the track holds, from the format's first to kLastDirSector, linked
// in that order and each of its eight slots full: the n-th entry's fields set by
// fields(slot, n), its name the prefix and n.
void FillDirectory(TDiskBuilder& b, const cbm::TDiskFormat& format, const std::string& prefix,
                   const std::function<void(std::uint8_t* slot, int n)>& fields) {
  const int t = format.DirTrack;
  int n = 0;
  for (int s = format.FirstDirSector; s <= kLastDirSector; ++s) {
    const bool last = s == kLastDirSector;
    std::uint8_t* sector = b.Sector(t, s);
    for (int k = 0; k < 8; ++k, ++n) {
      std::uint8_t* slot = sector + k * 32;
      fields(slot, n);
      const TBytes name = Padded(prefix + std::to_string(n));
      std::copy(name.begin(), name.end(), slot + 0x05);
    }
    b.SetLink(t, s, last ? 0 : static_cast<std::uint8_t>(t),
              static_cast<std::uint8_t>(last ? 0xFF : s + 1));
  }
}

// The header and the directory sectors, by sector index.
bool IsSystemPosition(const cbm::TDiskFormat& format, std::uint32_t p) {
  const std::uint32_t header = cbm::FirstSectorOfTrack(format, format.DirTrack);
  return p == header || (p >= header + format.FirstDirSector && p <= header + kLastDirSector);
}

// Each position named by the highest track that starts at or before it, and the sector
// byte from there.
std::vector<TSectorRef> ChainSectors(const cbm::TDiskFormat& format) {
  std::vector<TSectorRef> chain;
  int track = 1;
  for (std::uint32_t p = 0; p < Positions(format); ++p) {
    while (track < format.MaxTrack && cbm::FirstSectorOfTrack(format, track + 1) <= p) ++track;
    if (IsSystemPosition(format, p)) continue;
    chain.emplace_back(track, static_cast<int>(p - cbm::FirstSectorOfTrack(format, track)));
  }
  return chain;
}

}  // namespace

std::size_t FullDiskEntries(const cbm::TDiskFormat& format) {
  return format.Zones == cbm::TZones::k1581 ? 296 : 144;
}

TBytes FullDisk(const cbm::TDiskFormat& format) {
  TDiskBuilder b(format, 0, "FULL DISK", "FD");
  const int entries = static_cast<int>(FullDiskEntries(format));
  int free_sectors = b.BlocksFree(TDiskBuilder::kRoot);
  for (int i = 0; i < entries; ++i) {
    // Sectors of 1 to 7 each, the last file taking what is left.
    const int sectors = i + 1 == entries ? free_sectors : 1 + i % 7;
    const std::size_t size =
        static_cast<std::size_t>(sectors) * 254 - static_cast<std::size_t>(i % 5) * 50;
    b.AddFile(TDiskBuilder::kRoot, Padded("FILE " + std::to_string(i)),
              Pattern(size, static_cast<std::uint8_t>(i)));
    free_sectors -= sectors;
  }
  return b.Bytes();
}

std::size_t CostliestEntries(const cbm::TDiskFormat& format) {
  return static_cast<std::size_t>(kLastDirSector - format.FirstDirSector + 1) * 8;
}

std::uint32_t CostliestChainBytes(const cbm::TDiskFormat& format) {
  return static_cast<std::uint32_t>(ChainSectors(format).size()) * 254;
}

TBytes CostliestDisk(const cbm::TDiskFormat& format) {
  TDiskBuilder b(format, format.Zones == cbm::TZones::k1541 ? 40 : 0, "COSTLY", "CO");
  b.Resize(ImageSize(format));
  const std::vector<TSectorRef> chain = ChainSectors(format);
  b.WriteChain(chain, Pattern(chain.size() * 254, 42));
  FillDirectory(b, format, "COSTLY ", [&](std::uint8_t* slot, int) {
    slot[0x02] = 0x82;
    slot[0x03] = static_cast<std::uint8_t>(chain.front().first);
    slot[0x04] = static_cast<std::uint8_t>(chain.front().second);
  });
  return b.Bytes();
}

TBytes OverlappingPartitionsDisk() {
  const cbm::TDiskFormat& format = cbm::kD81;
  TDiskBuilder b(format, 0, "PARTITIONS", "PA");
  for (int t = 1; t <= format.Tracks; ++t) {
    if (t == format.DirTrack) continue;
    for (int bam = 1; bam <= 2; ++bam) {
      b.SetByte(b.Position(t, bam) + 2, format.DosVersion);
      b.SetByte(b.Position(t, bam) + 3, static_cast<std::uint8_t>(~format.DosVersion));
    }
  }
  FillDirectory(b, format, "PART ", [](std::uint8_t* slot, int n) {
    slot[0x02] = 0x85;
    slot[0x03] = static_cast<std::uint8_t>(41 + n % 38);
    slot[0x04] = 0;
    slot[0x1E] = 120;
  });
  return b.Bytes();
}

}  // namespace tolvan::testing
