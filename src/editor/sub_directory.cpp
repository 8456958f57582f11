// sub_directory: a 1581 partition made and formatted as a sub-directory, on whole free
// tracks.
#include <algorithm>
#include <cstring>

#include "allocator.h"
#include "bam_map.h"
#include "disk_structure.h"
#include "entry_fields.h"
#include "geometry.h"
#include "image_editor.h"

namespace tolvan::edit {

namespace {

constexpr int kLeastTracks = 3;  // 120 blocks: the least the 1581 enters as a directory
constexpr std::uint8_t kPartitionType = kClosed | kCbm;
// A 1581 header's and BAM sector's fields past the link (see blank_image).
constexpr std::uint8_t kD81BamCheck = 0xBB;
constexpr std::size_t kD81BamIdOfs = 0x04;
constexpr std::size_t kD81IoByteOfs = 0x06;
constexpr std::uint8_t kD81IoByte = 0xC0;

}  // namespace

// Each run is a pair of its first track and its number of tracks. The strict comparison keeps the
// earlier of two equally long runs, and {0, 0} comes back both for another format and for a disk
// without a wholly free track. The format is compared by address, so format_ has to refer to
// cbm::kD81 itself; a copy with the same values would not match.
std::pair<int, int> TImageEditor::LargestFreeTrackRun() const {
  if (&format_ != &cbm::kD81) return {0, 0};
  const TAllocator allocator(*geometry_, *bam_, image_, structure_->reached, unreadable_);
  std::pair<int, int> largest{0, 0};
  for (const auto& run : allocator.FreeTrackRuns()) {
    if (run.second > largest.second) largest = run;
  }
  return largest;
}

// Ends in one of three ways: a thrown TRefusal, a result with added unset when there is no room,
// or a rewritten image. The tests for room come before the first write to image_, so those endings
// leave the bytes as they were.
TAddResult TImageEditor::MakeSubDirectory(const std::string& name, int tracks) {
  if (&format_ != &cbm::kD81) {
    throw TRefusal(TReason(TReasonId::kNoFolders, {format_.Name}));
  }
  CheckName(name);
  if (tracks < kLeastTracks) {
    throw TRefusal(TReason(TReasonId::kSubDirectoryTracks, {std::to_string(tracks)}));
  }
  CheckUnique(name, -1);
  const int per_track = geometry_->Sectors(1);
  TAddResult result;
  // With the 1581's 40 sectors a track, 3 tracks need 120 blocks.
  result.needed = static_cast<std::uint32_t>(tracks * per_track);
  const TDiskStructure& s = *structure_;
  TAllocator allocator(*geometry_, *bam_, image_, s.reached, unreadable_);
  const std::vector<std::pair<int, int>> runs = allocator.FreeTrackRuns();
  // Takes the first run in the list that is long enough, not the tightest one: for 3 tracks, runs
  // of 2, 6 and 3 tracks give the one of 6.
  const auto run = std::find_if(runs.begin(), runs.end(),
                                [&](const std::pair<int, int>& r) { return r.second >= tracks; });
  // The entry needs a place too: a free slot, or a further directory sector to hold one.
  if (run == runs.end() || (!s.free_slot && !allocator.NextDirSector(s.dir_sectors.back()))) {
    // The most that would go in: the largest run.
    for (const auto& r : runs) {
      result.free = std::max(result.free, static_cast<std::uint32_t>(r.second * per_track));
    }
    // Set when a long enough run was found, which means the directory was the obstacle. If both
    // are lacking, the shortage of tracks is what gets reported.
    result.no_slot = run != runs.end();
    return result;
  }
  // The entry goes in as a file of no bytes would, then becomes the partition's.
  const std::vector<std::uint8_t> before = image_;
  // The run was chosen before this call, so a block that Add takes from it has to be given back
  // below.
  const TAddResult added = Add(name, TFileKind::kPrg, {});
  if (!added.added) {
    image_ = before;
    return added;
  }
  const std::uint32_t slot = slots_[static_cast<std::size_t>(added.index)];
  {
    // The one block Add took goes back.
    const int t = image_[slot + d64::kSlotStartTrackOfs];
    const int sector = image_[slot + d64::kSlotStartSectorOfs];
    // The block's place was read from the slot just above because the slot's start fields are
    // overwritten next. Zeroing removes what Add wrote there.
    std::memset(image_.data() + geometry_->Pos(t, sector), 0, cbm::kSectorSize);
    bam_->Release(image_, t, sector);
  }
  const int first = run->first;
  const int last = first + tracks - 1;
  image_[slot + d64::kSlotTypeOfs] = kPartitionType;
  image_[slot + d64::kSlotStartTrackOfs] = static_cast<std::uint8_t>(first);
  image_[slot + d64::kSlotStartSectorOfs] = 0;
  // The size is stored low byte first: 10 tracks are 400 blocks, 0x0190, stored as 0x90 and 0x01.
  image_[slot + d64::kSlotBlocksOfs] = static_cast<std::uint8_t>(result.needed & 0xFF);
  image_[slot + d64::kSlotBlocksOfs + 1] = static_cast<std::uint8_t>(result.needed >> 8);
  // In the enclosing directory's BAM the partition's tracks are now all in use, so later files
  // there are not laid over it.
  for (int t = first; t <= last; ++t) bam_->SetTrack(image_, t, false);

  // The sub-directory's own system sectors, as a format inside the partition writes them.
  const cbm::TDiskFormat& f = format_;
  // One memset clears a whole track, as its sectors lie one after another in the image. The code
  // below relies on these zeros for the bytes it does not set.
  for (int t = first; t <= last; ++t) {
    std::memset(image_.data() + geometry_->Pos(t, 0), 0,
                static_cast<std::size_t>(per_track) * cbm::kSectorSize);
  }
  // Unlike the geometry made further down, this one is given no first track, so the disk ID is
  // copied from the header on the format's own directory track.
  const TGeometry root(f, geometry_->tracks());
  const std::uint32_t root_header = root.Pos(f.DirTrack, f.HeaderSector);
  const std::uint32_t header = geometry_->Pos(first, f.HeaderSector);
  image_[header + d64::kLinkTrackOfs] = static_cast<std::uint8_t>(first);
  image_[header + d64::kLinkSectorOfs] = f.FirstDirSector;
  image_[header + f.HeaderDosVersionOfs] = f.DosVersion;
  // The padding goes in first and the name, ID and DOS type over it, which leaves a short name
  // padded and the gaps between the fields filled.
  std::fill(image_.data() + header + f.HeaderDiskNameOfs,
            image_.data() + header + f.HeaderDosTypeOfs + 4, d64::kPadByte);
  std::memcpy(image_.data() + header + f.HeaderDiskNameOfs, name.data(), name.size());
  std::memcpy(image_.data() + header + f.HeaderDiskIdOfs,
              image_.data() + root_header + f.HeaderDiskIdOfs, 2);
  image_[header + f.HeaderDosTypeOfs] = static_cast<std::uint8_t>(f.DosType[0]);
  image_[header + f.HeaderDosTypeOfs + 1] = static_cast<std::uint8_t>(f.DosType[1]);
  // Sector 1 links to sector 2 on the same track, and sector 2 ends the chain. The ID comes from
  // the new header, so that has to be complete by now.
  for (int b = 1; b <= 2; ++b) {
    const std::uint32_t pos = geometry_->Pos(first, b);
    image_[pos + d64::kLinkTrackOfs] = b == 1 ? static_cast<std::uint8_t>(first) : 0;
    image_[pos + d64::kLinkSectorOfs] = b == 1 ? 2 : d64::kEndOfDirectory;
    image_[pos + 2] = f.DosVersion;
    image_[pos + 3] = kD81BamCheck;
    std::memcpy(image_.data() + pos + kD81BamIdOfs, image_.data() + header + f.HeaderDiskIdOfs, 2);
    image_[pos + kD81IoByteOfs] = kD81IoByte;
  }
  // The link's track byte is still zero from the clearing, so this makes a directory of one empty
  // sector.
  image_[geometry_->Pos(first, f.FirstDirSector) + d64::kLinkSectorOfs] = d64::kEndOfDirectory;
  const TGeometry inside(f, geometry_->tracks(), first);
  const TBamMap bam = TBamMap::ForBlank(inside);
  // The sub-directory's own BAM shows just the partition's tracks as free, the reverse of what the
  // enclosing BAM now says about them.
  for (int t = 1; t <= bam.LastTrack(); ++t) {
    if (bam.Covers(t)) bam.SetTrack(image_, t, t >= first && t <= last);
  }
  // Takes the header, the two BAM sectors and the first directory sector. That is sectors 0 to 3
  // on a 1581, leaving 116 of 120 blocks in the smallest sub-directory.
  for (int sector = 0; sector <= f.FirstDirSector; ++sector) bam.Take(image_, first, sector);

  // The bytes were changed directly, so the structure is read again from the finished image.
  Adopt(ReadStructure(image_, *geometry_, *bam_));
  result.added = true;
  result.index = added.index;
  return result;
}

}  // namespace tolvan::edit
