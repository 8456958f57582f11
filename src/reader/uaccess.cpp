// uaccess: header, directory, chains and file contents of a D64 image.
#include "uaccess.h"

#include <algorithm>
#include <cassert>
#include <cctype>
#include <utility>

namespace tolvan {

namespace {

using d64::kSectorSize;

// Every track 0..40, sector 0..255 position, counted in sectors.
constexpr std::size_t kSectorPositions = d64::kReachableSize / kSectorSize;

constexpr std::uint32_t SectorPosition(std::uint8_t track, std::uint8_t sector) {
  return TrackOffsets[track] + static_cast<std::uint32_t>(sector) * kSectorSize;
}

// The sector position of a track and sector, counted in sectors from the image's start.
constexpr std::uint32_t SectorIndex(std::uint8_t track, std::uint8_t sector) {
  return SectorPosition(track, sector) / kSectorSize;
}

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
// gives nothing and breaks the chain; a link to track 0 ends it; one to a track above 40
// breaks it after this sector's bytes.
TChainStep StepAt(TImageBytes& bytes, std::uint32_t index) {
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
  if (next_track > d64::kMaxTrack) return {chunk, true, true, 0};
  return {chunk, false, false, SectorIndex(next_track, next_sector)};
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
const TChainFact& MeasureChain(TImageBytes& bytes, std::vector<TChainFact>& facts,
                               std::uint32_t index) {
  using TState = TChainFact::TState;
  if (facts.empty()) facts.resize(kSectorPositions);
  // Step on until a sector already known or already on this walk, leaving on each new
  // sector its own bytes and its successor.
  std::uint32_t at = index;
  while (facts[at].state == TState::kUnknown) {
    TChainFact& fact = facts[at];
    const TChainStep step = StepAt(bytes, at);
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

}  // namespace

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

TD64::TD64(const std::string& path) : FileName_(path), ImageFile_(path) {}

TD64::TD64(std::vector<std::uint8_t> image) : ImageFile_(std::move(image)) {}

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

template <typename Sink>
std::uint32_t TD64::WalkChain(TTrackSector start, Sink&& sink) {
  BadChain_ = false;
  if (start == 0) return 0;
  if (TrackOf(start) > d64::kMaxTrack) {
    BadChain_ = true;
    return 0;
  }
  // A chain that comes back to a sector it has read would repeat itself for ever: it ends
  // there, marked bad.
  std::bitset<kSectorPositions> seen;
  std::uint32_t index = SectorIndex(TrackOf(start), SectorOf(start));
  std::uint32_t total = 0;
  for (;;) {
    if (seen[index]) {
      BadChain_ = true;
      break;
    }
    seen.set(index);
    const TChainStep step = StepAt(ImageFile_, index);
    if (step.chunk != 0) sink(index * kSectorSize + d64::kDataOfs, step.chunk);
    total += step.chunk;
    if (step.ends) {
      BadChain_ = step.bad;
      break;
    }
    index = step.next;
  }
  return total;
}

std::uint32_t TD64::ChainLength(TTrackSector start) {
  BadChain_ = false;
  if (start == 0) return 0;
  if (TrackOf(start) > d64::kMaxTrack) {
    BadChain_ = true;
    return 0;
  }
  const TChainFact& fact =
      MeasureChain(ImageFile_, ChainFacts_, SectorIndex(TrackOf(start), SectorOf(start)));
  BadChain_ = fact.bad;
  return fact.length;
}

void TD64::ReadHeaderField(std::uint32_t pos, std::size_t n, const char* what) {
  if (!ImageFile_.ReadAt(pos, HeaderBuffer_.data(), n)) {
    throw TImageError("the image " + FileName_ + " ends inside the " + what);
  }
}

void TD64::ReadDirectory() {
  Items_.clear();
  FirstOfName_.clear();
  DirTrack_ = d64::kDirTrack;
  DirSector_ = 0;
  const std::uint32_t header = TrackOffsets[d64::kDirTrack];

  ReadHeaderField(header + d64::kHeaderDiskNameOfs, d64::kHeaderDiskNameSize, "disk name");
  DiskName_ = CleanName(UpToZero(HeaderBuffer_.data(), d64::kHeaderDiskNameSize));
  HeaderBuffer_.fill(0);
  ReadHeaderField(header + d64::kHeaderDiskIdOfs, d64::kHeaderDiskIdSize, "disk ID");
  DiskId_ = CleanName(UpToZero(HeaderBuffer_.data(), d64::kHeaderDiskIdSize));

  // Each track 18 sector is read at most once, so a directory that links back into itself
  // ends there with the entries read so far.
  std::bitset<256> read_sectors;
  while (DirSector_ != d64::kEndOfDirectory && DirTrack_ == d64::kDirTrack) {
    const std::uint32_t link_pos = header + DirSector_ * static_cast<std::uint32_t>(kSectorSize);
    if (!ImageFile_.ReadAt(link_pos + d64::kLinkTrackOfs, &DirTrack_, 1) ||
        !ImageFile_.ReadAt(link_pos + d64::kLinkSectorOfs, &DirSector_, 1)) {
      throw TImageError("the image " + FileName_ + " ends inside the directory");
    }
    if (DirTrack_ == d64::kDirTrack && DirSector_ == 0) DirSector_ = 1;  // never the header
    if (DirSector_ == d64::kEndOfDirectory || DirTrack_ != d64::kDirTrack) break;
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
      item.Size = ChainLength(item.Start);
      item.Name = CleanName(UpToZero(slot + d64::kSlotNameOfs, d64::kSlotNameSize));
      if (BadChain_) item.Name.insert(0, kBadFileMark);
      item.FileType = slot[d64::kSlotTypeOfs];
      item.Blocks = static_cast<std::uint16_t>(slot[d64::kSlotBlocksOfs] |
                                               slot[d64::kSlotBlocksOfs + 1] << 8);
      Items_.push_back(std::move(item));
    }
  }
  Loaded_ = true;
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

std::vector<std::uint8_t> TD64::ExtractAt(std::size_t index) {
  const TDirectoryItem& found = Items_[index];
  LastFileSize_ = found.Size;
  std::vector<std::uint8_t> block(found.Size);
  if (found.Size == 0) return block;
  // The image is read once per object, so the walk meets exactly the bytes it measured.
  std::size_t filled = 0;
  WalkChain(found.Start, [&](std::uint32_t pos, std::size_t n) {
    const std::size_t take = std::min(n, block.size() - filled);
    ImageFile_.ReadAt(pos, block.data() + filled, take);
    filled += take;
  });
  assert(filled == found.Size);
  return block;
}

std::string TD64::GetDosType() {
  EnsureLoaded();
  std::uint8_t field[d64::kHeaderDosTypeSize] = {};
  if (!ImageFile_.ReadAt(TrackOffsets[d64::kDirTrack] + d64::kHeaderDosTypeOfs, field,
                         sizeof field)) {
    return {};
  }
  return CleanName(UpToZero(field, sizeof field));
}

std::optional<std::uint32_t> TD64::BlocksFree() {
  EnsureLoaded();
  std::uint32_t free = 0;
  for (int track = 1; track <= d64::kBamTracks; ++track) {
    if (track == d64::kDirTrack) continue;
    std::uint8_t count = 0;
    const std::uint32_t pos =
        TrackOffsets[d64::kDirTrack] +
        static_cast<std::uint32_t>(d64::kBamOfs +
                                   static_cast<std::size_t>(track - 1) * d64::kBamEntrySize);
    if (!ImageFile_.ReadAt(pos, &count, 1)) return std::nullopt;
    if (count > d64::SectorsOnTrack(track)) return std::nullopt;
    free += count;
  }
  return free;
}

std::uint64_t TD64::ModificationTime() { return ImageFile_.ModificationTime(); }

std::string TD64::HostFileName(const std::string& name) {
  std::string result;
  result.reserve(name.size() + 5);
  for (char c : name) result.push_back(IsKeptInHostName(static_cast<unsigned char>(c)) ? c : '_');
  while (!result.empty() && result.back() == ' ') result.pop_back();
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
  if (result.empty()) result = "_";
  if (IsDeviceName(result)) result.insert(result.begin(), '_');
  return result;
}

}  // namespace tolvan
