// Sector placing and chain measuring.
#include <gtest/gtest.h>

#include "d64_builder.h"
#include "uaccess.h"

namespace tolvan {
namespace {

using testing::Pattern;
using testing::TImageBuilder;
using testing::TSectorRef;

TEST(TrackOffsetsTest, PlacesEveryTrackByItsZone) {
  EXPECT_EQ(TrackOffsets[0], 0u);
  EXPECT_EQ(TrackOffsets[1], 0u);
  EXPECT_EQ(TrackOffsets[2], 0x1500u);
  EXPECT_EQ(TrackOffsets[17], 0x15000u);
  EXPECT_EQ(TrackOffsets[18], 0x16500u);
  EXPECT_EQ(TrackOffsets[25], 0x1EA00u);
  EXPECT_EQ(TrackOffsets[31], 0x25600u);
  EXPECT_EQ(TrackOffsets[36], 0x2AB00u);
  EXPECT_EQ(TrackOffsets[40], 0x2EF00u);
}

struct LastSectorCase {
  std::uint8_t last_byte;
  std::uint32_t length;
};

class OneSectorChainTest : public ::testing::TestWithParam<LastSectorCase> {};

TEST_P(OneSectorChainTest, LengthIsTheBytesInUse) {
  TImageBuilder b;
  b.SetLink(1, 0, 0, GetParam().last_byte);
  TD64 image(b.Bytes());
  EXPECT_EQ(image.ChainLength(MakeTrackSector(1, 0)), GetParam().length);
  EXPECT_FALSE(image.BadChain());
}

// Sector bytes 0 and 1 leave no byte in use: the length never goes below the bytes held.
INSTANTIATE_TEST_SUITE_P(LastSectorBytes, OneSectorChainTest,
                         ::testing::Values(LastSectorCase{2, 1}, LastSectorCase{255, 254},
                                           LastSectorCase{128, 127}, LastSectorCase{1, 0},
                                           LastSectorCase{0, 0}));

TEST(ChainLengthTest, ZeroStartIsNoChain) {
  TImageBuilder b;
  b.SetLink(1, 0, 1, 0);  // would loop if it were read
  TD64 image(b.Bytes());
  EXPECT_EQ(image.ChainLength(0), 0u);
  EXPECT_FALSE(image.BadChain());
}

TEST(ChainLengthTest, TwoSectors) {
  TImageBuilder b;
  b.SetLink(1, 0, 1, 10);
  b.SetLink(1, 10, 0, 128);
  TD64 image(b.Bytes());
  EXPECT_EQ(image.ChainLength(MakeTrackSector(1, 0)), 381u);
  EXPECT_FALSE(image.BadChain());
}

// Track 0 is placed like track 1, and a sector past its track's end lands in the next track.
TEST(ChainLengthTest, PlacesSectorsWithoutCheckingTheGeometry) {
  TImageBuilder b;
  b.SetByte(1280, 0);  // track 1 sector 5
  b.SetByte(1281, 11);
  EXPECT_EQ(TD64(b.Bytes()).ChainLength(0x0500), 10u);

  TImageBuilder c;
  c.SetLink(1, 3, 1, 21);  // track 1 sector 21 is track 2 sector 0, byte 5,376
  c.SetByte(5376, 0);
  c.SetByte(5377, 51);
  TD64 image(c.Bytes());
  EXPECT_EQ(image.ChainLength(MakeTrackSector(1, 3)), 254u + 50u);
  EXPECT_FALSE(image.BadChain());
}

// Real files run past 500 sectors; only a loop or a broken link makes a chain bad.
TEST(ChainLengthTest, LongProperChainIsWholeAndUnmarked) {
  for (std::size_t sectors : {499u, 500u, 600u, 749u}) {
    TImageBuilder b(40);
    std::vector<TSectorRef> chain = b.Allocate(sectors);
    b.WriteChain(chain, Pattern(254 * (sectors - 1) + 100));
    TD64 image(b.Bytes());
    EXPECT_EQ(image.ChainLength(MakeTrackSector(1, 0)), 254 * (sectors - 1) + 100) << sectors;
    EXPECT_FALSE(image.BadChain()) << sectors;
  }
}

struct LoopCase {
  const char* what;
  std::vector<TSectorRef> chain;  // the last one links back to loop_to
  TSectorRef loop_to;
};

class LoopingChainTest : public ::testing::TestWithParam<LoopCase> {};

// A loop gives each sector's bytes once and ends there, marked.
TEST_P(LoopingChainTest, EndsAtTheLoopMarked) {
  const LoopCase& c = GetParam();
  TImageBuilder b;
  b.WriteChain(c.chain, Pattern(254 * c.chain.size()));
  b.SetLink(c.chain.back().first, c.chain.back().second, static_cast<std::uint8_t>(c.loop_to.first),
            static_cast<std::uint8_t>(c.loop_to.second));
  TD64 image(b.Bytes());
  EXPECT_EQ(image.ChainLength(MakeTrackSector(static_cast<std::uint8_t>(c.chain[0].first),
                                              static_cast<std::uint8_t>(c.chain[0].second))),
            254 * c.chain.size());
  EXPECT_TRUE(image.BadChain());
}

std::vector<TSectorRef> LongCycle() {
  std::vector<TSectorRef> chain;
  for (int t = 1; t <= 30; ++t) chain.emplace_back(t == 18 ? 19 : t, 3);
  chain.erase(chain.begin() + 18);  // 19/3 is already in
  return chain;
}

INSTANTIATE_TEST_SUITE_P(
    Loops, LoopingChainTest,
    ::testing::Values(LoopCase{"self", {{1, 0}}, {1, 0}},
                      LoopCase{"pair", {{1, 0}, {1, 1}}, {1, 0}},
                      LoopCase{"tail into a cycle", {{1, 0}, {2, 0}, {3, 0}}, {2, 0}},
                      LoopCase{"long cycle", LongCycle(), {1, 3}},
                      // 1/21 and 2/0 name the same sector.
                      LoopCase{"aliased position", {{2, 0}, {2, 5}}, {1, 21}}),
    [](const ::testing::TestParamInfo<LoopCase>& p) {
      std::string name = p.param.what;
      for (char& ch : name) ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
      return name;
    });

TEST(ChainLengthTest, TrackAboveFortyEndsTheChainMarked) {
  TImageBuilder b(40);
  b.SetLink(1, 0, 41, 0);
  TD64 image(b.Bytes());
  EXPECT_EQ(image.ChainLength(MakeTrackSector(1, 0)), 254u);
  EXPECT_TRUE(image.BadChain());
  EXPECT_EQ(image.ChainLength(MakeTrackSector(255, 0)), 0u);
  EXPECT_TRUE(image.BadChain());
}

// A truncated image: a chain sector whose link or data lie past the end ends the chain.
TEST(ChainLengthTest, ChainPastTheEndOfTheImageEndsMarked) {
  TImageBuilder b;
  b.WriteChain({{34, 0}, {35, 16}}, Pattern(254 + 254));  // 35/16 is the image's last sector
  TD64 whole(b.Bytes());
  EXPECT_EQ(whole.ChainLength(MakeTrackSector(34, 0)), 508u);
  EXPECT_FALSE(whole.BadChain());

  for (std::size_t cut : {std::size_t{0}, std::size_t{1}, std::size_t{2}, std::size_t{255}}) {
    TImageBuilder t = b;
    t.Resize(TImageBuilder::Position(35, 16) + cut);
    TD64 image(t.Bytes());
    EXPECT_EQ(image.ChainLength(MakeTrackSector(34, 0)), 254u) << cut;
    EXPECT_TRUE(image.BadChain()) << cut;
  }
  // Sector 35/17 lies just past a 35-track image.
  TImageBuilder e;
  e.SetLink(1, 0, 35, 17);
  TD64 image(e.Bytes());
  EXPECT_EQ(image.ChainLength(MakeTrackSector(1, 0)), 254u);
  EXPECT_TRUE(image.BadChain());
}

TEST(ChainLengthTest, SectorBytePastTheTrackReachesTheLastPositions) {
  TImageBuilder b(40);
  b.Resize(d64::kReachableSize);
  b.SetLink(40, 255, 0, 255);  // the very last reachable sector
  TD64 image(b.Bytes());
  EXPECT_EQ(image.ChainLength(MakeTrackSector(40, 255)), 254u);
  EXPECT_FALSE(image.BadChain());
}

}  // namespace
}  // namespace tolvan
