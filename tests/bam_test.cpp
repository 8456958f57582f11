// The disk's own facts beside the directory: the DOS type and the blocks free of its BAM.
#include <gtest/gtest.h>

#include "d64_builder.h"
#include "uaccess.h"

namespace tolvan {
namespace {

using testing::TImageBuilder;

TEST(BamTest, BlocksFreeCountsTheStandardTracksButTheDirectoryTrack) {
  TImageBuilder fresh;
  EXPECT_EQ(fresh.WriteFreshBam(), 664);
  EXPECT_EQ(TD64(fresh.Bytes()).BlocksFree(), 664u);

  // Full: no track has a free sector left, whatever the directory track claims.
  TImageBuilder full;
  for (int track = 1; track <= 35; ++track) full.SetBamEntry(track, 0, 0);
  full.SetBamEntry(18, 17, 0x7FFFC);
  EXPECT_EQ(TD64(full.Bytes()).BlocksFree(), 0u);

  // Tracks 36 to 40 of a 40-track disk are not the drive's to count: the entries that
  // some DOS versions keep for them (at 0xAC, at 0xC0) are left out.
  TImageBuilder forty(40);
  forty.WriteFreshBam();
  for (std::uint32_t pos : {0xACu, 0xC0u}) {
    for (std::uint32_t track = 0; track < 5; ++track) {
      forty.SetByte(TImageBuilder::Position(18, 0) + pos + 4 * track, 17);
    }
  }
  EXPECT_EQ(TD64(forty.Bytes()).BlocksFree(), 664u);

  // One track taken: its 21 sectors go from the figure.
  fresh.SetBamEntry(1, 0, 0);
  EXPECT_EQ(TD64(fresh.Bytes()).BlocksFree(), 643u);
}

TEST(BamTest, ImpossibleCountsGiveNoFigureAndTheListingStands) {
  TImageBuilder damaged;
  damaged.WriteFreshBam();
  damaged.AddFile(testing::Padded("GAME"), testing::Pattern(500));
  damaged.SetBamEntry(20, 20, 0x7FFFF);  // a 19-sector track with 20 free
  TD64 image(damaged.Bytes());
  EXPECT_EQ(image.BlocksFree(), std::nullopt);
  ASSERT_EQ(image.Count(), 1);
  EXPECT_EQ(image.ExtractFile("GAME"), testing::Pattern(500));
}

TEST(BamTest, DosTypeFromTheHeader) {
  TImageBuilder b;
  b.SetByte(TImageBuilder::Position(18, 0) + 0xA5, '2');
  b.SetByte(TImageBuilder::Position(18, 0) + 0xA6, 'A');
  EXPECT_EQ(TD64(b.Bytes()).GetDosType(), "2A");
  // Padding, as elsewhere in the header, is no part of it.
  b.SetByte(TImageBuilder::Position(18, 0) + 0xA6, 0xA0);
  EXPECT_EQ(TD64(b.Bytes()).GetDosType(), "2");
}

}  // namespace
}  // namespace tolvan
