// A builder of disk images of any format (D64 of 35, 40 or 42 tracks, D71, D81) in memory,
// for tests: a formatted disk with its BAM kept up to date, files, D81 sub-directories and
// plain partitions, and raw bytes and links anywhere.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "d64_builder.h"
#include "disk_format.h"

namespace tolvan::testing {

class TDiskBuilder {
 public:
  // A freshly formatted disk: header, BAM and an empty directory on the system track, every
  // other sector free (but a 1571's track 53, which the drive keeps used). tracks is a
  // D64's 35, 40 or 42; 0 gives the format's standard tracks. extended, for a 40- or 42-
  // track D64, is where the BAM keeps tracks 36-40 (cbm::kSpeedDosRun, kDolphinDosRun).
  explicit TDiskBuilder(const cbm::TDiskFormat& format, int tracks = 0,
                        const std::string& disk_name = "TEST DISK",
                        const std::string& disk_id = "01", const cbm::TBamRun* extended = nullptr);

  // The root directory; AddSubDirectory() gives the others.
  static constexpr int kRoot = 0;

  // Byte position of a sector by the format's placing rule; the sector is not checked
  // against its track.
  std::uint32_t Position(int track, int sector) const;
  std::uint8_t* Sector(int track, int sector);
  void SetByte(std::uint32_t pos, std::uint8_t value);
  void SetLink(int track, int sector, std::uint8_t next_track, std::uint8_t next_sector);

  // Writes data through the given sectors in order, linking each to the next.
  void WriteChain(const std::vector<TSectorRef>& sectors, const TBytes& data);
  // Adds a file to a directory: free sectors of the directory's tracks (marked used in its
  // BAM), the chain, and an entry with the chain's sector count as its blocks.
  TSectorRef AddFile(int dir, const TBytes& name16, const TBytes& data, std::uint8_t type = 0x82);
  // Adds a raw entry only.
  void AddEntry(int dir, const TBytes& name16, TSectorRef start, std::uint8_t type = 0x82,
                std::uint16_t blocks = 0);
  // A D81 partition of blocks sectors from start, marked used in the directory's BAM, its
  // entry a CBM one. With format set, its first track gets a sub-directory's header, BAM
  // (every track outside it used) and empty directory, and the sub-directory's number is
  // given; otherwise -1.
  int AddPartition(int dir, const TBytes& name16, TSectorRef start, int blocks, bool format);

  // The blocks free the drive lists in a directory, by what the builder has used.
  int BlocksFree(int dir) const;

  void Resize(std::size_t size) { image_.resize(size); }
  void Append(const TBytes& bytes) { image_.insert(image_.end(), bytes.begin(), bytes.end()); }
  const TBytes& Bytes() const { return image_; }
  void WriteTo(const std::string& path) const { WriteHostFile(path, image_); }

 private:
  struct TDirectory {
    int system_track = 0;
    int first_track = 0;
    int last_track = 0;
    std::vector<int> dir_sectors;
    int used_slots = 0;
    std::vector<bool> used;  // by sector index; only the directory's own tracks count
  };
  std::uint32_t Index(int track, int sector) const;
  bool Counted(const TDirectory& d, int track) const;
  void FormatDirectory(TDirectory& d, const std::string& name, const std::string& id);
  void MarkUsed(TDirectory& d, int track, int sector);
  void WriteBam(const TDirectory& d);
  void SetSlot(TDirectory& d, std::uint8_t type, TSectorRef start, const TBytes& name16,
               std::uint16_t blocks);

  const cbm::TDiskFormat& format_;
  int tracks_;
  const cbm::TBamRun* extended_;
  TBytes image_;
  std::vector<TDirectory> dirs_;
};

}  // namespace tolvan::testing
