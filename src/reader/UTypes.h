// UTypes: the plain value types shared by the disk image reader and the front end.
#pragma once

#include <cstdint>

namespace tolvan {

// A track and sector pair as one word: the track in the low byte, the sector in the high
// byte. This is the little-endian reading of a two-byte sector link as it lies on disk, so
// a link or a directory entry's start pair is read into it unchanged. 0 means "no chain".
using TTrackSector = std::uint16_t;

constexpr std::uint8_t TrackOf(TTrackSector ts) { return static_cast<std::uint8_t>(ts & 0xFF); }
constexpr std::uint8_t SectorOf(TTrackSector ts) { return static_cast<std::uint8_t>(ts >> 8); }
constexpr TTrackSector MakeTrackSector(std::uint8_t track, std::uint8_t sector) {
  return static_cast<TTrackSector>(track | (sector << 8));
}

}  // namespace tolvan
