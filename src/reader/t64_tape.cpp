// t64_tape: the tape archive's header, its entries and the files' bytes.
#include "t64_tape.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <limits>
#include <optional>
#include <string_view>
#include <utility>

#include "file_layer.h"
#include "t64_format.h"

namespace tolvan {

namespace {

// A tape holds at most 65,535 files of at most 64 KiB, but real ones hold a few dozen:
// kMaxTapeRead is far beyond any of them, and bounds what a hostile file costs.
constexpr std::size_t kMaxTapeSize = kMaxTapeRead;
// The first piece read: most tapes fit, and a larger one is read in doubling pieces.
constexpr std::size_t kFirstRead = std::size_t{256} << 10;

constexpr std::uint8_t kPrg = 0x82;
// A block of a disk holds 254 data bytes; the panel lists a file's blocks as on a disk.
constexpr std::uint32_t kBlockDataSize = 254;

// Little-endian fields; the caller makes sure the bytes are there.
std::uint16_t Word(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }
std::uint32_t Long(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// A name field up to its first zero byte, cleaned as a disk's names are.
std::string NameOf(const std::uint8_t* field, std::size_t n) {
  const std::uint8_t* end = std::find(field, field + n, 0);
  return CleanName(std::string_view(reinterpret_cast<const char*>(field),
                                    static_cast<std::size_t>(end - field)));
}

// The CBM file type byte where it names one (DEL, SEQ, PRG, USR, REL); converters also wrote
// 0x00, 0x01, 0x44 and others, which every tape loader takes as a program.
std::uint8_t FileTypeOf(std::uint8_t byte) { return byte >= 0x80 && byte <= 0x84 ? byte : kPrg; }

// The data length that the addresses give: end - start, with an end of 0 for a file that
// runs up to the top of memory. Nothing for an end below the start.
std::optional<std::uint32_t> ClaimedLength(std::uint16_t start, std::uint16_t end) {
  if (end >= start) return std::uint32_t{end} - start;
  if (end == 0) return 0x10000u - start;
  return std::nullopt;
}

class TTape final : public TDiskImage {
 public:
  explicit TTape(const std::string& path) : path_(path), file_(TFile::OpenForReading(path)) {}
  explicit TTape(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {
    if (bytes_.size() > kMaxTapeSize) bytes_.resize(kMaxTapeSize);
  }

  const std::vector<TDirectoryItem>& Items() override {
    EnsureRead();
    return items_;
  }
  const std::string& DiskName() override {
    EnsureRead();
    return name_;
  }
  const std::string& DiskId() override {
    EnsureRead();
    return id_;
  }
  TDirectoryHeader ListingHeader() override {
    EnsureRead();
    TDirectoryHeader header;
    header.HasId = false;
    std::copy_n(bytes_.data() + t64::kTapeNameOfs, header.Name.size(), header.Name.begin());
    return header;
  }
  std::string GetDosType() override {
    EnsureRead();
    return {};
  }
  std::optional<std::uint32_t> BlocksFree() override {
    EnsureRead();
    return std::nullopt;
  }
  std::vector<std::uint8_t> ExtractItem(std::int32_t index) override;
  std::uint64_t ModificationTime() override {
    LoadBytes();
    return modified_;
  }
  std::optional<TReadStamp> ReadStamp() override {
    LoadBytes();
    return stamp_;
  }
  std::string FormatText() override { return "T64 tape"; }
  bool EnterFolder(std::int32_t /*index*/) override { return false; }

 private:
  // Where a listed file's bytes lie in the archive, and its load address.
  struct TData {
    std::uint32_t offset = 0;
    std::uint32_t length = 0;
    std::uint16_t start = 0;
  };
  // One used directory entry as the archive gives it.
  struct TEntry {
    std::uint16_t start = 0;
    std::uint16_t end = 0;
    std::uint32_t offset = 0;
    std::uint8_t file_type = 0;
    std::string name;
    std::array<std::uint8_t, 16> raw_name{};
  };

  void EnsureRead() {
    if (!read_) ReadDirectory();
  }
  void LoadBytes();
  void ReadDirectory();
  std::vector<TEntry> ReadEntries();
  std::string Subject() const {
    return path_.empty() ? std::string("the tape held in memory") : "the file " + path_;
  }

  std::string path_;
  std::optional<TFile> file_;  // until LoadBytes() has read it
  std::vector<std::uint8_t> bytes_;
  std::uint64_t modified_ = 0;
  std::optional<TReadStamp> stamp_;
  bool read_ = false;
  std::string name_;
  const std::string id_;
  std::vector<TDirectoryItem> items_;
  std::vector<TData> data_;  // beside items_
};

void TTape::LoadBytes() {
  if (!file_) return;
  // From the same open file as the bytes, as a disk's listing takes them.
  stamp_ = file_->StampNow();
  modified_ = stamp_ ? stamp_->file.modified : 0;
  file_->Seek(0);
  bytes_.clear();
  std::size_t have = 0;
  for (std::size_t want = kFirstRead;; want = std::min(2 * want, kMaxTapeSize)) {
    bytes_.resize(want);
    have += file_->ReadUpTo(bytes_.data() + have, want - have);
    if (have < want || want == kMaxTapeSize) break;
  }
  bytes_.resize(have);
  file_->Close();
  file_.reset();
}

std::vector<TTape::TEntry> TTape::ReadEntries() {
  const std::size_t size = bytes_.size();
  const std::uint8_t* archive = bytes_.data();
  const std::uint16_t slots = Word(archive + t64::kSlotCountOfs);
  const std::uint16_t used = Word(archive + t64::kUsedCountOfs);
  // The slots the archive's bytes hold, whatever the header claims; a slot count of 0 says
  // nothing, and then the count field's most is taken. No slot lies in a file's data: the
  // directory ends where the data of an entry read so far starts (an offset back into the
  // header or the slots read is no directory's end, only a wrong offset).
  const std::size_t fitting = (size - t64::kHeaderSize) / t64::kEntrySize;
  const std::size_t last = std::min<std::size_t>(
      slots != 0 ? slots : std::numeric_limits<std::uint16_t>::max(), fitting);
  // Free slots are skipped, as C64S shows them; a used count of 0 or beyond the slots is
  // no count, and then every slot that holds an entry is read.
  const std::size_t wanted = used != 0 && used <= slots ? used : last;
  std::size_t first_data = size;
  std::vector<TEntry> entries;
  entries.reserve(std::min(wanted, last));
  for (std::size_t k = 0; k < last && entries.size() < wanted; ++k) {
    const std::size_t pos = t64::kHeaderSize + k * t64::kEntrySize;
    if (pos + t64::kEntrySize > first_data) break;
    const std::uint8_t* slot = archive + pos;
    if (slot[t64::kEntryTypeOfs] == 0) continue;
    // Any other entry type (snapshots, tape blocks) is listed as a file too: its bytes are
    // there to copy, and a PRG of them loses nothing.
    TEntry entry;
    entry.start = Word(slot + t64::kEntryStartOfs);
    entry.end = Word(slot + t64::kEntryEndOfs);
    entry.offset = Long(slot + t64::kEntryDataOfs);
    entry.file_type = FileTypeOf(slot[t64::kEntryFileTypeOfs]);
    entry.name = NameOf(slot + t64::kEntryNameOfs, t64::kEntryNameSize);
    std::copy_n(slot + t64::kEntryNameOfs, entry.raw_name.size(), entry.raw_name.begin());
    if (entry.offset >= pos + t64::kEntrySize) {
      first_data = std::min<std::size_t>(first_data, entry.offset);
    }
    entries.push_back(std::move(entry));
  }
  return entries;
}

void TTape::ReadDirectory() {
  LoadBytes();
  items_.clear();
  data_.clear();
  const std::size_t size = bytes_.size();
  constexpr std::size_t kPrefix = sizeof t64::kSignaturePrefix - 1;
  if (size < kPrefix || std::memcmp(bytes_.data(), t64::kSignaturePrefix, kPrefix) != 0) {
    throw TImageError(Subject() + " is not a T64 tape archive");
  }
  if (size < t64::kHeaderSize) throw TImageError(Subject() + " ends inside its T64 header");
  name_ = NameOf(bytes_.data() + t64::kTapeNameOfs, t64::kTapeNameSize);

  std::vector<TEntry> entries = ReadEntries();
  // The addresses are not to be trusted (CONV64 wrote one end address for every file): a
  // file ends at the latest where the next file's data starts, or at the archive's end.
  // The next greater offset of each entry comes from one sort by offset (entries sharing an
  // offset share it), in O(n log n) for any number of slots.
  std::vector<std::pair<std::uint32_t, std::uint32_t>> by_offset;  // offset, entry
  by_offset.reserve(entries.size());
  for (std::size_t i = 0; i < entries.size(); ++i) {
    by_offset.emplace_back(entries[i].offset, static_cast<std::uint32_t>(i));
  }
  std::sort(by_offset.begin(), by_offset.end());
  std::vector<std::uint64_t> nexts(entries.size());
  std::uint64_t following = std::numeric_limits<std::uint64_t>::max();
  for (std::size_t i = by_offset.size(); i-- > 0;) {
    nexts[by_offset[i].second] = following;
    if (i == 0 || by_offset[i - 1].first != by_offset[i].first) following = by_offset[i].first;
  }

  items_.reserve(entries.size());
  data_.reserve(entries.size());
  for (std::size_t i = 0; i < entries.size(); ++i) {
    TEntry& e = entries[i];
    const std::uint64_t next = nexts[i];
    const std::uint64_t limit = std::min<std::uint64_t>(next, size);
    const auto room = static_cast<std::uint32_t>(e.offset < limit ? limit - e.offset : 0);
    const std::optional<std::uint32_t> claim = ClaimedLength(e.start, e.end);
    std::uint32_t length = claim.value_or(0);
    // Cut short, and marked so: data that starts past the archive's end, or that the end
    // cuts off where no other file follows. An end address of CONV64's that runs past it
    // is no cut: that end says nothing of the file's length.
    bool cut = false;
    if (!claim || *claim > room) {
      length = room;
      cut = e.offset > size || (claim && size < next && e.end != t64::kConv64End);
    }
    TDirectoryItem item;
    item.Name = std::move(e.name);
    item.RawName = e.raw_name;
    if (cut) item.Name.insert(0, kBadFileMark);
    item.Size = static_cast<std::uint32_t>(t64::kLoadAddressSize) + length;
    item.FileType = e.file_type;
    item.Blocks = static_cast<std::uint16_t>(
        std::min<std::uint32_t>((item.Size + kBlockDataSize - 1) / kBlockDataSize,
                                std::numeric_limits<std::uint16_t>::max()));
    items_.push_back(std::move(item));
    data_.push_back({e.offset, length, e.start});
  }
  read_ = true;
}

std::vector<std::uint8_t> TTape::ExtractItem(std::int32_t index) {
  EnsureRead();
  assert(index >= 0 && static_cast<std::size_t>(index) < data_.size());
  const TData& d = data_[static_cast<std::size_t>(index)];
  std::vector<std::uint8_t> contents(t64::kLoadAddressSize + d.length);
  contents[0] = static_cast<std::uint8_t>(d.start & 0xFF);
  contents[1] = static_cast<std::uint8_t>(d.start >> 8);
  // A length of 0 may come with an offset past the end.
  if (d.length != 0) {
    std::memcpy(contents.data() + t64::kLoadAddressSize, bytes_.data() + d.offset, d.length);
  }
  return contents;
}

}  // namespace

std::unique_ptr<TDiskImage> OpenTapeImage(const std::string& path) {
  return std::make_unique<TTape>(path);
}

std::unique_ptr<TDiskImage> OpenTapeImage(std::vector<std::uint8_t> bytes) {
  return std::make_unique<TTape>(std::move(bytes));
}

}  // namespace tolvan
