// Helpers of the editor's tests: blank images of each format, the chains an image holds,
// and an account of the BAM against the structures, made here independently of the editor.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "disk_format.h"
#include "image_editor.h"

namespace tolvan::edit::testing {

using TBytes = std::vector<std::uint8_t>;

// A format as the cases name it.
struct TFormatCase {
  const char* what;
  const cbm::TDiskFormat* format;
  int tracks;
  std::uint32_t blank_free;  // blocks free on a blank disk
  // The first sectors of a file on a blank disk, as the drive's DOS lays them out.
  std::vector<std::string> first_sectors;
  // The directory's sectors in the order the DOS adds them.
  std::vector<int> dir_order;
  // Where a file that has filled the tracks below the directory goes on: over to the
  // track above it, at the interleave from sector 0.
  std::string after_the_jump;
};
const std::vector<TFormatCase>& FormatCases();
std::string PrintFormat(const TFormatCase& c);

TBytes Blank(const TFormatCase& c);
// n bytes that differ from file to file (seed) and from position to position.
TBytes Data(std::size_t n, std::uint8_t seed);

// Where sector track/sector starts in an image of format.
std::uint32_t Pos(const cbm::TDiskFormat& f, int track, int sector);
// A slot written by hand into directory sector 18/1 of a D64 (slot k of it): its type,
// start, name (padded with 0xA0) and blocks.
void SetSlot(TBytes& image, int k, std::uint8_t type, int track, int sector,
             const std::string& name, std::uint16_t blocks = 1);

// The sectors of the chain from start, as "t/s", up to 4000 of them.
std::vector<std::string> ChainOf(const TBytes& image, const cbm::TDiskFormat& format,
                                 TTrackSector start);
// The data blocks that the side sectors of the REL file at entry (its place among the
// directory's entries) list, as "t/s", in order; a side sector numbered otherwise than its
// place, or holding another record length than the entry, adds a line that says so.
std::vector<std::string> SideSectorList(const TBytes& image, const cbm::TDiskFormat& format,
                                        std::size_t entry);
// The directory's sectors in chain order.
std::vector<int> DirectorySectors(const TBytes& image, const cbm::TDiskFormat& format);

// Where the BAM and the structures disagree, as one line, or empty when they agree
// exactly: every count matches its bitmap, and a sector is used exactly when the header,
// the BAM, the directory or a listed entry's chain reaches it (the 1571's track 53 used
// whole). For images that the editor made from a blank disk.
std::string BamDisagreement(const TBytes& image, const cbm::TDiskFormat& format);

// The free counts of the tracks outside the directory track, summed: what cc1541 prints.
// It counts the 1571's track 53 as well, which a disk the DOS formatted has all used
// (cc1541's own disks have it free: 1346 blocks free on a blank one, not 1328).
std::uint32_t Cc1541BlocksFree(const TBytes& image, const cbm::TDiskFormat& format);

}  // namespace tolvan::edit::testing
