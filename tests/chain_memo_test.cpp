// Chain lengths, worked out once per sector position, against a plain walk of every chain.
#include <gtest/gtest.h>

#include <algorithm>
#include <bitset>
#include <cstdint>
#include <numeric>
#include <random>
#include <vector>

#include "d64_format.h"
#include "uaccess.h"

namespace tolvan {
namespace {

struct TResult {
  std::uint32_t length = 0;
  bool bad = false;
  bool operator==(const TResult&) const = default;
};

// The chain rules, walked one sector at a time.
TResult PlainWalk(const std::vector<std::uint8_t>& image, std::uint16_t start) {
  TResult r;
  if (start == 0) return r;
  std::bitset<d64::kReachableSize / d64::kSectorSize> seen;
  std::uint32_t track = start & 0xFFu;
  std::uint32_t sector = start >> 8;
  for (;;) {
    if (track > d64::kMaxTrack) return {r.length, true};
    const std::uint32_t pos = TrackOffsets[track] + sector * d64::kSectorSize;
    if (seen[pos / d64::kSectorSize]) return {r.length, true};
    seen.set(pos / d64::kSectorSize);
    if (pos + 2 > image.size()) return {r.length, true};
    const std::uint32_t next_track = image[pos];
    const std::uint32_t next_sector = image[pos + 1];
    const std::uint32_t chunk = next_track != 0 ? 254 : next_sector >= 2 ? next_sector - 1 : 0;
    if (pos + 2 + chunk > image.size()) return {r.length, true};
    r.length += chunk;
    if (next_track == 0) return r;
    track = next_track;
    sector = next_sector;
  }
}

std::vector<std::uint8_t> RandomImage(std::mt19937& rng, std::size_t size, int end_in) {
  std::vector<std::uint8_t> image(size);
  std::uniform_int_distribution<int> byte(0, 255), track(1, d64::kMaxTrack), odds(0, end_in);
  for (std::size_t pos = 0; pos + 1 < size; pos += d64::kSectorSize) {
    const int roll = odds(rng);
    image[pos] = static_cast<std::uint8_t>(roll == 0   ? 0
                                           : roll == 1 ? 41 + byte(rng) % 215
                                                       : track(rng));
    image[pos + 1] = static_cast<std::uint8_t>(byte(rng));
  }
  return image;
}

// One chain through every sector position of the image in a random order; its last sector
// links back into it (a loop) or ends it.
std::vector<std::uint8_t> LongChainImage(std::mt19937& rng, std::size_t size, bool loop) {
  std::vector<std::uint8_t> image(size);
  std::vector<std::uint32_t> order(size / d64::kSectorSize);
  std::iota(order.begin(), order.end(), 0);
  std::shuffle(order.begin(), order.end(), rng);
  auto link = [&](std::uint32_t from, std::uint32_t to) {
    std::uint32_t track = d64::kMaxTrack;
    while (TrackOffsets[track] / d64::kSectorSize > to) --track;
    image[from * d64::kSectorSize] = static_cast<std::uint8_t>(track);
    image[from * d64::kSectorSize + 1] =
        static_cast<std::uint8_t>(to - TrackOffsets[track] / d64::kSectorSize);
  };
  for (std::size_t i = 0; i + 1 < order.size(); ++i) link(order[i], order[i + 1]);
  if (loop) {
    link(order.back(), order[order.size() / 2]);
  } else {
    image[order.back() * d64::kSectorSize + 1] = 77;
  }
  return image;
}

// Random links make chains that run long, share tails, loop and break off; every start word
// is asked, in a random order, of one object.
TEST(ChainLengthTest, EveryStartWordMatchesAPlainWalk) {
  std::mt19937 rng(1541);
  std::vector<std::uint16_t> starts(65536);
  std::iota(starts.begin(), starts.end(), 0);
  std::vector<std::vector<std::uint8_t>> images;
  for (std::size_t size : {d64::kImageSize35, d64::kImageSize40,
                           static_cast<std::size_t>(d64::kReachableSize), std::size_t{100000}}) {
    for (int end_in : {20, 200, 5000}) images.push_back(RandomImage(rng, size, end_in));
    images.push_back(LongChainImage(rng, size, true));
    images.push_back(LongChainImage(rng, size, false));
  }
  long bad = 0;
  for (std::size_t n = 0; n < images.size(); ++n) {
    const std::vector<std::uint8_t>& image = images[n];
    std::shuffle(starts.begin(), starts.end(), rng);
    TD64 reader(image);
    int mismatches = 0;
    for (std::uint16_t start : starts) {
      const TResult want = PlainWalk(image, start);
      const TResult got{reader.ChainLength(start), reader.BadChain()};
      bad += want.bad;
      if (got != want && ++mismatches <= 3) {
        ADD_FAILURE() << "image " << n << ", start 0x" << std::hex << start << std::dec
                      << ": length " << got.length << " bad " << got.bad << ", plain walk "
                      << want.length << " bad " << want.bad;
      }
    }
    EXPECT_EQ(mismatches, 0) << "image " << n;
  }
  EXPECT_GT(bad, 0);  // the images do hold loops and breaks
}

}  // namespace
}  // namespace tolvan
