// The D64 disk image layout as named values, shared by the reader and the test image builder.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace tolvan::d64 {

constexpr std::uint32_t kSectorSize = 256;
constexpr int kMaxTrack = 40;

// Sectors per track by zone: 1-17, 18-24, 25-30, 31-40.
constexpr int SectorsOnTrack(int track) {
  return track <= 17 ? 21 : track <= 24 ? 19 : track <= 30 ? 18 : 17;
}

// Byte position of track t sector 0, for t in 0..40; entry 0 equals entry 1.
constexpr std::array<std::uint32_t, kMaxTrack + 1> MakeTrackOffsets() {
  std::array<std::uint32_t, kMaxTrack + 1> table{};
  std::uint32_t pos = 0;
  for (int t = 1; t <= kMaxTrack; ++t) {
    table[static_cast<std::size_t>(t)] = pos;
    pos += static_cast<std::uint32_t>(SectorsOnTrack(t)) * kSectorSize;
  }
  return table;
}

constexpr std::size_t kImageSize35 = 174848;  // 683 sectors
constexpr std::size_t kImageSize40 = 196608;  // 768 sectors
// Any track 0..40 with any sector byte 0..255 lies below this position.
constexpr std::uint32_t kReachableSize = 0x2EF00 + 256 * kSectorSize;  // 257,792

// Sector link: the first two bytes of every chain sector.
constexpr std::size_t kLinkTrackOfs = 0x00;   // next track; 0 on the last sector
constexpr std::size_t kLinkSectorOfs = 0x01;  // next sector, or index of the last used byte
constexpr std::size_t kLinkSize = 2;
constexpr std::size_t kDataOfs = 2;  // data bytes follow the link

// Header sector, track 18 sector 0.
constexpr int kDirTrack = 18;
constexpr std::size_t kHeaderDiskNameOfs = 0x90;  // 16 name bytes + 2 fill bytes, 0xA0 padded
constexpr std::size_t kHeaderDiskNameSize = 18;
constexpr std::size_t kHeaderDiskIdOfs = 0xA2;  // 2 bytes
constexpr std::size_t kHeaderDiskIdSize = 2;
constexpr std::size_t kHeaderDosTypeOfs = 0xA5;  // 2 bytes, "2A" on a 1541
constexpr std::size_t kHeaderDosTypeSize = 2;
// The block availability map: 4 bytes for each of the 35 standard tracks from 0x04, the
// track's free sector count, then a bit per sector (1 = free).
constexpr std::size_t kBamOfs = 0x04;
constexpr std::size_t kBamEntrySize = 4;
constexpr int kBamTracks = 35;

// Directory sector: 8 slots of 32 bytes; slot 0's first two bytes are the sector link.
constexpr std::size_t kSlotsPerSector = 8;
constexpr std::size_t kSlotSize = 32;
constexpr std::size_t kSlotTypeOfs = 0x02;         // file type; 0 marks an empty slot
constexpr std::size_t kSlotStartTrackOfs = 0x03;   // first sector's track
constexpr std::size_t kSlotStartSectorOfs = 0x04;  // first sector's sector
constexpr std::size_t kSlotNameOfs = 0x05;         // 16 name bytes, 0xA0 padded
constexpr std::size_t kSlotNameSize = 16;
constexpr std::size_t kSlotRecordLengthOfs = 0x17;  // a REL file's record length
constexpr std::size_t kSlotBlocksOfs = 0x1E;    // size in sectors, little-endian, as listed
constexpr std::uint8_t kEndOfDirectory = 0xFF;  // sector byte of the last directory link

constexpr std::uint8_t kPadByte = 0xA0;  // shifted space

}  // namespace tolvan::d64
