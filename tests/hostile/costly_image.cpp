// The costliest image the reader's rules allow.
#include "costly_image.h"

#include "d64_format.h"

namespace tolvan::hostile {

namespace {

using testing::TSectorRef;

constexpr int kDirectorySectors = 254;
constexpr std::size_t kPositions = d64::kReachableSize / d64::kSectorSize;  // 1,007

// A track and sector byte that name the position: the highest track that starts at or
// before it.
TSectorRef Naming(std::size_t position) {
  static constexpr auto kOffsets = d64::MakeTrackOffsets();
  // The search goes down from the last track and stops at track 1 at the latest, which starts at
  // position 0. Position 21 becomes 2/0 rather than 1/21, and position 1,006 becomes 40/255, since
  // track 40 starts at 751.
  int track = d64::kMaxTrack;
  while (kOffsets[static_cast<std::size_t>(track)] / d64::kSectorSize > position) --track;
  return {track, static_cast<int>(position -
                                  kOffsets[static_cast<std::size_t>(track)] / d64::kSectorSize)};
}

std::vector<TSectorRef> ChainSectors() {
  const std::size_t header = testing::TImageBuilder::Position(d64::kDirTrack, 0) / d64::kSectorSize;
  std::vector<TSectorRef> chain;
  for (std::size_t p = 0; p < kPositions; ++p) {
    // Leaves out positions 357 to 611, the header and the 254 directory sectors behind it, so
    // 1,007 - 255 = 752 remain.
    if (p < header || p > header + kDirectorySectors) chain.push_back(Naming(p));
  }
  return chain;
}

}  // namespace

testing::TBytes CostliestChainData() { return testing::Pattern(ChainSectors().size() * 254, 42); }

std::vector<std::string> CostliestNames() {
  // Characters that host names replace, so that 2,032 names give one host file.
  static constexpr char kReplaced[] = "*?<>|,;+";
  std::vector<std::string> names;
  for (int i = 0; i < kDirectorySectors * static_cast<int>(d64::kSlotsPerSector); ++i) {
    std::string name = "COSTLY";
    for (int digit = 0, rest = i; digit < 4; ++digit, rest /= 8) name += kReplaced[rest % 8];
    names.push_back(name);
  }
  return names;
}

testing::TImageBuilder CostliestImage() {
  testing::TImageBuilder b(40);
  // Forty tracks end at position 767 but the chain runs to 1,006, so the image grows before the
  // chain is written.
  b.Resize(d64::kReachableSize);
  std::vector<TSectorRef> chain = ChainSectors();
  b.WriteChain(chain, CostliestChainData());
  const TSectorRef start = chain.front();
  std::vector<std::string> names = CostliestNames();
  for (int s = 1; s <= kDirectorySectors; ++s) {
    // Sector byte 254 ends the directory with track 0; the others link to the next one, still
    // under track 18.
    b.SetLink(d64::kDirTrack, s, s < kDirectorySectors ? d64::kDirTrack : 0,
              static_cast<std::uint8_t>(s < kDirectorySectors ? s + 1 : d64::kEndOfDirectory));
    for (int k = 0; k < static_cast<int>(d64::kSlotsPerSector); ++k) {
      // The index runs up to 253 * 8 + 7 = 2,031, the last name.
      const std::string& name = names[static_cast<std::size_t>((s - 1) * 8 + k)];
      b.SetSlot(s, k, 0x82, start, testing::Padded(name));
    }
  }
  return b;
}

}  // namespace tolvan::hostile
