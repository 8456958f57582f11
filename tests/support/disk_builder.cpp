// The test image builder of every disk format.
#include "disk_builder.h"

#include <algorithm>
#include <stdexcept>

namespace tolvan::testing {

namespace {

// The next directory sector after the n used so far: the 1541's order of every third
// sector, or the 1581's sectors one after the other.
int NextDirSector(const cbm::TDiskFormat& format, std::size_t used) {
  // The index is the number of sectors already in the chain. SetSlot is the one caller and its
  // chain starts with one sector, so the first extension reads entry 1 and gives sector 4; entry 0
  // just keeps the index in step.
  static constexpr int kOrder[] = {1, 4, 7, 10, 13, 16, 2, 5, 8, 11, 14, 17, 3, 6, 9, 12, 15, 18};
  if (format.Zones == cbm::TZones::k1581) {
    const int next = format.FirstDirSector + static_cast<int>(used);
    // A 1581 track has sectors 0 to 39, so 40 would already lie on the next track.
    if (next >= 40) throw std::length_error("directory is full");
    return next;
  }
  if (used >= std::size(kOrder)) throw std::length_error("directory is full");
  return kOrder[used];
}

}  // namespace

// The format is held by reference and extended as a pointer, so both must outlive the builder.
TDiskBuilder::TDiskBuilder(const cbm::TDiskFormat& format, int tracks, const std::string& disk_name,
                           const std::string& disk_id, const cbm::TBamRun* extended)
    : format_(format), tracks_(tracks == 0 ? format.Tracks : tracks), extended_(extended) {
  // The image gets its full size, zero-filled, before any formatting, because WriteBam writes
  // straight into image_ and does not grow it.
  image_.resize(cbm::SectorsOfTracks(format_, tracks_) * cbm::kSectorSize);
  TDirectory root;
  root.system_track = format_.DirTrack;
  root.first_track = 1;
  root.last_track = tracks_;
  // The root goes into dirs_ before it is formatted: WriteBam recognises the root by the address
  // of dirs_[0], and it adds the extended run for that directory alone.
  dirs_.push_back(std::move(root));
  FormatDirectory(dirs_[0], disk_name, disk_id);
}

// Zero-based number of a sector counted from the start of the disk. Both the used flags and the
// byte positions rest on it, so a sector number too high for its track lands on a following track.
std::uint32_t TDiskBuilder::Index(int track, int sector) const {
  return cbm::FirstSectorOfTrack(format_, track) + static_cast<std::uint32_t>(sector);
}

std::uint32_t TDiskBuilder::Position(int track, int sector) const {
  return Index(track, sector) * cbm::kSectorSize;
}

// The pointer goes into image_, so a later call that grows the image can leave it dangling; fetch
// it again after such a call.
std::uint8_t* TDiskBuilder::Sector(int track, int sector) {
  return BytesAt(image_, Position(track, sector), cbm::kSectorSize);
}

void TDiskBuilder::SetByte(std::uint32_t pos, std::uint8_t value) {
  *BytesAt(image_, pos, 1) = value;
}

void TDiskBuilder::SetLink(int track, int sector, std::uint8_t next_track,
                           std::uint8_t next_sector) {
  std::uint8_t* s = Sector(track, sector);
  s[0] = next_track;
  s[1] = next_sector;
}

// Tells whether a track adds to the blocks free. The system track and the format's uncounted track
// do not, and on a 1541 disk tracks 36-40 do so only when an extended BAM run describes them.
bool TDiskBuilder::Counted(const TDirectory& d, int track) const {
  if (track < d.first_track || track > d.last_track || track == d.system_track) return false;
  if (track == format_.UncountedTrack) return false;
  if (format_.Zones == cbm::TZones::k1541) return track <= (extended_ != nullptr ? 40 : 35);
  return true;
}

void TDiskBuilder::FormatDirectory(TDirectory& d, const std::string& name, const std::string& id) {
  // The flags cover the whole disk even for a sub-directory, so that Index() can be used on them
  // unchanged; WriteBam masks out the tracks that belong to others.
  d.used.assign(cbm::SectorsOfTracks(format_, tracks_), false);
  const int t = d.system_track;
  std::uint8_t* header = Sector(t, format_.HeaderSector);
  header[0] = static_cast<std::uint8_t>(t);
  header[1] = format_.FirstDirSector;
  header[format_.HeaderDosVersionOfs] = format_.DosVersion;
  if (format_.Zones == cbm::TZones::k1571) header[0x03] = 0x80;  // double-sided
  const TBytes name_field = Padded(name, d64::kHeaderDiskNameSize);
  std::copy(name_field.begin(), name_field.end(), header + format_.HeaderDiskNameOfs);
  const TBytes id_field = Padded(id, d64::kHeaderDiskIdSize);
  std::copy(id_field.begin(), id_field.end(), header + format_.HeaderDiskIdOfs);
  header[format_.HeaderDiskIdOfs + 2] = d64::kPadByte;
  header[format_.HeaderDosTypeOfs] = static_cast<std::uint8_t>(format_.DosType[0]);
  header[format_.HeaderDosTypeOfs + 1] = static_cast<std::uint8_t>(format_.DosType[1]);
  MarkUsed(d, t, format_.HeaderSector);
  if (format_.Zones == cbm::TZones::k1581) {
    // The two BAM sectors form a chain of their own: sector 1 links to sector 2, which ends it
    // with 0/0xFF. The bytes set here are the fields ahead of the track entries, which WriteBam
    // fills in.
    for (int bam = 1; bam <= 2; ++bam) {
      std::uint8_t* s = Sector(t, bam);
      s[0] = bam == 1 ? static_cast<std::uint8_t>(t) : 0;
      s[1] = bam == 1 ? 2 : 0xFF;
      s[2] = format_.DosVersion;
      s[3] = static_cast<std::uint8_t>(~format_.DosVersion);
      s[4] = id_field[0];
      s[5] = id_field[1];
      s[6] = 0xC0;
      MarkUsed(d, t, bam);
    }
  }
  d.dir_sectors = {format_.FirstDirSector};
  SetLink(t, format_.FirstDirSector, 0, d64::kEndOfDirectory);
  MarkUsed(d, t, format_.FirstDirSector);
}

// Rewrites the directory's whole BAM for each sector marked. AddFile and AddPartition set many
// flags first and call WriteBam once.
void TDiskBuilder::MarkUsed(TDirectory& d, int track, int sector) {
  d.used[Index(track, sector)] = true;
  WriteBam(d);
}

// Derives the counts and bitmaps afresh from d.used, so bytes changed by hand in a BAM entry last
// only until the next call for that directory.
void TDiskBuilder::WriteBam(const TDirectory& d) {
  std::vector<cbm::TBamRun> runs(format_.BamRuns.begin(),
                                 format_.BamRuns.begin() + format_.BamRunCount);
  if (extended_ != nullptr && &d == &dirs_[0]) runs.push_back(*extended_);
  for (const cbm::TBamRun& run : runs) {
    // A track of 0 in a run stands for the directory's own system track, which lets the same runs
    // serve the root and each sub-directory.
    const int count_track = run.CountTrack == 0 ? d.system_track : run.CountTrack;
    const int map_track = run.MapTrack == 0 ? d.system_track : run.MapTrack;
    for (int track = run.FirstTrack; track <= run.LastTrack && track <= tracks_; ++track) {
      const int sectors = cbm::SectorsOnTrack(format_, track);
      std::uint64_t bits = 0;
      int free = 0;
      // A track outside the directory, or the uncounted one, keeps zero bits and a zero count, so
      // it reads as fully used.
      const bool own =
          track >= d.first_track && track <= d.last_track && track != format_.UncountedTrack;
      for (int s = 0; own && s < sectors; ++s) {
        if (d.used[Index(track, s)]) continue;
        // A set bit means a free sector, lowest bit first. With 21 sectors and only sector 0 used,
        // bits is 0x1FFFFE, stored in three map bytes as FE FF 1F, and the count is 20.
        bits |= std::uint64_t{1} << s;
        ++free;
      }
      const auto i = static_cast<std::uint32_t>(track - run.FirstTrack);
      image_[Position(count_track, run.CountSector) + run.CountOfs + i * run.CountStride] =
          static_cast<std::uint8_t>(free);
      std::uint8_t* map =
          image_.data() + Position(map_track, run.MapSector) + run.MapOfs + i * run.MapStride;
      for (int b = 0; b < run.MapBytes; ++b) map[b] = static_cast<std::uint8_t>(bits >> (8 * b));
    }
  }
}

void TDiskBuilder::SetSlot(TDirectory& d, std::uint8_t type, TSectorRef start, const TBytes& name16,
                           std::uint16_t blocks) {
  // The last directory sector is full, so the chain grows before the entry is written: the old end
  // links to the new sector, which becomes the end and is marked used. NextDirSector throws before
  // anything has changed if no sector is left.
  if (d.used_slots == static_cast<int>(d64::kSlotsPerSector)) {
    const int next = NextDirSector(format_, d.dir_sectors.size());
    SetLink(d.system_track, d.dir_sectors.back(), static_cast<std::uint8_t>(d.system_track),
            static_cast<std::uint8_t>(next));
    SetLink(d.system_track, next, 0, d64::kEndOfDirectory);
    MarkUsed(d, d.system_track, next);
    d.dir_sectors.push_back(next);
    d.used_slots = 0;
  }
  FillSlot(Sector(d.system_track, d.dir_sectors.back()) +
               static_cast<std::size_t>(d.used_slots++) * d64::kSlotSize,
           type, start, name16, blocks);
}

// Touches neither the used flags nor the BAM, so sectors written by hand still count as free and
// AddFile may take them.
void TDiskBuilder::WriteChain(const std::vector<TSectorRef>& sectors, const TBytes& data) {
  WriteChainThrough([this](int track, int sector) { return Sector(track, sector); }, sectors, data);
}

TSectorRef TDiskBuilder::AddFile(int dir, const TBytes& name16, const TBytes& data,
                                 std::uint8_t type) {
  TDirectory& d = dirs_.at(static_cast<std::size_t>(dir));
  // Rounds up to 254 data bytes a sector, with at least one sector for an empty file: 0 and 254
  // bytes take 1, 255 take 2.
  const std::size_t n = std::max<std::size_t>(1, (data.size() + 253) / 254);
  std::vector<TSectorRef> sectors;
  // First fit, from the lowest track and sector up. Nothing is marked until enough sectors have
  // been found, so a full image throws with its flags unchanged.
  for (int t = d.first_track; t <= d.last_track && sectors.size() < n; ++t) {
    if (t == d.system_track || t == format_.UncountedTrack) continue;
    for (int s = 0; s < cbm::SectorsOnTrack(format_, t) && sectors.size() < n; ++s) {
      if (!d.used[Index(t, s)]) sectors.emplace_back(t, s);
    }
  }
  if (sectors.size() < n) throw std::length_error("test image is full");
  for (const TSectorRef& s : sectors) d.used[Index(s.first, s.second)] = true;
  WriteBam(d);
  WriteChain(sectors, data);
  SetSlot(d, type, sectors.front(), name16, static_cast<std::uint16_t>(n));
  return sectors.front();
}

void TDiskBuilder::AddEntry(int dir, const TBytes& name16, TSectorRef start, std::uint8_t type,
                            std::uint16_t blocks) {
  SetSlot(dirs_.at(static_cast<std::size_t>(dir)), type, start, name16, blocks);
}

int TDiskBuilder::AddPartition(int dir, const TBytes& name16, TSectorRef start, int blocks,
                               bool format) {
  TDirectory& d = dirs_.at(static_cast<std::size_t>(dir));
  const std::uint32_t first = Index(start.first, start.second);
  // The range is a run of consecutive sector indexes and may cross tracks; at() throws when it
  // passes the end of the disk.
  for (std::uint32_t i = first; i < first + static_cast<std::uint32_t>(blocks); ++i) {
    d.used.at(i) = true;
  }
  WriteBam(d);
  SetSlot(d, 0x85, start, name16, static_cast<std::uint16_t>(blocks));
  if (!format) return -1;
  TDirectory sub;
  sub.system_track = start.first;
  sub.first_track = start.first;
  // Whole tracks of 40 sectors: 120 blocks from track 20 give a last track of 20 + 3 - 1 = 22.
  sub.last_track = start.first + blocks / 40 - 1;
  // This may move the elements of dirs_, so d must not be used from here on.
  dirs_.push_back(std::move(sub));
  std::string name(name16.begin(), name16.end());
  // Cuts the name at its first pad byte, since FormatDirectory pads it again to the header's
  // width; with no pad byte, find gives npos and the whole name stays.
  FormatDirectory(dirs_.back(), name.substr(0, name.find('\xA0')), "SD");
  return static_cast<int>(dirs_.size()) - 1;
}

// Counts from the used flags and not from the BAM bytes in the image, so a BAM altered through
// SetByte does not change the result.
int TDiskBuilder::BlocksFree(int dir) const {
  const TDirectory& d = dirs_.at(static_cast<std::size_t>(dir));
  int free = 0;
  for (int t = d.first_track; t <= d.last_track; ++t) {
    if (!Counted(d, t)) continue;
    for (int s = 0; s < cbm::SectorsOnTrack(format_, t); ++s) free += d.used[Index(t, s)] ? 0 : 1;
  }
  return free;
}

}  // namespace tolvan::testing
