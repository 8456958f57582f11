// disk_format: the layout of each Commodore disk format as one table of values, shared by
// the reader, the image editor and the test image builders. The names follow d64_format.h,
// whose constants are the 1541 values of these fields.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "d64_format.h"

namespace tolvan::cbm {

constexpr std::uint32_t kSectorSize = d64::kSectorSize;

// How a format's tracks are divided into zones of equal sector counts.
enum class TZones : std::uint8_t {
  k1541,  // 21, 19, 18, 17 sectors from tracks 1, 18, 25, 31 (and 17 on tracks 36-42)
  k1571,  // the 1541 zones on each side: tracks 36-70 repeat tracks 1-35
  k1581,  // 40 sectors on every track
};

// Where the BAM keeps the entries of one run of tracks: a free count and a bitmap (bit
// s & 7 of byte s / 8, 1 = free) per track, each at a place of its own. Track 0 stands for
// the directory's own system track (the header's track: 18 or 40, or a D81 sub-directory's
// first track).
struct TBamRun {
  std::uint8_t FirstTrack = 0;  // the run covers FirstTrack..LastTrack
  std::uint8_t LastTrack = 0;
  std::uint8_t CountTrack = 0;  // FirstTrack's free count
  std::uint8_t CountSector = 0;
  std::uint16_t CountOfs = 0;
  std::uint8_t CountStride = 0;  // bytes from one track's count to the next one's
  std::uint8_t MapTrack = 0;     // FirstTrack's bitmap
  std::uint8_t MapSector = 0;
  std::uint16_t MapOfs = 0;
  std::uint8_t MapStride = 0;
  std::uint8_t MapBytes = 0;  // 3, or 5 on a 1581
};

// The standard sizes of an image: without and with the error table (one byte per sector).
struct TImageSize {
  std::uint32_t Tracks = 0;
  std::uint32_t Bytes = 0;
  std::uint32_t BytesWithErrors = 0;
};

struct TDiskFormat {
  const char* Name;        // as the info panel names the format: "1541 (D64)"
  const char* Extension;   // the file name extension, lower case: "d64"
  TZones Zones;
  std::uint8_t Tracks;     // the tracks of the standard image
  std::uint8_t MaxTrack;   // the highest track a link may name and still be read
  // Header and directory.
  std::uint8_t DirTrack;        // the system track: header, BAM (but the D71's 53/0), directory
  std::uint8_t HeaderSector;    // 0
  std::uint8_t FirstDirSector;  // where the directory starts: 1, or 3 on a 1581
  std::uint16_t HeaderDosVersionOfs;  // one byte: 0x41 ('A'), 0x44 ('D') on a 1581
  std::uint8_t DosVersion;
  std::uint16_t HeaderDiskNameOfs;   // 16 name bytes + 2 fill bytes, 0xA0 padded
  std::uint16_t HeaderDiskIdOfs;     // 2 bytes; the user's "ID" runs on to the DOS type
  std::uint16_t HeaderDosTypeOfs;    // 2 bytes: "2A", "3D" on a 1581
  std::array<char, 2> DosType;
  // The BAM: at most two runs of tracks in the standard layout.
  std::array<TBamRun, 2> BamRuns;
  std::uint8_t BamRunCount;
  // Tracks that "BLOCKS FREE" leaves out besides the directory track (0: none): the 1571's
  // track 53, which holds the side 1 bitmaps.
  std::uint8_t UncountedTrack;
  // How the drive's DOS lays files and the directory out.
  std::uint8_t FileInterleave;  // 10, 6 on a 1571, 1 on a 1581
  std::uint8_t DirInterleave;   // 3, 1 on a 1581
  // Standard image sizes, by track count; the first is the format's standard image.
  std::array<TImageSize, 3> Sizes;
  std::uint8_t SizeCount;
};

// The 1541: 35 tracks (40 and 42 on larger images), the BAM at 18/0.
inline constexpr TDiskFormat kD64 = {
    "1541 (D64)", "d64", TZones::k1541, 35, 42,
    18, 0, 1, 0x02, 0x41, 0x90, 0xA2, 0xA5, {'2', 'A'},
    {{{1, 35, 0, 0, 0x04, 4, 0, 0, 0x05, 4, 3}, {}}}, 1,
    0, 10, 3,
    {{{35, 174848, 175531}, {40, 196608, 197376}, {42, 205312, 206114}}}, 3};

// Where SpeedDOS and DolphinDOS keep the entries of tracks 36-40 on a 40-track D64.
inline constexpr TBamRun kSpeedDosRun = {36, 40, 0, 0, 0xC0, 4, 0, 0, 0xC1, 4, 3};
inline constexpr TBamRun kDolphinDosRun = {36, 40, 0, 0, 0xAC, 4, 0, 0, 0xAD, 4, 3};

// GEOS marks its disks with this text at 18/0 0xAD, over DolphinDOS's entries.
inline constexpr std::uint16_t kGeosSignatureOfs = 0xAD;
inline constexpr char kGeosSignature[] = "GEOS format";

// The 1571: two sides of 35 tracks. Side 1's free counts are at 18/0 0xDD-0xFF, where the
// drive reads them, and its bitmaps at 53/0.
inline constexpr TDiskFormat kD71 = {
    "1571 (D71)", "d71", TZones::k1571, 70, 70,
    18, 0, 1, 0x02, 0x41, 0x90, 0xA2, 0xA5, {'2', 'A'},
    {{{1, 35, 0, 0, 0x04, 4, 0, 0, 0x05, 4, 3}, {36, 70, 0, 0, 0xDD, 1, 53, 0, 0x00, 3, 3}}}, 2,
    53, 6, 3,
    {{{70, 349696, 351062}, {}, {}}}, 1};

// The 1581: 80 tracks of 40 sectors; the header at 40/0, the BAM at 40/1 and 40/2.
inline constexpr TDiskFormat kD81 = {
    "1581 (D81)", "d81", TZones::k1581, 80, 80,
    40, 0, 3, 0x02, 0x44, 0x04, 0x16, 0x19, {'3', 'D'},
    {{{1, 40, 0, 1, 0x10, 6, 0, 1, 0x11, 6, 5}, {41, 80, 0, 2, 0x10, 6, 0, 2, 0x11, 6, 5}}}, 2,
    0, 1, 1,
    {{{80, 819200, 822400}, {}, {}}}, 1};

// The sectors on track t of a format, 1 <= t <= MaxTrack.
constexpr int SectorsOnTrack(const TDiskFormat& format, int track) {
  switch (format.Zones) {
    case TZones::k1541:
      return d64::SectorsOnTrack(track);
    case TZones::k1571:
      return d64::SectorsOnTrack(track > 35 ? track - 35 : track);
    case TZones::k1581:
      break;
  }
  return 40;
}

// The index of track t's first sector, counted in sectors from the image's start.
constexpr std::uint32_t FirstSectorOfTrack(const TDiskFormat& format, int track) {
  std::uint32_t first = 0;
  for (int t = 1; t < track; ++t) first += static_cast<std::uint32_t>(SectorsOnTrack(format, t));
  return first;
}

// The sectors of an image with the given number of tracks.
constexpr std::uint32_t SectorsOfTracks(const TDiskFormat& format, int tracks) {
  return FirstSectorOfTrack(format, tracks + 1);
}

static_assert(FirstSectorOfTrack(kD64, 18) == 357 && SectorsOfTracks(kD64, 35) == 683);
static_assert(SectorsOfTracks(kD64, 40) == 768 && SectorsOfTracks(kD64, 42) == 802);
static_assert(FirstSectorOfTrack(kD71, 53) * kSectorSize == 0x41000);
static_assert(SectorsOfTracks(kD71, 70) == 1366 && SectorsOfTracks(kD81, 80) == 3200);
static_assert(SectorsOfTracks(kD64, 35) * kSectorSize == kD64.Sizes[0].Bytes);
static_assert(SectorsOfTracks(kD64, 42) * kSectorSize == kD64.Sizes[2].Bytes);
static_assert(SectorsOfTracks(kD71, 70) * kSectorSize == kD71.Sizes[0].Bytes);
static_assert(SectorsOfTracks(kD81, 80) * kSectorSize == kD81.Sizes[0].Bytes);
static_assert(kD81.Sizes[0].BytesWithErrors == kD81.Sizes[0].Bytes + 3200);

}  // namespace tolvan::cbm
