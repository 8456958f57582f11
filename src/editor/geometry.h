// geometry: where each sector of an image lies, for a format and the image's track count.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "disk_format.h"

namespace tolvan::edit {

class TGeometry {
 public:
  // REQUIRES: 1 <= tracks <= format.MaxTrack. system_track is the track of the directory
  // worked on: its header, BAM and directory (a D81 sub-directory's first track); 0 for
  // the format's own.
  TGeometry(const cbm::TDiskFormat& format, int tracks, int system_track = 0);

  const cbm::TDiskFormat& format() const { return *format_; }
  int tracks() const { return tracks_; }
  // The directory's system track: the format's (18, 40), or a D81 sub-directory's.
  int SystemTrack() const { return system_track_; }
  // Whether the directory worked on is the disk's root.
  bool AtRoot() const { return system_track_ == format_->DirTrack; }
  int Sectors(int track) const { return cbm::SectorsOnTrack(*format_, track); }
  // Whether t/s is a sector of the image.
  bool Valid(int track, int sector) const {
    return track >= 1 && track <= tracks_ && sector >= 0 && sector < Sectors(track);
  }
  // The sector's number counted from the image's start. REQUIRES: Valid(track, sector).
  std::uint32_t Index(int track, int sector) const {
    return first_[static_cast<std::size_t>(track)] + static_cast<std::uint32_t>(sector);
  }
  // The byte position of the sector. REQUIRES: Valid(track, sector).
  std::uint32_t Pos(int track, int sector) const { return Index(track, sector) * cbm::kSectorSize; }
  // The track and sector of a sector index. REQUIRES: index < SectorCount().
  std::pair<int, int> TrackSectorOf(std::uint32_t index) const;
  std::uint32_t SectorCount() const { return first_[static_cast<std::size_t>(tracks_) + 1]; }
  std::uint32_t ByteCount() const { return SectorCount() * cbm::kSectorSize; }

 private:
  const cbm::TDiskFormat* format_;
  int tracks_;
  int system_track_;
  std::vector<std::uint32_t> first_;  // by track, 1..tracks + 1
};

// The track count of an image of size bytes, error table or not; nothing when size is none
// of the format's standard sizes.
std::optional<int> TracksOfSize(const cbm::TDiskFormat& format, std::size_t size);

// "18/4", as messages name a sector.
std::string SectorName(int track, int sector);

}  // namespace tolvan::edit
