// Reading a file's contents by its listed name or by its place in the directory.
#include <gtest/gtest.h>

#include "d64_builder.h"
#include "uaccess.h"

namespace tolvan {
namespace {

using testing::Padded;
using testing::Pattern;
using testing::TBytes;
using testing::TImageBuilder;

TBytes SectorBytes(TImageBuilder& b, int track, int sector, std::size_t from, std::size_t to) {
  const std::uint8_t* s = b.Sector(track, sector);
  return TBytes(s + from, s + to + 1);
}

TEST(ExtractFileTest, FindsOnlyTheExactName) {
  TImageBuilder b;
  b.AddFile(Padded("Game"), Pattern(10, 1));
  b.AddFile(Padded(""), Pattern(20, 2));
  b.AddFile(Padded("Game"), Pattern(30, 3));
  TD64 image(b.Bytes());
  EXPECT_EQ(image.ExtractFile("Game"), Pattern(10, 1));  // the first of two
  EXPECT_EQ(image.ExtractFile("Game"), Pattern(10, 1));
  EXPECT_EQ(image.LastFileSize(), 10u);
  EXPECT_EQ(image.ExtractFile(""), Pattern(20, 2));
  EXPECT_EQ(image.LastFileSize(), 20u);
  for (const char* miss : {"GAME", "game", "Game ", " Game", "Gam"}) {
    EXPECT_TRUE(image.ExtractFile(miss).empty()) << miss;
    EXPECT_EQ(image.LastFileSize(), 20u) << miss;  // kept from the last find
  }
}

TEST(ExtractFileTest, NothingFoundOnAFreshObjectLeavesZero) {
  TImageBuilder b;
  TD64 image(b.Bytes());
  EXPECT_TRUE(image.ExtractFile("NONE").empty());
  EXPECT_EQ(image.LastFileSize(), 0u);
}

TEST(ExtractFileTest, EmptyFileGivesNoBlockAndSizeZero) {
  TImageBuilder b;
  b.AddFile(Padded("BIG"), Pattern(500));
  b.AddEntry(Padded("EMPTY"), {0, 0});
  TD64 image(b.Bytes());
  ASSERT_EQ(image.ExtractFile("BIG").size(), 500u);
  EXPECT_TRUE(image.ExtractFile("EMPTY").empty());
  EXPECT_EQ(image.LastFileSize(), 0u);
}

TEST(ExtractFileTest, GivesTheBytesInUseOfEachSector) {
  TImageBuilder b;
  b.SetLink(1, 0, 0, 2);
  b.Sector(1, 0)[2] = 0x5A;
  b.SetLink(1, 1, 0, 255);
  b.SetLink(1, 2, 1, 7);
  b.SetLink(1, 7, 0, 128);
  for (int s : {1, 2, 7}) {
    for (int i = 2; i < 256; ++i) b.Sector(1, s)[i] = static_cast<std::uint8_t>(i ^ s);
  }
  b.AddEntry(Padded("ONE"), {1, 0});
  b.AddEntry(Padded("FULL"), {1, 1});
  b.AddEntry(Padded("TWO"), {1, 2});
  TD64 image(b.Bytes());
  EXPECT_EQ(image.ExtractFile("ONE"), TBytes{0x5A});
  EXPECT_EQ(image.ExtractFile("FULL"), SectorBytes(b, 1, 1, 2, 255));
  TBytes two = SectorBytes(b, 1, 2, 2, 255);
  TBytes tail = SectorBytes(b, 1, 7, 2, 128);
  two.insert(two.end(), tail.begin(), tail.end());
  EXPECT_EQ(image.ExtractFile("TWO"), two);
  EXPECT_EQ(image.LastFileSize(), 381u);
}

// Lengths past 16 bits are kept whole, and so are chains past 500 sectors.
TEST(ExtractFileTest, LongFilesAreWhole) {
  for (std::size_t size : {65535u, 65536u, 65537u, 153600u, 254u * 599 + 7}) {
    TImageBuilder b(40);
    b.AddFile(Padded("LONG"), Pattern(size));
    TD64 image(b.Bytes());
    ASSERT_EQ(image.Count(), 1);
    EXPECT_EQ(image.GetItem(0).Name, "LONG") << size;
    EXPECT_EQ(image.GetItem(0).Size, size);
    EXPECT_EQ(image.ExtractFile("LONG"), Pattern(size)) << size;
    EXPECT_EQ(image.LastFileSize(), size);
  }
}

TEST(ExtractFileTest, FileEndingAtTheImagesLastByte) {
  TImageBuilder b;
  b.WriteChain({{35, 15}, {35, 16}}, Pattern(508));
  b.AddEntry(Padded("END"), {35, 15});
  ASSERT_EQ(b.Bytes().size(), d64::kImageSize35);
  TD64 image(b.Bytes());
  EXPECT_EQ(image.ExtractFile("END"), Pattern(508));
}

// A broken chain delivers exactly the bytes it lists: those before the break.
TEST(ExtractFileTest, BadChainsGiveTheirBytesUpToTheBreak) {
  TImageBuilder b;
  b.WriteChain({{1, 0}, {1, 1}, {1, 2}}, Pattern(762));
  b.SetLink(1, 2, 1, 1);  // loops back
  b.AddEntry(Padded("LOOP"), {1, 0});
  b.WriteChain({{2, 0}, {34, 0}}, Pattern(300, 9));
  b.AddEntry(Padded("CUT"), {2, 0});
  b.Resize(TImageBuilder::Position(34, 0) + 10);  // the image ends inside 34/0
  TD64 image(b.Bytes());
  ASSERT_EQ(image.Count(), 2);
  EXPECT_TRUE(image.ExtractFile("LOOP").empty());  // listed under its marked name only
  EXPECT_EQ(image.GetItem(0).Name, "[BADFILE] LOOP");
  EXPECT_EQ(image.GetItem(0).Size, 762u);
  EXPECT_EQ(image.ExtractFile("[BADFILE] LOOP"), Pattern(762));
  EXPECT_EQ(image.GetItem(1).Size, 254u);
  TBytes first_sector = Pattern(300, 9);
  first_sector.resize(254);
  EXPECT_EQ(image.ExtractFile("[BADFILE] CUT"), first_sector);
}

// Every entry by its place: names that repeat give each entry's own bytes, an empty one
// none, a broken chain its bytes up to the break; the name lookup is left as it was.
TEST(ExtractItemTest, EachEntryGivesItsOwnBytes) {
  TImageBuilder b;
  b.AddFile(Padded("TWICE"), Pattern(10, 1));
  b.AddFile(Padded("OTHER"), Pattern(600, 2));
  b.AddFile(Padded("TWICE"), Pattern(30, 3));
  b.AddEntry(Padded("EMPTY"), {0, 0});
  b.SetLink(30, 0, 30, 0);
  b.AddEntry(Padded("LOOP"), {30, 0});
  TD64 image(b.Bytes());
  ASSERT_EQ(image.Count(), 5);
  const std::vector<TBytes> expected = {Pattern(10, 1), Pattern(600, 2), Pattern(30, 3), {},
                                        TBytes(b.Sector(30, 0) + 2, b.Sector(30, 0) + 256)};
  for (std::int32_t i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(image.ExtractItem(i), expected[static_cast<std::size_t>(i)]);
    EXPECT_EQ(image.LastFileSize(), expected[static_cast<std::size_t>(i)].size());
  }
  EXPECT_EQ(image.ExtractFile("TWICE"), Pattern(10, 1));
  EXPECT_EQ(image.ExtractItem(2), Pattern(30, 3));
  EXPECT_EQ(image.ExtractFile("TWICE"), Pattern(10, 1));
}

// On a fresh object, the directory is read first.
TEST(ExtractItemTest, ReadsTheDirectoryFirst) {
  TImageBuilder b;
  b.AddFile(Padded("A"), Pattern(300, 4));
  TD64 image(b.Bytes());
  EXPECT_EQ(image.ExtractItem(0), Pattern(300, 4));
  EXPECT_EQ(image.Count(), 1);
}

}  // namespace
}  // namespace tolvan
