// bam_map: where the BAM of an image keeps each track's free count and bitmap, found from
// the format and, on a 40-track 1541 disk, from the extended BAM that the disk carries.
#pragma once

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "geometry.h"
#include "reasons.h"

namespace tolvan::edit {

using TBytes = std::vector<std::uint8_t>;

class TBamMap {
 public:
  // The BAM of image as it lies there. Throws TRefusal when the layout is not recognised
  // (a DOS version byte of another DOS, a 1571 disk not marked double-sided, two plausible
  // extended BAMs) or when a track's free count contradicts its bitmap (side 1 of a 1571
  // disk whose counts another writer kept at 53/0 included).
  // REQUIRES: image.size() >= geometry.ByteCount().
  static TBamMap Read(const TBytes& image, const TGeometry& geometry);
  // The same, without the check of each track's count against its bitmap: for a report
  // of what disagrees.
  static TBamMap Layout(const TBytes& image, const TGeometry& geometry);
  // Where track's free count contradicts its bitmap, or the bitmap marks sectors free that
  // the track does not have: the reason that says so; nothing when they agree.
  // REQUIRES: Covers(track).
  std::optional<TReason> Disagreement(const TBytes& image, int track) const;
  // The layout that a blank disk of the geometry gets (SpeedDOS's for 40 tracks); writes
  // nothing.
  static TBamMap ForBlank(const TGeometry& geometry);

  // Whether the BAM has an entry for track.
  bool Covers(int track) const;
  // The highest track that the BAM covers.
  int LastTrack() const { return static_cast<int>(places_.size()) - 1; }
  // Whether the drive may put a file's data on track: covered, neither the directory track
  // nor the one that the drive leaves out (the 1571's track 53).
  bool HoldsData(int track) const;

  // REQUIRES: Covers(track), 0 <= sector < sectors on track.
  bool IsFree(const TBytes& image, int track, int sector) const;
  // Marks the sector used or free, the track's count with it. REQUIRES: as IsFree.
  void Take(TBytes& image, int track, int sector) const;
  void Release(TBytes& image, int track, int sector) const;
  // Marks every sector of the track used or free (a blank disk).
  void SetTrack(TBytes& image, int track, bool free) const;
  // The free count the BAM keeps for track. REQUIRES: Covers(track).
  int Count(const TBytes& image, int track) const;

  // Blocks free as the drive counts them: the counts of every track but the directory
  // track and the one the drive leaves out.
  std::uint32_t BlocksFree(const TBytes& image) const;
  // The sectors that hold the BAM (the header's included where the BAM shares it).
  const std::vector<std::pair<int, int>>& Sectors() const { return sectors_; }

 private:
  struct TPlace {
    std::uint32_t count = 0;  // byte position of the free count
    std::uint32_t map = 0;    // byte position of the bitmap
    std::uint8_t map_bytes = 0;
  };
  TBamMap(const TGeometry& geometry) : geometry_(&geometry) {}
  void AddRun(const cbm::TBamRun& run, int last_track);
  void AddSector(int track, int sector);
  const TPlace& Place(int track) const { return *places_[static_cast<std::size_t>(track)]; }

  const TGeometry* geometry_;
  std::vector<std::optional<TPlace>> places_;  // by track, 0..LastTrack()
  std::vector<std::pair<int, int>> sectors_;
};

}  // namespace tolvan::edit
