// disk_check: a disk's structures held against its BAM, as the DOS's VALIDATE would hold
// them, reported rather than repaired: what a file or the directory reaches but the BAM
// marks free, what the BAM marks used that nothing reaches, chains that cross or run
// through the directory, free counts that contradict their bitmaps, impossible slots.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "disk_format.h"
#include "reasons.h"

namespace tolvan::edit {

struct TDiskCheck {
  // Each finding as one reason (a sentence), in the order found: the directory, the
  // entries, then the BAM track by track.
  std::vector<TReason> findings;
  // The sectors that something reaches and the BAM marks free (the root's, or a
  // sub-directory's own): what the fix marks used.
  std::vector<std::pair<int, int>> reached_free;
  // The sectors a BAM marks used that nothing reaches (a loader's, or lost): left used.
  std::vector<std::pair<int, int>> unreached_used;
  // The first tracks of the D81 sub-directories checked, each after its parent.
  std::vector<int> sub_directories;
  std::uint32_t free_by_bam = 0;         // blocks free as the drive counts them
  std::uint32_t free_by_structures = 0;  // the same tracks' sectors that nothing reaches
  bool complete = false;  // false when the image could not be walked at all (findings say why)
  bool agrees() const { return complete && findings.empty(); }
};

// Checks the root directory of image, of format, and on a D81 each sub-directory against
// its own BAM over its own tracks (its findings inside kInPartition; the totals are the
// root's; a partition with a sub-directory's BAM that the reader would not enter is said,
// not walked). Never throws for what the image holds; costs time and memory bounded by the
// image's size.
TDiskCheck CheckDisk(const std::vector<std::uint8_t>& image, const cbm::TDiskFormat& format);

// The report as English text: a title line naming what, the findings, the totals, and the
// verdict.
std::string CheckReportText(const TDiskCheck& check, const std::string& what);

}  // namespace tolvan::edit
