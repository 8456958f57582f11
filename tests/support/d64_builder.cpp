// The test image builder.
#include "d64_builder.h"

#include <algorithm>
#include <bit>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

namespace tolvan::testing {

namespace fs = std::filesystem;

TBytes BytesOf(const std::string& text) { return TBytes(text.begin(), text.end()); }

// Text longer than width is cut to it, as resize works both ways.
TBytes Padded(const std::string& text, std::size_t width) {
  TBytes bytes = BytesOf(text);
  bytes.resize(width, d64::kPadByte);
  return bytes;
}

// Each run of 254 bytes, one sector's data, starts one lower than the run before, so sectors read
// in the wrong order show up. With seed 1, byte 0 is 31 and byte 254 is (1778 + 13 + 31) & 0xFF =
// 30.
TBytes Pattern(std::size_t n, std::uint8_t seed) {
  TBytes bytes(n);
  for (std::size_t i = 0; i < n; ++i) {
    bytes[i] = static_cast<std::uint8_t>((i * 7 + i / 254 * 13 + seed * 31) & 0xFF);
  }
  return bytes;
}

// The image grows with zero bytes when the range ends past it. Growing may move the buffer, so a
// pointer from here holds only until the next call that grows the image.
std::uint8_t* BytesAt(TBytes& image, std::size_t pos, std::size_t n) {
  if (pos + n > image.size()) image.resize(pos + n);
  return image.data() + pos;
}

// Bytes outside these fields stay as they were. That matters in a sector's first slot, whose first
// two bytes are the sector's link. The name is copied at its own length, so it must not exceed the
// field's 16 bytes.
void FillSlot(std::uint8_t* slot, std::uint8_t type, TSectorRef start, const TBytes& name16,
              std::uint16_t blocks) {
  slot[d64::kSlotTypeOfs] = type;
  slot[d64::kSlotStartTrackOfs] = static_cast<std::uint8_t>(start.first);
  slot[d64::kSlotStartSectorOfs] = static_cast<std::uint8_t>(start.second);
  std::copy(name16.begin(), name16.end(), slot + d64::kSlotNameOfs);
  slot[d64::kSlotBlocksOfs] = static_cast<std::uint8_t>(blocks & 0xFF);
  // Low byte first: 300 blocks are stored as 0x2C, 0x01.
  slot[d64::kSlotBlocksOfs + 1] = static_cast<std::uint8_t>(blocks >> 8);
}

// Data that does not fit in the listed sectors is dropped, and sectors beyond the data's end are
// still linked but get no bytes. 600 bytes over three sectors go in as 254, 254 and 92.
void WriteChainThrough(const std::function<std::uint8_t*(int track, int sector)>& sector,
                       const std::vector<TSectorRef>& sectors, const TBytes& data) {
  std::size_t at = 0;
  for (std::size_t i = 0; i < sectors.size(); ++i) {
    // Fetched anew for each sector and used up before the next call, since that call may move the
    // image.
    std::uint8_t* s = sector(sectors[i].first, sectors[i].second);
    const std::size_t n = std::min<std::size_t>(254, data.size() - std::min(at, data.size()));
    if (i + 1 < sectors.size()) {
      s[0] = static_cast<std::uint8_t>(sectors[i + 1].first);
      s[1] = static_cast<std::uint8_t>(sectors[i + 1].second);
    } else {
      s[0] = 0;
      // The last sector's second byte is the index of its last used byte: 92 data bytes fill 2 to
      // 93, so it holds 93.
      s[1] = static_cast<std::uint8_t>(n + 1);
    }
    std::copy(data.begin() + static_cast<std::ptrdiff_t>(at),
              data.begin() + static_cast<std::ptrdiff_t>(at + n), s + d64::kDataOfs);
    at += n;
  }
}

// Any track count but 40 gets the 35-track size. The BAM stays zero until WriteFreshBam or
// SetBamEntry fills it.
TImageBuilder::TImageBuilder(int tracks, const std::string& disk_name, const std::string& disk_id)
    : tracks_(tracks), image_(tracks == 40 ? d64::kImageSize40 : d64::kImageSize35) {
  SetLink(18, 0, 18, 1);
  SetLink(18, 1, 0, d64::kEndOfDirectory);
  SetDiskNameField(Padded(disk_name, d64::kHeaderDiskNameSize));
  SetDiskIdField(Padded(disk_id, d64::kHeaderDiskIdSize));
}

// A track outside the table throws, but the sector is not checked against its track: 1/21 is the
// same position as 2/0.
std::uint32_t TImageBuilder::Position(int track, int sector) {
  static constexpr auto kOffsets = d64::MakeTrackOffsets();
  return kOffsets.at(static_cast<std::size_t>(track)) +
         static_cast<std::uint32_t>(sector) * d64::kSectorSize;
}

std::uint8_t* TImageBuilder::Sector(int track, int sector) {
  return BytesAt(image_, Position(track, sector), d64::kSectorSize);
}

void TImageBuilder::SetByte(std::uint32_t pos, std::uint8_t value) {
  *BytesAt(image_, pos, 1) = value;
}

void TImageBuilder::SetLink(int track, int sector, std::uint8_t next_track,
                            std::uint8_t next_sector) {
  std::uint8_t* s = Sector(track, sector);
  s[d64::kLinkTrackOfs] = next_track;
  s[d64::kLinkSectorOfs] = next_sector;
}

void TImageBuilder::SetDiskNameField(const TBytes& bytes18) {
  std::copy(bytes18.begin(), bytes18.end(), Sector(18, 0) + d64::kHeaderDiskNameOfs);
}

void TImageBuilder::SetDiskIdField(const TBytes& bytes2) {
  std::copy(bytes2.begin(), bytes2.end(), Sector(18, 0) + d64::kHeaderDiskIdOfs);
}

// The count is stored as given and not checked against the bits. Bit 0 of free_bits is sector 0
// and lands in the lowest bit of the first map byte.
void TImageBuilder::SetBamEntry(int track, std::uint8_t free_count, std::uint32_t free_bits) {
  std::uint8_t* entry =
      Sector(18, 0) + d64::kBamOfs + static_cast<std::size_t>(track - 1) * d64::kBamEntrySize;
  entry[0] = free_count;
  for (int i = 0; i < 3; ++i) entry[1 + i] = static_cast<std::uint8_t>(free_bits >> (8 * i));
}

// Files already added are not considered: their sectors are marked free too. The result leaves out
// track 18, though its entry still counts its free sectors.
int TImageBuilder::WriteFreshBam() {
  int listed = 0;
  for (int track = 1; track <= d64::kBamTracks; ++track) {
    const int sectors = d64::SectorsOnTrack(track);
    // A track of 21 sectors gives 0x1FFFFF, one set bit for each free sector.
    std::uint32_t bits = (1u << sectors) - 1;
    if (track == 18) bits &= ~0x3u;  // the header and the first directory sector
    const int free = std::popcount(bits);
    SetBamEntry(track, static_cast<std::uint8_t>(free), bits);
    if (track != 18) listed += free;
  }
  return listed;
}

void TImageBuilder::SetSlot(int dir_sector, int k, std::uint8_t type, TSectorRef start,
                            const TBytes& name16, std::uint16_t blocks) {
  FillSlot(Sector(18, dir_sector) + static_cast<std::size_t>(k) * d64::kSlotSize, type, start,
           name16, blocks);
}

void TImageBuilder::WriteChain(const std::vector<TSectorRef>& sectors, const TBytes& data) {
  WriteChainThrough([this](int track, int sector) { return Sector(track, sector); }, sectors, data);
}

// Hands out sectors in ascending order from a cursor that never goes back, passing over the
// directory track. It knows nothing of sectors written directly through WriteChain or Sector.
std::vector<TSectorRef> TImageBuilder::Allocate(std::size_t n) {
  std::vector<TSectorRef> sectors;
  while (sectors.size() < n) {
    // Tested only while sectors are still wanted, so a file may take the very last one.
    if (next_track_ > tracks_) throw std::length_error("test image is full");
    if (next_track_ != d64::kDirTrack) sectors.emplace_back(next_track_, next_sector_);
    if (++next_sector_ == d64::SectorsOnTrack(next_track_)) {
      next_sector_ = 0;
      ++next_track_;
    }
  }
  return sectors;
}

TSectorRef TImageBuilder::AddFile(const TBytes& name16, const TBytes& data, std::uint8_t type) {
  // Rounds up: 254 bytes take one sector, 255 take two. Empty data still takes one, as the entry
  // needs a start sector.
  std::vector<TSectorRef> sectors = Allocate(std::max<std::size_t>(1, (data.size() + 253) / 254));
  WriteChain(sectors, data);
  AddEntry(name16, sectors.front(), type, static_cast<std::uint16_t>(sectors.size()));
  return sectors.front();
}

void TImageBuilder::AddEntry(const TBytes& name16, TSectorRef start, std::uint8_t type,
                             std::uint16_t blocks) {
  if (used_slots_ == static_cast<int>(d64::kSlotsPerSector)) {
    // The drive's own order: every third sector of track 18.
    static constexpr int kOrder[] = {1, 4, 7, 10, 13, 16, 2, 5, 8, 11, 14, 17, 3, 6, 9, 12, 15, 18};
    // The number of sectors in use is also the index of the next one in kOrder, so the second
    // directory sector is 4.
    if (dir_sectors_.size() == std::size(kOrder)) throw std::length_error("directory is full");
    int next = kOrder[dir_sectors_.size()];
    // The old last sector's end mark is replaced by a link, and the new sector takes over the
    // mark.
    SetLink(18, dir_sectors_.back(), 18, static_cast<std::uint8_t>(next));
    SetLink(18, next, 0, d64::kEndOfDirectory);
    dir_sectors_.push_back(next);
    used_slots_ = 0;
  }
  SetSlot(dir_sectors_.back(), used_slots_++, type, start, name16, blocks);
}

void TImageBuilder::WriteTo(const std::string& path) const { WriteHostFile(path, image_); }

TScratchDir::TScratchDir() {
  std::random_device rd;
  for (;;) {
    fs::path p = fs::temp_directory_path() / ("tolvan-test-" + std::to_string(rd()));
    // False means the folder already exists, so another number is tried; other failures throw.
    if (fs::create_directory(p)) {
      path_ = p.string();
      return;
    }
  }
}

TScratchDir::~TScratchDir() {
  std::error_code ec;
  // A folder left without write permission could not be emptied. Errors go to ec, because a
  // destructor must not throw.
  fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
  fs::remove_all(path_, ec);
}

std::string TScratchDir::File(const std::string& name) const {
  return (fs::path(path_) / name).string();
}

TBytes ReadHostFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  return TBytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteHostFile(const std::string& path, const TBytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path);
}

std::vector<std::string> FilesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  // The directory iterator's order is unspecified, so sorting lets tests compare whole lists.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace tolvan::testing
