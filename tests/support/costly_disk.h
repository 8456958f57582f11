// Disk images of every format at the two ends of a listing's cost, for the hostile tests,
// the fuzzer's seeds and the benchmarks: an ordinary disk used to the last sector, and the
// costliest one the reader's rules allow.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "d64_builder.h"
#include "disk_format.h"

namespace tolvan::testing {

// A full disk of the format's standard tracks: a full directory (144 entries on a 1541 or a
// 1571, 296 on a 1581) of files of assorted sizes that take every free sector. Their names
// are "FILE 0", "FILE 1", ...
TBytes FullDisk(const cbm::TDiskFormat& format);
// The files' count.
std::size_t FullDiskEntries(const cbm::TDiskFormat& format);

// Every position a track up to the format's MaxTrack and a sector byte 0..255 can name (a
// D71's and a D81's up to their largest standard size, with the error table); the directory runs
// through the system track's sector bytes up to 254 (the later ones landing in later tracks), 8
// entries each, all different names, every entry starting the one chain through every other
// position, used to the last byte.
TBytes CostliestDisk(const cbm::TDiskFormat& format);
// Its entries, and the data bytes of each one's chain.
std::size_t CostliestEntries(const cbm::TDiskFormat& format);
std::uint32_t CostliestChainBytes(const cbm::TDiskFormat& format);

// A D81 whose directory (as CostliestDisk's) holds only partitions that would each be a
// sub-directory but that they overlap one another: 2,016 entries of three tracks from a
// sector 0, every track marked as a sub-directory's system track.
TBytes OverlappingPartitionsDisk();

}  // namespace tolvan::testing
