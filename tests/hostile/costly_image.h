// The costliest image the reader's rules allow: the most directory entries, each starting
// the longest proper chain.
#pragma once

#include <string>
#include <vector>

#include "d64_builder.h"

namespace tolvan::hostile {

// 257,792 bytes, every position track 0..40 and sector 0..255 can name. The directory runs
// through track 18 sector bytes 1 to 254 (those past 18 land in later tracks), 8 entries
// each, 2,032 in all. Every entry starts the one chain through all other 752 sector
// positions, used to the last byte.
testing::TImageBuilder CostliestImage();
// The chain's 191,008 data bytes.
testing::TBytes CostliestChainData();
// The entries' names, in directory order: all different, all with one host name.
std::vector<std::string> CostliestNames();

}  // namespace tolvan::hostile
