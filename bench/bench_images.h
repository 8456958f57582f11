// The disk images the benchmarks run on, built in memory.
#pragma once

#include <cstddef>

#include "d64_builder.h"

namespace tolvan::bench {

// An ordinary full 35-track disk: 144 files (the whole directory track) whose chains fill
// every sector off track 18.
inline constexpr std::size_t kOrdinaryFiles = 144;
testing::TBytes OrdinaryImage();

// The costliest directory the reader accepts: 254 directory sectors (track 18 sector bytes
// 1 to 254, the later ones landing in later tracks) of 8 entries each, 2,032 entries, all
// starting one proper chain through the 752 sector positions of a 257,792-byte image that
// the header and directory leave free.
inline constexpr std::size_t kHostileEntries = 2032;
inline constexpr std::size_t kHostileChainSectors = 752;
testing::TBytes HostileImage();

// A formatted empty disk: the baseline of a process that lists an image.
testing::TBytes EmptyImage();

}  // namespace tolvan::bench
