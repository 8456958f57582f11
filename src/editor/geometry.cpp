// geometry: the sector positions of an image.
#include "geometry.h"

namespace tolvan::edit {

TGeometry::TGeometry(const cbm::TDiskFormat& format, int tracks, int system_track)
    : format_(&format),
      tracks_(tracks),
      system_track_(system_track == 0 ? format.DirTrack : system_track),
      first_(static_cast<std::size_t>(tracks) + 2) {
  // The loop runs one track past the last, so first_[tracks + 1] holds the image's sector count.
  // SectorCount reads it, and the search in TrackSectorOf stops at it.
  for (int t = 1; t <= tracks + 1; ++t) {
    first_[static_cast<std::size_t>(t)] = cbm::FirstSectorOfTrack(format, t);
  }
}

std::pair<int, int> TGeometry::TrackSectorOf(std::uint32_t index) const {
  // Walks up to the last track that starts at or before index. On a 1541 disk track 18 starts at
  // 357 and track 19 at 376, so index 361 gives 18/4.
  int t = 1;
  while (first_[static_cast<std::size_t>(t) + 1] <= index) ++t;
  return {t, static_cast<int>(index - first_[static_cast<std::size_t>(t)])};
}

std::optional<int> TracksOfSize(const cbm::TDiskFormat& format, std::size_t size) {
  for (std::size_t i = 0; i < format.SizeCount; ++i) {
    const cbm::TImageSize& standard = format.Sizes[i];
    if (size == standard.Bytes || size == standard.BytesWithErrors) {
      return static_cast<int>(standard.Tracks);
    }
  }
  return std::nullopt;
}

std::string SectorName(int track, int sector) {
  return std::to_string(track) + "/" + std::to_string(sector);
}

}  // namespace tolvan::edit
