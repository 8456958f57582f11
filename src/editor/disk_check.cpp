// disk_check: one tolerant walk of the directory and every entry, each sector remembering
// who reached it first, then the BAM track by track.
#include "disk_check.h"

#include <map>
#include <optional>

#include "bam_map.h"
#include "d64_format.h"
#include "disk_structure.h"
#include "entry_fields.h"
#include "geometry.h"
#include "image_editor.h"

namespace tolvan::edit {

namespace {

constexpr std::size_t kSlotSideOfs = 0x15;
constexpr std::size_t kSlotStructureOfs = 0x17;
constexpr std::uint8_t kVlir = 1;
constexpr int kVlirRecords = 127;
constexpr std::size_t kGeosBorderOfs = 0xAB;
constexpr std::int32_t kNobody = -1;
constexpr std::int32_t kSystem = -2;  // the header, the BAM, the directory

// finding, said inside the partitions named (outermost first): "In "A": In "B": ...".
TReason Within(const std::vector<std::string>& partitions, TReason finding) {
  for (auto name = partitions.rbegin(); name != partitions.rend(); ++name) {
    finding = TReason(TReasonId::kInPartition, {*name, std::move(finding)});
  }
  return finding;
}

class TChecker {
 public:
  // Checks the directory of g's system track, over the tracks first..last (a D81
  // sub-directory's own; the whole disk at the root), each finding inside the partitions
  // named by within, outermost first.
  TChecker(const TBytes& image, const TGeometry& g, TDiskCheck& out, int first, int last,
           std::vector<std::string> within)
      : first_(first),
        last_(last),
        within_(std::move(within)),
        image_(image),
        g_(g),
        out_(out),
        owner_(g.SectorCount(), kNobody),
        walk_of_(g.SectorCount(), 0) {}

  void Run(const TBamMap& bam);
  // The slots of the entries that are sub-directories of this one (a D81's CBM entries of
  // whole tracks inside it, clear of its system track, their BAM marked as the 1581 marks
  // it), for the caller to check in turn.
  std::vector<std::uint32_t> SubDirectories() const;

 private:
  void Say(TReason finding) const { out_.findings.push_back(Within(within_, std::move(finding))); }
  // An entry's name; never the directory's (kSystem).
  std::string Name(std::int32_t who) const {
    return QuotedName(image_, slots_[static_cast<std::size_t>(who)]);
  }
  // Marks the sector as reached by who; says so when another reached it first.
  void Reach(std::uint32_t index, std::int32_t who) {
    const std::int32_t first = owner_[index];
    if (first == kNobody) {
      owner_[index] = who;
      return;
    }
    if (first == who) return;
    // One finding for each two that meet, at the first sector they share; the count of
    // the others follows it.
    const std::pair<std::int32_t, std::int32_t> pair{first, who};
    const auto met = meetings_.find(pair);
    if (met != meetings_.end()) {
      ++met->second.more;
      return;
    }
    meetings_.emplace(pair, TMeeting{out_.findings.size(), index, 0});
    // Its place, worded when the count of the others is known.
    Say(TReason());
  }
  // Words each finding of two that meet, with the count of the other sectors they share.
  void CloseMeetings() {
    for (const auto& [pair, meeting] : meetings_) {
      const auto [t, s] = g_.TrackSectorOf(meeting.first_sector);
      TReason at = SectorName(t, s);
      if (meeting.more == 1) at = TReason(TReasonId::kSectorAndOneMore, {std::move(at)});
      if (meeting.more > 1) {
        at = TReason(TReasonId::kSectorAndMore, {std::move(at), std::to_string(meeting.more)});
      }
      const auto [first, who] = pair;
      TReason finding =
          first == kSystem || who == kSystem
              ? TReason(TReasonId::kChainThroughDirectory,
                        {Name(first == kSystem ? who : first), std::move(at)})
              : TReason(TReasonId::kChainsCross, {Name(first), Name(who), std::move(at)});
      out_.findings[meeting.finding] = Within(within_, std::move(finding));
    }
  }
  void WalkChain(int track, int sector, std::int32_t who, const TReason& what);
  void WalkDirectory();
  void WalkEntry(std::int32_t who);

  int first_, last_;
  std::vector<std::string> within_;
  const TBytes& image_;
  const TGeometry& g_;
  TDiskCheck& out_;
  std::vector<std::int32_t> owner_;  // by sector index: who reached it first
  std::vector<std::uint32_t> walk_of_;
  std::uint32_t walk_ = 0;
  std::vector<std::uint32_t> slots_;  // the entries' slots, by who
  // Two that reached the same sectors: where their finding is, the first sector they share,
  // and how many more.
  struct TMeeting {
    std::size_t finding;
    std::uint32_t first_sector;
    std::uint32_t more;
  };
  std::map<std::pair<std::int32_t, std::int32_t>, TMeeting> meetings_;
};

void TChecker::WalkChain(int track, int sector, std::int32_t who, const TReason& what) {
  ++walk_;
  for (bool first = true;; first = false) {
    if (!g_.Valid(track, sector)) {
      Say(TReason(first ? TReasonId::kChainStartsOff : TReasonId::kChainBreaksOff,
                  {what, SectorName(track, sector)}));
      return;
    }
    const std::uint32_t index = g_.Index(track, sector);
    if (walk_of_[index] == walk_) {
      Say(TReason(TReasonId::kChainLoops, {what, SectorName(track, sector)}));
      return;
    }
    walk_of_[index] = walk_;
    Reach(index, who);
    const std::uint32_t pos = index * cbm::kSectorSize;
    if (image_[pos] == 0) return;
    track = image_[pos];
    sector = image_[pos + 1];
  }
}

void TChecker::WalkDirectory() {
  const cbm::TDiskFormat& f = g_.format();
  const int system = g_.SystemTrack();
  const std::uint32_t header = g_.Pos(system, f.HeaderSector);
  int track = image_[header];
  int sector = image_[header + 1];
  if (track != system || sector != f.FirstDirSector) {
    Say(TReason(TReasonId::kHeaderLinksAway,
                {SectorName(track, sector), SectorName(system, f.FirstDirSector)}));
  }
  std::vector<bool> seen(static_cast<std::size_t>(g_.Sectors(system)));
  while (track != 0) {
    if (track != system) {
      Say(TReason(TReasonId::kDirectoryLeaves,
                  {std::to_string(system), SectorName(track, sector)}));
      return;
    }
    if (!g_.Valid(track, sector)) {
      Say(TReason(TReasonId::kDirectoryLinksOff, {SectorName(track, sector)}));
      return;
    }
    if (seen[static_cast<std::size_t>(sector)]) {
      Say(TReason(TReasonId::kDirectoryLoops, {SectorName(track, sector)}));
      return;
    }
    seen[static_cast<std::size_t>(sector)] = true;
    const std::uint32_t index = g_.Index(track, sector);
    if (owner_[index] == kSystem) {
      Say(TReason(TReasonId::kDirectoryIntoBam, {SectorName(track, sector)}));
      return;
    }
    owner_[index] = kSystem;
    const std::uint32_t pos = index * cbm::kSectorSize;
    for (std::uint32_t k = 0; k < d64::kSlotsPerSector; ++k) {
      const std::uint32_t slot = pos + k * static_cast<std::uint32_t>(d64::kSlotSize);
      if (image_[slot + d64::kSlotTypeOfs] != 0) slots_.push_back(slot);
    }
    track = image_[pos];
    sector = image_[pos + 1];
  }
}

void TChecker::WalkEntry(std::int32_t who) {
  const std::uint32_t slot = slots_[static_cast<std::size_t>(who)];
  const std::uint8_t* bytes = image_.data() + slot;
  const std::string name = QuotedName(image_, slot);
  const int kind = bytes[d64::kSlotTypeOfs] & kTypeMask;
  const bool d81 = &g_.format() == &cbm::kD81;
  const int track = bytes[d64::kSlotStartTrackOfs];
  const int sector = bytes[d64::kSlotStartSectorOfs];
  if (kind > kCbm || (kind == kCbm && !d81)) {
    Say(TReason(TReasonId::kUnknownType, {name, std::to_string(bytes[d64::kSlotTypeOfs])}));
    return;
  }
  if (kind == kCbm) {
    const auto blocks = static_cast<std::uint32_t>(bytes[d64::kSlotBlocksOfs] |
                                                   bytes[d64::kSlotBlocksOfs + 1] << 8);
    if (!g_.Valid(track, sector) || g_.Index(track, sector) + blocks > g_.SectorCount()) {
      Say(TReason(TReasonId::kPartitionRunsOff, {name}));
      return;
    }
    for (std::uint32_t i = 0; i < blocks; ++i) Reach(g_.Index(track, sector) + i, who);
    return;
  }
  if (track != 0 || sector != 0) WalkChain(track, sector, who, name);
  const int side_track = bytes[kSlotSideOfs];
  const int side_sector = bytes[kSlotSideOfs + 1];
  if (kind == kRel) {
    if (side_track != 0) {
      WalkChain(side_track, side_sector, who, TReason(TReasonId::kOwnerSideSectors, {name}));
    }
    return;
  }
  if (bytes[kSlotGeosTypeOfs] == 0) return;
  if (side_track != 0) {
    if (!g_.Valid(side_track, side_sector)) {
      Say(TReason(TReasonId::kGeosInfoOff, {name, SectorName(side_track, side_sector)}));
    } else {
      Reach(g_.Index(side_track, side_sector), who);
    }
  }
  if (bytes[kSlotStructureOfs] == kVlir && g_.Valid(track, sector)) {
    const std::uint32_t index_pos = g_.Pos(track, sector);
    for (int r = 0; r < kVlirRecords; ++r) {
      const int record_track = image_[index_pos + 2 + 2 * static_cast<std::uint32_t>(r)];
      const int record_sector = image_[index_pos + 3 + 2 * static_cast<std::uint32_t>(r)];
      if (record_track == 0) continue;
      WalkChain(record_track, record_sector, who,
                TReason(TReasonId::kOwnerRecord, {std::to_string(r), name}));
    }
  }
}

// "17/0-3, 17/9": the sectors of one track, runs joined.
std::string SectorList(int track, const std::vector<int>& sectors) {
  std::string text;
  for (std::size_t i = 0; i < sectors.size();) {
    std::size_t j = i;
    while (j + 1 < sectors.size() && sectors[j + 1] == sectors[j] + 1) ++j;
    if (!text.empty()) text += ", ";
    text += SectorName(track, sectors[i]);
    if (j > i) {
      // Appended apart: GCC 12's release build takes "-" + to_string() for an overlap.
      text += '-';
      text += std::to_string(sectors[j]);
    }
    i = j + 1;
  }
  return text;
}

void TChecker::Run(const TBamMap& bam) {
  const cbm::TDiskFormat& f = g_.format();
  const int system = g_.SystemTrack();
  owner_[g_.Index(system, f.HeaderSector)] = kSystem;
  for (const auto& [t, s] : bam.Sectors()) owner_[g_.Index(t, s)] = kSystem;
  const std::uint32_t header = g_.Pos(system, f.HeaderSector);
  if (&f == &cbm::kD64 &&
      std::equal(cbm::kGeosSignature, cbm::kGeosSignature + sizeof cbm::kGeosSignature - 1,
                 image_.data() + header + cbm::kGeosSignatureOfs)) {
    const int track = image_[header + kGeosBorderOfs];
    const int sector = image_[header + kGeosBorderOfs + 1];
    if (g_.Valid(track, sector)) owner_[g_.Index(track, sector)] = kSystem;
  }
  WalkDirectory();
  for (std::size_t who = 0; who < slots_.size(); ++who) WalkEntry(static_cast<std::int32_t>(who));
  CloseMeetings();

  for (int t = first_; t <= last_; ++t) {
    if (!bam.Covers(t)) continue;
    if (std::optional<TReason> disagreement = bam.Disagreement(image_, t)) {
      Say(std::move(*disagreement));
    }
    // The 1571's track 53 holds the side 1 bitmaps: the drive keeps it used whole.
    if (t == f.UncountedTrack) continue;
    std::vector<int> free_reached, used_unreached;
    for (int s = 0; s < g_.Sectors(t); ++s) {
      const bool reached = owner_[g_.Index(t, s)] != kNobody;
      const bool free = bam.IsFree(image_, t, s);
      if (reached && free) free_reached.push_back(s);
      if (!reached && !free) used_unreached.push_back(s);
      // The totals are the root's: a sub-directory's blocks are inside its parent's.
      if (!reached && bam.HoldsData(t) && within_.empty()) ++out_.free_by_structures;
    }
    // Each sector is a data sector of one directory only (its parents reach it as part of
    // a partition), so the lists hold no sector twice.
    for (const int s : free_reached) out_.reached_free.emplace_back(t, s);
    for (const int s : used_unreached) out_.unreached_used.emplace_back(t, s);
    if (!free_reached.empty()) {
      Say(TReason(TReasonId::kReachedButFree, {SectorList(t, free_reached)}));
    }
    if (!used_unreached.empty()) {
      Say(TReason(TReasonId::kUsedUnreached, {SectorList(t, used_unreached)}));
    }
  }
  if (!within_.empty()) return;
  out_.free_by_bam = bam.BlocksFree(image_);
  out_.complete = true;
}

std::vector<std::uint32_t> TChecker::SubDirectories() const {
  std::vector<std::uint32_t> found;
  if (&g_.format() != &cbm::kD81) return found;
  const int per_track = g_.Sectors(1);
  for (const std::uint32_t slot : slots_) {
    const std::uint8_t* bytes = image_.data() + slot;
    if ((bytes[d64::kSlotTypeOfs] & kTypeMask) != kCbm || bytes[d64::kSlotStartSectorOfs] != 0) {
      continue;
    }
    const int track = bytes[d64::kSlotStartTrackOfs];
    const int blocks = bytes[d64::kSlotBlocksOfs] | bytes[d64::kSlotBlocksOfs + 1] << 8;
    // Its own BAM on its first track, marked as the 1581 marks it: meant as a sub-directory.
    if (!g_.Valid(track, 2)) continue;
    bool marked = true;
    for (int b = 1; b <= 2; ++b) {
      const std::uint32_t pos = g_.Pos(track, b);
      marked = marked && image_[pos + 2] == g_.format().DosVersion &&
               image_[pos + 3] == static_cast<std::uint8_t>(~g_.format().DosVersion);
    }
    if (!marked) continue;
    // Whole tracks, three at the least, inside this directory's tracks and clear of its
    // system track, as the reader enters one; another is said, not walked.
    const int last = track + blocks / per_track - 1;
    if (blocks % per_track != 0 || blocks < 3 * per_track || track < first_ || last > last_ ||
        (g_.SystemTrack() >= track && g_.SystemTrack() <= last)) {
      Say(TReason(TReasonId::kPartitionNotShaped, {QuotedName(image_, slot)}));
      continue;
    }
    found.push_back(slot);
  }
  return found;
}

}  // namespace

TDiskCheck CheckDisk(const std::vector<std::uint8_t>& image, const cbm::TDiskFormat& format) {
  TDiskCheck check;
  const std::optional<int> tracks = TracksOfSize(format, image.size());
  if (!tracks) {
    check.findings.push_back(
        TReason(TReasonId::kCheckImageSize, {std::to_string(image.size()), format.Name}));
    return check;
  }
  // The root, then each sub-directory inside it, depth first: each is a track smaller than
  // its parent, so the walk ends.
  struct TDirectory {
    int system, first, last;
    std::vector<std::string> within;
  };
  std::vector<TDirectory> todo{{0, 1, *tracks, {}}};
  while (!todo.empty()) {
    const TDirectory d = todo.back();
    todo.pop_back();
    const TGeometry geometry(format, *tracks, d.system);
    try {
      const TBamMap bam = TBamMap::Layout(image, geometry);
      TChecker checker(image, geometry, check, d.first, d.last, d.within);
      checker.Run(bam);
      for (const std::uint32_t slot : checker.SubDirectories()) {
        const int track = image[slot + d64::kSlotStartTrackOfs];
        const int blocks = image[slot + d64::kSlotBlocksOfs] | image[slot + d64::kSlotBlocksOfs + 1]
                                                                   << 8;
        std::vector<std::string> within = d.within;
        within.push_back(QuotedName(image, slot));
        todo.push_back({track, track, track + blocks / geometry.Sectors(1) - 1, std::move(within)});
        check.sub_directories.push_back(track);
      }
    } catch (const TRefusal& refusal) {
      check.findings.push_back(Within(d.within, refusal.reason()));
    }
  }
  return check;
}

std::string CheckReportText(const TDiskCheck& check, const std::string& what) {
  std::string text = "Check of " + what + "\n\n";
  for (const TReason& finding : check.findings) text += "  " + EnglishText(finding) + "\n";
  if (check.findings.empty()) text += "  Nothing disagrees.\n";
  if (check.complete) {
    text += "\nBlocks free by the BAM: " + std::to_string(check.free_by_bam) + "\n";
    text += "Blocks free by the structures: " + std::to_string(check.free_by_structures) + "\n";
    if (!check.unreached_used.empty()) {
      text += "Marked used, reached by nothing: " + std::to_string(check.unreached_used.size()) +
              " (left used)\n";
    }
    if (!check.reached_free.empty()) {
      text += "Reached, marked free: " + std::to_string(check.reached_free.size()) +
              " (the fix marks them used)\n";
    }
  }
  text +=
      check.agrees() ? "\nThe disk agrees with its BAM.\n" : "\nThe disk disagrees with its BAM.\n";
  return text;
}

}  // namespace tolvan::edit
