// The benchmark images.
#include "bench_images.h"

#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

namespace tolvan::bench {

using testing::Padded;
using testing::Pattern;
using testing::TBytes;
using testing::TImageBuilder;
using testing::TSectorRef;

namespace {

constexpr int kDataSectors35 = 683 - d64::SectorsOnTrack(d64::kDirTrack);  // 664

std::string Numbered(const char* prefix, std::size_t i) {
  char name[17];
  std::snprintf(name, sizeof name, "%s%04zu", prefix, i);
  return name;
}

// A pair of track and sector bytes that the reader places at sector position p (counted in
// sectors from the start of the image): the last track that starts at or before p.
TSectorRef RefOf(std::uint32_t p) {
  constexpr auto kOffsets = d64::MakeTrackOffsets();
  int track = d64::kMaxTrack;
  while (kOffsets[static_cast<std::size_t>(track)] / d64::kSectorSize > p) --track;
  return {track,
          static_cast<int>(p - kOffsets[static_cast<std::size_t>(track)] / d64::kSectorSize)};
}

// Fills in the slots' sector counts, which the reader ignores and other tools check: walks
// the directory chain from the header and gives the n-th entry blocks[n].
void SetBlockCounts(TImageBuilder& image, const std::vector<std::uint8_t>& blocks) {
  std::size_t entry = 0;
  const std::uint8_t* header = image.Sector(d64::kDirTrack, 0);
  int sector = header[d64::kLinkSectorOfs];
  while (entry < blocks.size()) {
    std::uint32_t pos = TImageBuilder::Position(d64::kDirTrack, sector);
    for (std::size_t k = 0; k < d64::kSlotsPerSector && entry < blocks.size(); ++k) {
      image.SetByte(static_cast<std::uint32_t>(pos + k * d64::kSlotSize + d64::kSlotBlocksOfs),
                    blocks[entry++]);
    }
    sector = image.Sector(d64::kDirTrack, sector)[d64::kLinkSectorOfs];
  }
}

}  // namespace

TBytes OrdinaryImage() {
  TImageBuilder image(35, "BENCH DISK", "42");
  // 664 sectors over 144 files: 88 files of 5 sectors and 56 of 4, with varied last chunks.
  constexpr std::size_t kLongFiles = kDataSectors35 - 4 * kOrdinaryFiles;
  std::vector<std::uint8_t> blocks;
  for (std::size_t i = 0; i < kOrdinaryFiles; ++i) {
    std::size_t sectors = i < kLongFiles ? 5 : 4;
    std::size_t size = (sectors - 1) * 254 + 1 + (i * 37) % 254;
    image.AddFile(Padded(Numbered("FILE", i)), Pattern(size, static_cast<std::uint8_t>(i)));
    blocks.push_back(static_cast<std::uint8_t>(sectors));
  }
  SetBlockCounts(image, blocks);
  bool full = false;
  try {
    image.Allocate(1);
  } catch (const std::length_error&) {
    full = true;
  }
  if (!full || image.Bytes().size() != d64::kImageSize35) {
    throw std::logic_error("the ordinary bench image does not fill the disk exactly");
  }
  return image.Bytes();
}

TBytes HostileImage() {
  TImageBuilder image(35, "HOSTILE", "HX");
  image.Resize(d64::kReachableSize);
  constexpr int kLastDirSector = 254;  // 255 would end the directory
  for (int n = 1; n <= kLastDirSector; ++n) {
    if (n < kLastDirSector) {
      image.SetLink(d64::kDirTrack, n, d64::kDirTrack, static_cast<std::uint8_t>(n + 1));
    } else {
      image.SetLink(d64::kDirTrack, n, 0, d64::kEndOfDirectory);
    }
  }
  // The chain: every sector position outside the header and directory sectors, in order.
  const std::uint32_t header = TImageBuilder::Position(d64::kDirTrack, 0) / d64::kSectorSize;
  std::vector<TSectorRef> chain;
  for (std::uint32_t p = 0; p < d64::kReachableSize / d64::kSectorSize; ++p) {
    if (p >= header && p <= header + kLastDirSector) continue;
    chain.push_back(RefOf(p));
  }
  if (chain.size() != kHostileChainSectors) throw std::logic_error("hostile chain miscounted");
  image.WriteChain(chain, Pattern((kHostileChainSectors - 1) * 254 + 100, 7));
  std::size_t entry = 0;
  for (int n = 1; n <= kLastDirSector; ++n) {
    for (int k = 0; k < static_cast<int>(d64::kSlotsPerSector); ++k) {
      image.SetSlot(n, k, 0x82, chain.front(), Padded(Numbered("HOSTILE", entry++)));
    }
  }
  if (image.Bytes().size() != d64::kReachableSize) throw std::logic_error("hostile image size");
  return image.Bytes();
}

TBytes EmptyImage() { return TImageBuilder(35, "EMPTY", "00").Bytes(); }

}  // namespace tolvan::bench
