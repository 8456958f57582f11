// uaccess: header, directory, chains and file contents of a disk image.
#include "uaccess.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cctype>
#include <cstring>
#include <utility>

namespace tolvan {

namespace {

using d64::kSectorSize;

// The sector positions that a track up to max_track and a sector byte 0..255 can name.
constexpr std::uint32_t PositionsOf(const cbm::TDiskFormat& format, std::uint8_t max_track) {
  return cbm::FirstSectorOfTrack(format, max_track) + 256;
}

// The most of any format: a D81's.
constexpr std::uint32_t kMostPositions = PositionsOf(cbm::kD81, cbm::kD81.MaxTrack);
static_assert(PositionsOf(cbm::kD64, d64::kMaxTrack) * kSectorSize == d64::kReachableSize);
static_assert(PositionsOf(cbm::kD64, cbm::kD64.MaxTrack) <= kMostPositions &&
              PositionsOf(cbm::kD71, cbm::kD71.MaxTrack) <= kMostPositions);

// The FAR 1.x plugin's D64: chains end above track 40.
constexpr std::uint8_t MaxTrackOf(const cbm::TDiskFormat& format, bool classic) {
  return classic ? static_cast<std::uint8_t>(d64::kMaxTrack) : format.MaxTrack;
}

constexpr std::uint32_t ReachOf(const cbm::TDiskFormat& format, bool classic) {
  return PositionsOf(format, MaxTrackOf(format, classic)) * kSectorSize;
}

// The file type's low bits name the type; 5 is a 1581's partition (CBM).
constexpr std::uint8_t kFileTypeMask = 0x0F;
constexpr std::uint8_t kPartitionType = 5;
// A partition is a sub-directory only when it holds this many whole tracks at the least.
constexpr std::uint32_t kLeastSubDirectoryTracks = 3;
// A 1581 BAM sector's marks: the DOS version and its complement, from byte 2.
constexpr std::uint32_t kBamVersionOfs = 0x02;
// The last track of an extended BAM.
constexpr int kExtendedLastTrack = 40;

// Only a 1581 keeps partitions, and the FAR 1.x plugin reads none.
constexpr bool HasPartitions(const cbm::TDiskFormat& format, bool classic) {
  return !classic && format.Zones == cbm::TZones::k1581;
}

// A 1581 directory starts at 40/3 (T/3 in a sub-directory) whatever its header's link says.
constexpr bool StartsAtFirstDirSector(const cbm::TDiskFormat& format, bool classic) {
  return HasPartitions(format, classic);
}

// Where a chain runs: the sector index of each track's sector 0, and the highest track.
struct TChainPlaces {
  const std::uint32_t* track_first;
  std::uint8_t max_track;
  std::uint32_t positions;
};

// Data bytes of a chain sector, given the link read from it: 254 while the chain goes on;
// in the last sector, bytes 2 up to the index in its sector byte.
constexpr std::uint32_t ChunkLength(std::uint8_t next_track, std::uint8_t next_sector) {
  if (next_track != 0) return kSectorSize - d64::kLinkSize;
  return next_sector >= 2 ? next_sector - 1u : 0u;
}

// What one sector of a chain gives: its data bytes, and either the end of the chain (bad
// when it breaks off there) or the sector it links to.
struct TChainStep {
  std::uint32_t chunk = 0;
  bool ends = false;
  bool bad = false;
  std::uint32_t next = 0;  // sector position, when the chain goes on
};

// The chain rules at one sector position: a sector or a chunk past the end of the image
// gives nothing and breaks the chain; a link to track 0 ends it; one to a track above the
// highest breaks it after this sector's bytes.
TChainStep StepAt(TImageBytes& bytes, const TChainPlaces& places, std::uint32_t index) {
  const std::uint32_t pos = index * kSectorSize;
  std::uint8_t link[d64::kLinkSize];
  if (!bytes.ReadAt(pos, link, sizeof link)) return {0, true, true, 0};
  const std::uint8_t next_track = link[d64::kLinkTrackOfs];
  const std::uint8_t next_sector = link[d64::kLinkSectorOfs];
  const std::uint32_t chunk = ChunkLength(next_track, next_sector);
  if (!bytes.Holds(pos + static_cast<std::uint32_t>(d64::kDataOfs), chunk)) {
    return {0, true, true, 0};
  }
  if (next_track == 0) return {chunk, true, false, 0};
  if (next_track > places.max_track) return {chunk, true, true, 0};
  return {chunk, false, false, places.track_first[next_track] + next_sector};
}

// The length and the bad mark of the chain from sector position index, exactly as a walk
// that stops at the first sector it reads twice gives them, worked out once per position
// for the life of the reader object (its bytes never change).
//
// Each sector links to one next sector, so a walk from a sector that leads into a loop reads
// its own sectors, then the loop once round; the loop's sectors all give the loop's whole
// length, marked bad, and a sector before them its own bytes on top of its successor's.
// A walk that meets a known position takes the rest from it, so a directory of any number
// of entries costs at most one step per sector position.
const TChainFact& MeasureChain(TImageBytes& bytes, const TChainPlaces& places,
                               std::vector<TChainFact>& facts, std::uint32_t index) {
  using TState = TChainFact::TState;
  if (facts.empty()) facts.resize(places.positions);
  // Step on until a sector already known or already on this walk, leaving on each new
  // sector its own bytes and its successor.
  std::uint32_t at = index;
  while (facts[at].state == TState::kUnknown) {
    TChainFact& fact = facts[at];
    const TChainStep step = StepAt(bytes, places, at);
    fact.length = step.chunk;
    if (step.ends) {
      fact.state = TState::kKnown;
      fact.bad = step.bad;
      break;
    }
    fact.state = TState::kOnWalk;
    fact.next = static_cast<std::uint16_t>(step.next);
    at = step.next;
  }
  if (facts[at].state == TState::kOnWalk) {
    // Back at a sector of this walk: from there on the walk is a loop.
    std::uint32_t loop_length = 0;
    std::uint32_t s = at;
    do {
      loop_length += facts[s].length;
      s = facts[s].next;
    } while (s != at);
    do {
      TChainFact& fact = facts[s];
      s = fact.next;
      fact = {TState::kKnown, true, 0, loop_length};
    } while (s != at);
  }
  // The sectors still on the walk lead from index to the known sector at.
  std::uint32_t remaining = facts[at].length;
  for (std::uint32_t s = index; facts[s].state == TState::kOnWalk; s = facts[s].next) {
    remaining += facts[s].length;
  }
  const bool bad = facts[at].bad;
  for (std::uint32_t s = index; facts[s].state == TState::kOnWalk;) {
    TChainFact& fact = facts[s];
    const std::uint32_t own = fact.length;
    s = fact.next;
    fact = {TState::kKnown, bad, 0, remaining};
    remaining -= own;
  }
  return facts[index];
}

// The bytes before the first zero byte.
std::string_view UpToZero(const std::uint8_t* bytes, std::size_t n) {
  const std::uint8_t* end = std::find(bytes, bytes + n, 0);
  return std::string_view(reinterpret_cast<const char*>(bytes),
                          static_cast<std::size_t>(end - bytes));
}

constexpr bool IsKeptInHostName(unsigned char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == ' ' ||
         c == '!' || c == '&' || c == '(' || c == ')' || c == '.' || c == '=' || c == '@' ||
         c == '[' || c == ']' || c == '_';
}

bool EqualsIgnoringCase(const std::string& a, const char* b) {
  std::size_t i = 0;
  for (; i < a.size() && b[i] != 0; ++i) {
    if (std::toupper(static_cast<unsigned char>(a[i])) != b[i]) return false;
  }
  return i == a.size() && b[i] == 0;
}

}  // namespace

// Windows opens a device, not a file, for these bases whatever the extension.
bool IsDeviceName(const std::string& host_name) {
  std::string base = host_name.substr(0, host_name.find('.'));
  while (!base.empty() && base.back() == ' ') base.pop_back();
  for (const char* device : {"CON", "PRN", "AUX", "NUL"}) {
    if (EqualsIgnoringCase(base, device)) return true;
  }
  if (base.size() == 4 && base[3] >= '0' && base[3] <= '9') {
    std::string stem = base.substr(0, 3);
    return EqualsIgnoringCase(stem, "COM") || EqualsIgnoringCase(stem, "LPT");
  }
  return false;
}

std::string CleanName(std::string_view raw) {
  auto becomes_space = [](char c) {
    auto byte = static_cast<unsigned char>(c);
    return byte == 0 || byte == d64::kPadByte;
  };
  // Trimmed first, so the padding of a short name is never copied.
  std::size_t first = 0;
  std::size_t end = raw.size();
  while (first < end && (raw[first] == ' ' || becomes_space(raw[first]))) ++first;
  while (end > first && (raw[end - 1] == ' ' || becomes_space(raw[end - 1]))) --end;
  std::string result(raw.substr(first, end - first));
  for (char& c : result) {
    if (becomes_space(c)) c = ' ';
  }
  return result;
}

TD64::TD64(const std::string& path) : TD64(path, cbm::kD64, true) {}

TD64::TD64(std::vector<std::uint8_t> image) : TD64(std::move(image), cbm::kD64, true) {}

TD64::TD64(const std::string& path, const cbm::TDiskFormat& format) : TD64(path, format, false) {}

TD64::TD64(std::vector<std::uint8_t> image, const cbm::TDiskFormat& format)
    : TD64(std::move(image), format, false) {}

TD64::TD64(const std::string& path, const cbm::TDiskFormat& format, bool classic)
    : FileName_(path),
      ImageFile_(path, ReachOf(format, classic)),
      Format_(&format),
      Classic_(classic),
      MaxTrack_(MaxTrackOf(format, classic)) {
  SetGeometry();
}

TD64::TD64(std::vector<std::uint8_t> image, const cbm::TDiskFormat& format, bool classic)
    : ImageFile_(std::move(image)),
      Format_(&format),
      Classic_(classic),
      MaxTrack_(MaxTrackOf(format, classic)) {
  SetGeometry();
}

TD64::TD64(std::span<const std::uint8_t> image, const cbm::TDiskFormat& format)
    : ImageFile_(image), Format_(&format), Classic_(false), MaxTrack_(MaxTrackOf(format, false)) {
  SetGeometry();
}

TD64::TD64(std::shared_ptr<const std::vector<std::uint8_t>> image, const cbm::TDiskFormat& format)
    : ImageFile_(std::move(image)),
      Format_(&format),
      Classic_(false),
      MaxTrack_(MaxTrackOf(format, false)) {
  SetGeometry();
}

void TD64::SetGeometry() {
  for (int t = 1; t <= MaxTrack_; ++t) {
    TrackFirst_[static_cast<std::size_t>(t)] = cbm::FirstSectorOfTrack(*Format_, t);
  }
  TrackFirst_[0] = TrackFirst_[1];
  Positions_ = PositionsOf(*Format_, MaxTrack_);
  Area_ = {Format_->DirTrack, 1, MaxTrack_};
}

TD64::~TD64() = default;

void TD64::EnsureLoaded() {
  if (!Loaded_) ReadDirectory();
}

std::int32_t TD64::Count() {
  EnsureLoaded();
  return static_cast<std::int32_t>(Items_.size());
}

TDirectoryItem TD64::GetItem(std::int32_t index) { return Item(index); }

const TDirectoryItem& TD64::Item(std::int32_t index) {
  EnsureLoaded();
  assert(index >= 0 && static_cast<std::size_t>(index) < Items_.size());
  return Items_[static_cast<std::size_t>(index)];
}

const std::vector<TDirectoryItem>& TD64::Items() {
  EnsureLoaded();
  return Items_;
}

std::string TD64::GetDiskName() { return DiskName(); }

std::string TD64::GetDiskId() { return DiskId(); }

const std::string& TD64::DiskName() {
  EnsureLoaded();
  return DiskName_;
}

const std::string& TD64::DiskId() {
  EnsureLoaded();
  return DiskId_;
}

std::uint32_t TD64::ChainLength(TTrackSector start) {
  BadChain_ = false;
  if (start == 0) return 0;
  if (TrackOf(start) > MaxTrack_) {
    BadChain_ = true;
    return 0;
  }
  const TChainPlaces places{TrackFirst_.data(), MaxTrack_, Positions_};
  const TChainFact& fact =
      MeasureChain(ImageFile_, places, ChainFacts_, SectorIndex(TrackOf(start), SectorOf(start)));
  BadChain_ = fact.bad;
  return fact.length;
}

void TD64::ReadHeaderField(std::uint32_t pos, std::size_t n, const char* what) {
  if (!ImageFile_.ReadAt(pos, HeaderBuffer_.data(), n)) {
    throw TImageError("the image " + FileName_ + " ends inside the " + what);
  }
}

TDirectoryHeader TD64::ListingHeader() {
  EnsureLoaded();
  const std::uint32_t header = SectorIndex(Area_.SystemTrack, Format_->HeaderSector) * kSectorSize;
  TDirectoryHeader result;
  if (!ImageFile_.ReadAt(header + Format_->HeaderDiskNameOfs, result.Name.data(),
                         result.Name.size()) ||
      !ImageFile_.ReadAt(header + Format_->HeaderDiskIdOfs, result.IdAndType.data(),
                         result.IdAndType.size())) {
    throw TImageError("the image " + FileName_ + " ends inside the directory's header");
  }
  return result;
}

void TD64::ReadDirectory() {
  Items_.clear();
  FirstOfName_.clear();
  // The name and ID are the disk's: a sub-directory's own header is not shown.
  if (FolderPath_.empty()) {
    const std::uint32_t header =
        SectorIndex(Format_->DirTrack, Format_->HeaderSector) * kSectorSize;
    ReadHeaderField(header + Format_->HeaderDiskNameOfs, d64::kHeaderDiskNameSize, "disk name");
    DiskName_ = CleanName(UpToZero(HeaderBuffer_.data(), d64::kHeaderDiskNameSize));
    HeaderBuffer_.fill(0);
    ReadHeaderField(header + Format_->HeaderDiskIdOfs, d64::kHeaderDiskIdSize, "disk ID");
    DiskId_ = CleanName(UpToZero(HeaderBuffer_.data(), d64::kHeaderDiskIdSize));
  }
  ReadEntries();
  if (HasPartitions(*Format_, Classic_)) MarkPartitions();
  Loaded_ = true;
}

void TD64::ReadEntries() {
  const std::uint8_t system = Area_.SystemTrack;
  DirTrack_ = system;
  DirSector_ = Format_->HeaderSector;
  const std::uint32_t header = SectorIndex(system, Format_->HeaderSector) * kSectorSize;
  // A 1541 or 1571 directory starts where the header links to; a 1581's at its first
  // directory sector, whatever the header holds.
  bool from_header = !StartsAtFirstDirSector(*Format_, Classic_);
  bool at_header = true;
  // Each sector of the system track is read at most once, so a directory that links back
  // into itself ends there with the entries read so far.
  std::bitset<256> read_sectors;
  while (DirSector_ != d64::kEndOfDirectory && DirTrack_ == system) {
    const std::uint32_t link_pos = header + DirSector_ * static_cast<std::uint32_t>(kSectorSize);
    if (at_header && !from_header) {
      DirSector_ = Format_->FirstDirSector;
    } else if (!ImageFile_.ReadAt(link_pos + d64::kLinkTrackOfs, &DirTrack_, 1) ||
               !ImageFile_.ReadAt(link_pos + d64::kLinkSectorOfs, &DirSector_, 1)) {
      throw TImageError("the image " + FileName_ + " ends inside the directory");
    }
    at_header = false;
    if (DirTrack_ == system && DirSector_ == Format_->HeaderSector) {
      DirSector_ = Format_->FirstDirSector;  // never the header
    }
    if (DirSector_ == d64::kEndOfDirectory || DirTrack_ != system) break;
    if (read_sectors[DirSector_]) break;
    read_sectors.set(DirSector_);

    const std::uint32_t sector_pos = header + DirSector_ * static_cast<std::uint32_t>(kSectorSize);
    if (!ImageFile_.ReadAt(sector_pos, SectorBuffer_.data(), kSectorSize)) {
      throw TImageError("the image " + FileName_ + " ends inside the directory");
    }
    for (std::size_t k = 0; k < d64::kSlotsPerSector; ++k) {
      const std::uint8_t* slot = SectorBuffer_.data() + k * d64::kSlotSize;
      if (slot[d64::kSlotTypeOfs] == 0) continue;
      TDirectoryItem item;
      item.Start = MakeTrackSector(slot[d64::kSlotStartTrackOfs], slot[d64::kSlotStartSectorOfs]);
      item.FileType = slot[d64::kSlotTypeOfs];
      item.Name = CleanName(UpToZero(slot + d64::kSlotNameOfs, d64::kSlotNameSize));
      std::copy_n(slot + d64::kSlotNameOfs, d64::kSlotNameSize, item.RawName.begin());
      // A partition has no chain: MarkPartitions() gives it its size.
      item.Partition = IsPartition(item);
      if (!item.Partition) {
        item.Size = ChainLength(item.Start);
        if (BadChain_) item.Name.insert(0, kBadFileMark);
      }
      item.Blocks = static_cast<std::uint16_t>(slot[d64::kSlotBlocksOfs] |
                                               slot[d64::kSlotBlocksOfs + 1] << 8);
      item.Slot = sector_pos + static_cast<std::uint32_t>(k * d64::kSlotSize);
      Items_.push_back(std::move(item));
    }
  }
}

bool TD64::IsPartition(const TDirectoryItem& item) const {
  return HasPartitions(*Format_, Classic_) && (item.FileType & kFileTypeMask) == kPartitionType;
}

TD64::TSectorRun TD64::PartitionRun(const TDirectoryItem& item) {
  const std::uint8_t track = TrackOf(item.Start);
  if (track == 0 || track > MaxTrack_) return {0, 0, true};
  // Only whole sectors of the format's tracks: an error table is no part of the disk.
  const std::uint32_t first = SectorIndex(track, SectorOf(item.Start));
  const std::uint32_t end =
      std::min<std::uint32_t>(static_cast<std::uint32_t>(ImageFile_.Size() / kSectorSize),
                              cbm::SectorsOfTracks(*Format_, MaxTrack_));
  const std::uint32_t held = first < end ? end - first : 0;
  const std::uint32_t count = std::min<std::uint32_t>(item.Blocks, held);
  return {first, count, count < item.Blocks};
}

void TD64::MarkPartitions() {
  // The partitions' areas as runs of sector indexes, in order of their first sector, to
  // find in one pass each one that shares a sector with another.
  struct TSpan {
    std::uint32_t begin;
    std::uint32_t end;
    std::size_t item;
  };
  std::vector<TSpan> spans;
  for (std::size_t i = 0; i < Items_.size(); ++i) {
    const TDirectoryItem& item = Items_[i];
    const std::uint8_t track = TrackOf(item.Start);
    if (!IsPartition(item) || item.Blocks == 0 || track == 0 || track > MaxTrack_) continue;
    const std::uint32_t begin = SectorIndex(track, SectorOf(item.Start));
    spans.push_back({begin, begin + item.Blocks, i});
  }
  std::sort(spans.begin(), spans.end(),
            [](const TSpan& a, const TSpan& b) { return a.begin < b.begin; });
  // A span meets an earlier one when one of those ends past its start, and a later one
  // when the next starts before its end.
  std::vector<bool> overlaps(Items_.size());
  std::uint32_t furthest_end = 0;
  for (std::size_t k = 0; k < spans.size(); ++k) {
    const bool meets_earlier = k > 0 && furthest_end > spans[k].begin;
    const bool meets_later = k + 1 < spans.size() && spans[k + 1].begin < spans[k].end;
    overlaps[spans[k].item] = meets_earlier || meets_later;
    furthest_end = std::max(furthest_end, spans[k].end);
  }

  for (std::size_t i = 0; i < Items_.size(); ++i) {
    TDirectoryItem& item = Items_[i];
    if (!IsPartition(item)) continue;
    item.Folder = !overlaps[i] && IsSubDirectory(item);
    if (item.Folder) continue;
    const TSectorRun run = PartitionRun(item);
    item.Size = run.count * kSectorSize;
    if (run.cut) item.Name.insert(0, kBadFileMark);
  }
}

bool TD64::IsSubDirectory(const TDirectoryItem& item) {
  // Whole tracks from a sector 0, three at the least.
  const std::uint8_t track = TrackOf(item.Start);
  const std::uint32_t per_track = static_cast<std::uint32_t>(cbm::SectorsOnTrack(*Format_, 1));
  if (SectorOf(item.Start) != 0 || item.Blocks % per_track != 0 ||
      item.Blocks < kLeastSubDirectoryTracks * per_track) {
    return false;
  }
  // Inside the directory's own tracks, and clear of its system track: a sub-directory is
  // always smaller than its parent, so nesting ends.
  const std::uint32_t last = track + item.Blocks / per_track - 1;
  if (track < Area_.FirstTrack || last > Area_.LastTrack) return false;
  if (Area_.SystemTrack >= track && Area_.SystemTrack <= last) return false;
  // Its own BAM on its first track: sectors 1 and 2 marked as a 1581 marks its BAM.
  const std::uint32_t header = SectorIndex(track, Format_->HeaderSector) * kSectorSize;
  if (!ImageFile_.Holds(header, (Format_->FirstDirSector + 1u) * kSectorSize)) return false;
  for (std::uint32_t bam = 1; bam <= 2; ++bam) {
    std::uint8_t marks[2] = {};
    ImageFile_.ReadAt(header + bam * kSectorSize + kBamVersionOfs, marks, sizeof marks);
    if (marks[0] != Format_->DosVersion || marks[1] != static_cast<std::uint8_t>(~marks[0])) {
      return false;
    }
  }
  return true;
}

bool TD64::EnterFolder(std::int32_t index) {
  EnsureLoaded();
  if (index < 0 || static_cast<std::size_t>(index) >= Items_.size()) return false;
  const TDirectoryItem& item = Items_[static_cast<std::size_t>(index)];
  if (!item.Folder) return false;
  const std::uint8_t track = TrackOf(item.Start);
  const auto tracks = static_cast<std::uint32_t>(item.Blocks) /
                      static_cast<std::uint32_t>(cbm::SectorsOnTrack(*Format_, 1));
  const TArea parent = Area_;
  Area_ = {track, track, static_cast<std::uint8_t>(track + tracks - 1)};
  FolderPath_.push_back(item.Name);
  try {
    ReadDirectory();
  } catch (const TImageError&) {
    // Back where it was: the parent's directory read once already, from the same bytes.
    Area_ = parent;
    FolderPath_.pop_back();
    ReadDirectory();
    throw;
  }
  return true;
}

std::vector<std::uint8_t> TD64::ExtractFile(const std::string& name) {
  EnsureLoaded();
  if (FirstOfName_.empty()) {
    FirstOfName_.reserve(Items_.size());
    for (std::size_t i = 0; i < Items_.size(); ++i) FirstOfName_.emplace(Items_[i].Name, i);
  }
  auto index = FirstOfName_.find(name);
  if (index == FirstOfName_.end()) return {};
  return ExtractAt(index->second);
}

std::vector<std::uint8_t> TD64::ExtractItem(std::int32_t index) {
  EnsureLoaded();
  assert(index >= 0 && static_cast<std::size_t>(index) < Items_.size());
  return ExtractAt(static_cast<std::size_t>(index));
}

TEntryBytes TD64::EntryBytes(std::int32_t index) {
  EnsureLoaded();
  assert(index >= 0 && static_cast<std::size_t>(index) < Items_.size());
  std::array<std::uint8_t, d64::kSlotSize> slot{};
  if (!ImageFile_.ReadAt(Items_[static_cast<std::size_t>(index)].Slot, slot.data(), slot.size())) {
    throw TImageError("the image " + FileName_ + " ends inside the directory");
  }
  TEntryBytes entry;
  std::size_t n = d64::kSlotNameSize;
  while (n > 0 && slot[d64::kSlotNameOfs + n - 1] == d64::kPadByte) --n;
  entry.name.assign(reinterpret_cast<const char*>(slot.data() + d64::kSlotNameOfs), n);
  entry.type = slot[d64::kSlotTypeOfs];
  entry.record_length = slot[d64::kSlotRecordLengthOfs];
  return entry;
}

template <typename Sink>
void TD64::ForEachChunk(const TDirectoryItem& item, Sink&& sink) {
  // The image is read once per object, so the walk meets exactly the sectors the listing
  // measured, and the measured length ends it: a chain that loops ends where it comes back
  // to a sector it has read, after exactly that many bytes. (Every sector that links on
  // holds 254 bytes, so the walk takes at most one step per 254 bytes.)
  const TChainPlaces places{TrackFirst_.data(), MaxTrack_, Positions_};
  std::uint32_t index = SectorIndex(TrackOf(item.Start), SectorOf(item.Start));
  std::size_t left = item.Size;
  while (left != 0) {
    const TChainStep step = StepAt(ImageFile_, places, index);
    const std::size_t take = std::min<std::size_t>(step.chunk, left);
    if (take != 0) sink(index * kSectorSize + static_cast<std::uint32_t>(d64::kDataOfs), take);
    left -= take;
    if (step.ends) break;
    index = step.next;
  }
  assert(left == 0);
}

std::vector<std::uint8_t> TD64::ExtractAt(std::size_t index) {
  const TDirectoryItem& found = Items_[index];
  LastFileSize_ = found.Size;
  std::vector<std::uint8_t> block(found.Size);
  if (found.Size == 0) return block;
  if (IsPartition(found)) {
    // The run of sectors the listing measured, held by the image.
    const TSectorRun run = PartitionRun(found);
    ImageFile_.ReadAt(run.first * kSectorSize, block.data(), block.size());
    return block;
  }
  std::size_t filled = 0;
  ForEachChunk(found, [&](std::uint32_t pos, std::size_t n) {
    ImageFile_.ReadAt(pos, block.data() + filled, n);
    filled += n;
  });
  return block;
}

bool TD64::ItemHolds(std::int32_t index, std::span<const std::uint8_t> bytes) {
  EnsureLoaded();
  assert(index >= 0 && static_cast<std::size_t>(index) < Items_.size());
  const TDirectoryItem& found = Items_[static_cast<std::size_t>(index)];
  if (found.Size != bytes.size()) return false;
  if (found.Size == 0) return true;
  if (IsPartition(found)) {
    const std::uint32_t last = LastFileSize_;
    const std::vector<std::uint8_t> block = ExtractAt(static_cast<std::size_t>(index));
    LastFileSize_ = last;
    return std::equal(block.begin(), block.end(), bytes.begin(), bytes.end());
  }
  bool same = true;
  std::size_t at = 0;
  ForEachChunk(found, [&](std::uint32_t pos, std::size_t n) {
    same = same && ImageFile_.Equals(pos, bytes.data() + at, n);
    at += n;
  });
  return same;
}

bool TD64::ItemPieces(std::int32_t index, std::vector<std::span<const std::uint8_t>>& pieces) {
  EnsureLoaded();
  assert(index >= 0 && static_cast<std::size_t>(index) < Items_.size());
  const TDirectoryItem& found = Items_[static_cast<std::size_t>(index)];
  if (IsPartition(found)) return false;
  if (found.Size == 0) return true;
  ForEachChunk(
      found, [&](std::uint32_t pos, std::size_t n) { pieces.push_back(ImageFile_.Span(pos, n)); });
  return true;
}

std::string TD64::GetDosType() {
  EnsureLoaded();
  std::uint8_t field[d64::kHeaderDosTypeSize] = {};
  const std::uint32_t header = SectorIndex(Format_->DirTrack, Format_->HeaderSector) * kSectorSize;
  if (!ImageFile_.ReadAt(header + Format_->HeaderDosTypeOfs, field, sizeof field)) return {};
  return CleanName(UpToZero(field, sizeof field));
}

std::optional<cbm::TBamRun> TD64::ExtendedBamRun() {
  // Only an image that holds tracks 36-40 has them to count.
  if (ImageFile_.Size() < cbm::SectorsOfTracks(cbm::kD64, kExtendedLastTrack) * kSectorSize) {
    return std::nullopt;
  }
  std::array<std::uint8_t, kSectorSize> header{};
  if (!ImageFile_.ReadAt(SectorIndex(Format_->DirTrack, 0) * kSectorSize, header.data(),
                         header.size())) {
    return std::nullopt;
  }
  // A run's entries are plausible when each holds at most a track's sectors, as many as its
  // bitmap's bits, and no bit beyond sector 16; all zeros (tracks full) are plausible too.
  auto plausible = [&](const cbm::TBamRun& run, bool& zero) {
    zero = true;
    for (int t = run.FirstTrack; t <= run.LastTrack; ++t) {
      const std::size_t i = static_cast<std::size_t>(t - run.FirstTrack);
      const std::uint8_t count = header[run.CountOfs + i * run.CountStride];
      const std::uint8_t* map = header.data() + run.MapOfs + i * run.MapStride;
      const std::uint32_t bits = map[0] | static_cast<std::uint32_t>(map[1]) << 8 |
                                 static_cast<std::uint32_t>(map[2]) << 16;
      const int sectors = cbm::SectorsOnTrack(cbm::kD64, t);
      if (count > sectors || bits >> sectors != 0 || std::popcount(bits) != count) return false;
      zero = zero && count == 0 && bits == 0;
    }
    return true;
  };
  bool speed_zero = true;
  bool dolphin_zero = true;
  const bool speed = plausible(cbm::kSpeedDosRun, speed_zero) && !speed_zero;
  // GEOS's signature lies over DolphinDOS's entries and can pass for one.
  const bool geos = std::memcmp(header.data() + cbm::kGeosSignatureOfs, cbm::kGeosSignature,
                                sizeof cbm::kGeosSignature - 1) == 0;
  const bool dolphin = !geos && plausible(cbm::kDolphinDosRun, dolphin_zero) && !dolphin_zero;
  // Both at once cannot be told apart: neither is counted.
  if (speed == dolphin) return std::nullopt;
  return speed ? cbm::kSpeedDosRun : cbm::kDolphinDosRun;
}

std::optional<std::uint32_t> TD64::BlocksFree() {
  EnsureLoaded();
  std::array<cbm::TBamRun, 3> runs{};
  std::size_t run_count = Format_->BamRunCount;
  std::copy_n(Format_->BamRuns.begin(), run_count, runs.begin());
  if (!Classic_ && Format_->Zones == cbm::TZones::k1541) {
    if (const std::optional<cbm::TBamRun> extended = ExtendedBamRun())
      runs[run_count++] = *extended;
  }
  std::uint32_t free = 0;
  for (std::size_t r = 0; r < run_count; ++r) {
    const cbm::TBamRun& run = runs[r];
    const int first = std::max<int>(run.FirstTrack, Area_.FirstTrack);
    const int last = std::min<int>(run.LastTrack, Area_.LastTrack);
    const std::uint8_t count_track = run.CountTrack == 0 ? Area_.SystemTrack : run.CountTrack;
    const std::uint32_t counts =
        SectorIndex(count_track, run.CountSector) * kSectorSize + run.CountOfs;
    for (int track = first; track <= last; ++track) {
      if (track == Area_.SystemTrack || track == Format_->UncountedTrack) continue;
      std::uint8_t count = 0;
      const std::uint32_t pos =
          counts + static_cast<std::uint32_t>(track - run.FirstTrack) * run.CountStride;
      if (!ImageFile_.ReadAt(pos, &count, 1)) return std::nullopt;
      if (count > cbm::SectorsOnTrack(*Format_, track)) return std::nullopt;
      free += count;
    }
  }
  return free;
}

std::string TD64::FormatText() {
  int tracks = Format_->Tracks;
  if (Format_->Zones == cbm::TZones::k1541) {
    // A D64 of any size: the whole tracks it holds.
    const std::size_t size = ImageFile_.Size();
    tracks = 0;
    while (tracks < Format_->MaxTrack &&
           std::size_t{cbm::SectorsOfTracks(*Format_, tracks + 1)} * kSectorSize <= size) {
      ++tracks;
    }
  }
  return std::string(Format_->Name) + ", " + std::to_string(tracks) + " tracks";
}

std::uint64_t TD64::ModificationTime() { return ImageFile_.ModificationTime(); }

std::string TD64::HostFileStem(const std::string& name) {
  std::string result;
  result.reserve(name.size() + 5);
  for (char c : name) result.push_back(IsKeptInHostName(static_cast<unsigned char>(c)) ? c : '_');
  while (!result.empty() && result.back() == ' ') result.pop_back();
  return result;
}

std::string TD64::HostFileName(const std::string& name) {
  std::string result = HostFileStem(name);
  // Only the end counts: a name that holds ".PRG" before another extension ("SETUP.PRG.BAT")
  // would otherwise keep that extension, and Windows drops a final dot ("X.PRG.").
  if (!result.ends_with(".PRG") && !result.ends_with(".prg")) result += ".prg";
  if (IsDeviceName(result)) result.insert(result.begin(), '_');
  return result;
}

std::string TD64::HostFolderName(const std::string& name) {
  std::string result;
  result.reserve(name.size() + 1);
  for (char c : name) result.push_back(IsKeptInHostName(static_cast<unsigned char>(c)) ? c : '_');
  while (!result.empty() && result.back() == ' ') result.pop_back();
  // Windows drops a final dot, and "." and ".." name no new folder anywhere.
  for (auto dot = result.rbegin(); dot != result.rend() && *dot == '.'; ++dot) *dot = '_';
  if (result.empty()) result.push_back('_');
  if (IsDeviceName(result)) result.insert(result.begin(), '_');
  return result;
}

}  // namespace tolvan
