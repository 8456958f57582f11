// allocator: the sectors a new file or directory sector gets, chosen as the drive's DOS
// chooses them, among those that are free to allocate.
#pragma once

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "bam_map.h"
#include "geometry.h"

namespace tolvan::edit {

class TAllocator {
 public:
  // A sector is free to allocate when the BAM marks it free, nothing reaches it and the
  // image's error table does not mark it unreadable (reached, unreadable: by sector index;
  // unreadable empty for an image without a table).
  TAllocator(const TGeometry& geometry, const TBamMap& bam, const TBytes& image,
             const std::vector<bool>& reached, const std::vector<bool>& unreadable);

  // Sectors free to allocate on the tracks that hold data.
  std::uint32_t FreeForData() const { return free_for_data_; }
  // The sectors of an n-block file, in chain order, taken from the free ones: the first on
  // the track nearest the directory track (below first), the next by the format's
  // interleave. Nothing, and nothing taken, when the search runs out first.
  std::optional<std::vector<std::pair<int, int>>> LayOutChain(std::uint32_t n);
  // The runs of whole tracks free to allocate (every sector of each), as first track and
  // length, from the lowest; tracks that hold no data end a run.
  std::vector<std::pair<int, int>> FreeTrackRuns() const;
  // The directory sector that follows the one at sector on the directory track, by the
  // directory's interleave, taken; nothing when the track has none free.
  std::optional<int> NextDirSector(int sector);

 private:
  bool Free(int track, int sector) const { return free_[geometry_->Index(track, sector)]; }
  void Take(int track, int sector);
  // From sector, the next free sector of the track by interleave, wrapping as the DOS
  // does. REQUIRES: the track has a free sector.
  int NextOnTrack(int track, int sector, int interleave) const;
  std::optional<std::pair<int, int>> FirstBlock() const;
  std::optional<std::pair<int, int>> NextBlock(int track, int sector) const;

  const TGeometry* geometry_;
  const TBamMap* bam_;
  std::vector<bool> free_;       // by sector index
  std::vector<int> track_free_;  // by track
  std::uint32_t free_for_data_ = 0;
};

}  // namespace tolvan::edit
