// A builder of D64 images in memory, for tests: any sector's bytes and links, directory
// slots, padded names, chains of any length (loops included), and any image size.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "d64_format.h"

namespace tolvan::testing {

using TBytes = std::vector<std::uint8_t>;
using TSectorRef = std::pair<int, int>;  // track, sector

TBytes BytesOf(const std::string& text);
// A file name field: the bytes, padded with 0xA0 to 16 (or to width).
TBytes Padded(const std::string& text, std::size_t width = d64::kSlotNameSize);
// n bytes of a pattern that differs from sector to sector and from seed to seed.
TBytes Pattern(std::size_t n, std::uint8_t seed = 1);

// For the builders of every format. The n bytes of image from pos, the image grown with
// zeros to hold them.
std::uint8_t* BytesAt(TBytes& image, std::size_t pos, std::size_t n);
// A directory slot's fields: the type byte, the start, the 16 name bytes and the blocks.
void FillSlot(std::uint8_t* slot, std::uint8_t type, TSectorRef start, const TBytes& name16,
              std::uint16_t blocks);
// data as a file's chain through sectors, each sector's bytes given by sector(track,
// sector): each links to the next, the last one says how many of its bytes are used.
void WriteChainThrough(const std::function<std::uint8_t*(int track, int sector)>& sector,
                       const std::vector<TSectorRef>& sectors, const TBytes& data);

class TImageBuilder {
 public:
  // A formatted, empty disk: header at 18/0 linking to directory sector 18/1, which ends
  // the directory, disk name and ID padded with 0xA0.
  explicit TImageBuilder(int tracks = 35, const std::string& disk_name = "TEST DISK",
                         const std::string& disk_id = "01");

  // Byte position of a sector by the disk's placing rule; the sector is not checked
  // against its track.
  static std::uint32_t Position(int track, int sector);
  std::uint8_t* Sector(int track, int sector);
  void SetByte(std::uint32_t pos, std::uint8_t value);
  void SetLink(int track, int sector, std::uint8_t next_track, std::uint8_t next_sector);

  // The 18 bytes of the disk name field and the 2 of the ID, as given.
  void SetDiskNameField(const TBytes& bytes18);
  void SetDiskIdField(const TBytes& bytes2);
  // One track's BAM entry: its free count and the bits of its free sectors.
  void SetBamEntry(int track, std::uint8_t free_count, std::uint32_t free_bits);
  // The BAM of a freshly formatted disk: every sector free but the header and the first
  // directory sector; gives the blocks free the drive would list (664).
  int WriteFreshBam();

  // Writes a raw directory slot (k = 0..7) into a track 18 sector.
  void SetSlot(int dir_sector, int k, std::uint8_t type, TSectorRef start, const TBytes& name16,
               std::uint16_t blocks = 0);

  // Writes data through the given sectors in order, linking each to the next; the last
  // one ends the chain. Every sector but the last is full (254 bytes).
  void WriteChain(const std::vector<TSectorRef>& sectors, const TBytes& data);

  // Adds a PRG file: allocates free sectors off track 18, writes the chain and a directory
  // slot with the chain's sector count as its blocks, growing the directory chain (sectors
  // 1, 4, 7, ...) as needed. Gives its start.
  TSectorRef AddFile(const TBytes& name16, const TBytes& data, std::uint8_t type = 0x82);
  // Adds a directory slot only (for hand-made chains).
  void AddEntry(const TBytes& name16, TSectorRef start, std::uint8_t type = 0x82,
                std::uint16_t blocks = 0);
  // The next free sectors that AddFile would use, n of them.
  std::vector<TSectorRef> Allocate(std::size_t n);

  void Resize(std::size_t size) { image_.resize(size); }
  void Append(const TBytes& bytes) { image_.insert(image_.end(), bytes.begin(), bytes.end()); }
  const TBytes& Bytes() const { return image_; }
  int tracks() const { return tracks_; }

  // Writes the image to a host file.
  void WriteTo(const std::string& path) const;

 private:
  int tracks_;
  TBytes image_;
  std::vector<int> dir_sectors_{1};
  int used_slots_ = 0;
  int next_track_ = 1;
  int next_sector_ = 0;
};

// A fresh folder under the system's temporary folder, removed with everything in it.
class TScratchDir {
 public:
  TScratchDir();
  ~TScratchDir();
  TScratchDir(const TScratchDir&) = delete;
  TScratchDir& operator=(const TScratchDir&) = delete;
  const std::string& path() const { return path_; }
  std::string File(const std::string& name) const;

 private:
  std::string path_;
};

TBytes ReadHostFile(const std::string& path);
void WriteHostFile(const std::string& path, const TBytes& bytes);
// The names in a host folder, sorted (what a copy left there, temporary files included).
std::vector<std::string> FilesIn(const std::string& folder);

}  // namespace tolvan::testing
