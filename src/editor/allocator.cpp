// allocator: the DOS's first-block and next-block searches, over the sectors free to take.
#include "allocator.h"

namespace tolvan::edit {

namespace {

// The DOS gives up after this many jumps across the directory track.
constexpr int kPasses = 3;

}  // namespace

// Takes a snapshot of the free sectors: the image and the two lists are read only here, so later
// changes to them go unseen. The geometry and the BAM map are kept as pointers and must outlive
// the allocator.
TAllocator::TAllocator(const TGeometry& geometry, const TBamMap& bam, const TBytes& image,
                       const std::vector<bool>& reached, const std::vector<bool>& unreadable)
    : geometry_(&geometry),
      bam_(&bam),
      free_(geometry.SectorCount()),
      track_free_(static_cast<std::size_t>(geometry.tracks()) + 1) {
  const int dir_track = geometry.SystemTrack();
  for (int t = 1; t <= geometry.tracks(); ++t) {
    // The directory track holds no data but is counted too, since NextDirSector draws from it.
    if (!bam.HoldsData(t) && t != dir_track) continue;
    for (int s = 0; s < geometry.Sectors(t); ++s) {
      const std::uint32_t index = geometry.Index(t, s);
      if (!bam.IsFree(image, t, s) || reached[index]) continue;
      if (!unreadable.empty() && unreadable[index]) continue;
      free_[index] = true;
      ++track_free_[static_cast<std::size_t>(t)];
      if (t != dir_track) ++free_for_data_;
    }
  }
}

// Keeps the three tallies in step. The sector must be free: nothing here checks it, and taking it
// twice would count it twice.
void TAllocator::Take(int track, int sector) {
  free_[geometry_->Index(track, sector)] = false;
  --track_free_[static_cast<std::size_t>(track)];
  if (track != geometry_->SystemTrack()) --free_for_data_;
}

int TAllocator::NextOnTrack(int track, int sector, int interleave) const {
  const int n = geometry_->Sectors(track);
  int s = sector + interleave;
  // Past the end, the search wraps and steps back one, except from 0. On 21 sectors with
  // interleave 10, sector 17 gives 27, then 6, then 5; sector 11 gives 21, then 0, which stays.
  if (s >= n) {
    s -= n;
    if (s != 0) --s;
  }
  for (int i = s; i < n; ++i) {
    if (Free(track, i)) return i;
  }
  for (int i = 0; i < s; ++i) {
    if (Free(track, i)) return i;
  }
  return -1;  // not reached: the track has a free sector
}

std::optional<std::pair<int, int>> TAllocator::FirstBlock() const {
  const int dir_track = geometry_->SystemTrack();
  const int top = bam_->LastTrack();
  // Goes outward in pairs: around track 18 it tries 17, 19, 16, 20 and so on, until both sides are
  // used up.
  for (int d = 1; dir_track - d >= 1 || dir_track + d <= top; ++d) {
    for (const int t : {dir_track - d, dir_track + d}) {
      if (t < 1 || t > top || !bam_->HoldsData(t) ||
          track_free_[static_cast<std::size_t>(t)] == 0) {
        continue;
      }
      for (int s = 0; s < geometry_->Sectors(t); ++s) {
        if (Free(t, s)) return std::pair{t, s};
      }
    }
  }
  return std::nullopt;
}

// Only finds the sector; LayOutChain takes it. With directory track 18 and last track 35, a search
// from track 10 goes down to 1, up from 19 to 35, then down from 17, which picks up the skipped
// tracks 11-17. The third crossing ends it.
std::optional<std::pair<int, int>> TAllocator::NextBlock(int track, int sector) const {
  const int dir_track = geometry_->SystemTrack();
  const int top = bam_->LastTrack();
  const int interleave = geometry_->format().FileInterleave;
  int passes = kPasses;
  int t = track;
  int s = sector;
  for (;;) {
    if (bam_->HoldsData(t) && track_free_[static_cast<std::size_t>(t)] > 0) {
      return std::pair{t, NextOnTrack(t, s, interleave)};
    }
    // Further from the directory track; past the disk's edge, over to the other side.
    if (t < dir_track) {
      if (--t < 1) {
        t = dir_track + 1;
        s = 0;
        --passes;
      }
    } else if (++t > top) {
      t = dir_track - 1;
      s = 0;
      --passes;
    }
    if (passes == 0 || t < 1 || t > top) return std::nullopt;
  }
}

std::optional<std::vector<std::pair<int, int>>> TAllocator::LayOutChain(std::uint32_t n) {
  if (n > free_for_data_) return std::nullopt;
  std::vector<std::pair<int, int>> chain;
  std::optional<std::pair<int, int>> next = FirstBlock();
  while (chain.size() < n && next) {
    // Taken before the next search, which would otherwise count this sector as free.
    Take(next->first, next->second);
    chain.push_back(*next);
    if (chain.size() < n) next = NextBlock(next->first, next->second);
  }
  if (chain.size() == n) return chain;
  // Gives back a partial chain. Its sectors all lie on data tracks, so the data total rises for
  // each.
  for (const auto& [t, s] : chain) {
    free_[geometry_->Index(t, s)] = true;
    ++track_free_[static_cast<std::size_t>(t)];
    ++free_for_data_;
  }
  return std::nullopt;
}

std::vector<std::pair<int, int>> TAllocator::FreeTrackRuns() const {
  std::vector<std::pair<int, int>> runs;
  for (int t = 1; t <= geometry_->tracks(); ++t) {
    const bool whole =
        bam_->HoldsData(t) && track_free_[static_cast<std::size_t>(t)] == geometry_->Sectors(t);
    if (!whole) continue;
    // A run of first track 5 and length 3 ends at 7, so track 8 extends it.
    if (!runs.empty() && runs.back().first + runs.back().second == t) {
      ++runs.back().second;
    } else {
      runs.emplace_back(t, 1);
    }
  }
  return runs;
}

std::optional<int> TAllocator::NextDirSector(int sector) {
  const int dir_track = geometry_->SystemTrack();
  // NextOnTrack needs a free sector: its -1 would reach Take as a sector number.
  if (track_free_[static_cast<std::size_t>(dir_track)] == 0) return std::nullopt;
  const int s = NextOnTrack(dir_track, sector, geometry_->format().DirInterleave);
  Take(dir_track, s);
  return s;
}

}  // namespace tolvan::edit
