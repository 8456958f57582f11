// The directory as a C64 lists it: every rule of the drive's file lines on built disks of
// each format, a D81 sub-directory, a tape, and cc1541's own listing of its images.
#include "directory_listing.h"

#include <gtest/gtest.h>

#include <sstream>

#include "disk_builder.h"
#include "t64_builder.h"
#include "t64_tape.h"

namespace tolvan::views {
namespace {

using testing::Padded;
using testing::TBytes;
using testing::TDiskBuilder;

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(DirectoryListingTest, FileLinesFollowTheDrive) {
  TDiskBuilder disk(cbm::kD64, 35, "TEST DISK", "01");
  struct TCase {
    TBytes name;
    std::uint8_t type;
    std::uint16_t blocks;
    const char* line;
  };
  const std::vector<TCase> cases = {
      {Padded("ONE"), 0x82, 1, "1    \"ONE\"              PRG  "},
      {Padded("AB"), 0xC2, 12, "12   \"AB\"               PRG<  "},
      {Padded("X"), 0x01, 123, "123  \"X\"               *SEQ    "},
      {Padded("0123456789ABCDEF"), 0x80, 0, "0    \"0123456789ABCDEF\" DEL  "},
      {Padded("BIG"), 0x83, 1000, "1000  \"BIG\"              USR    "},
      // The name's own quote closes it; after the closing quote bit 7 is cleared.
      {Padded("Q\"UO"), 0x82, 2, "2    \"Q\"UO              PRG  "},
      {Padded(std::string("AB\xA0\xC3\xC4")), 0x84, 3, "3    \"AB\"CD             REL  "},
      {Padded("SEVEN"), 0x87, 7, "7    \"SEVEN\"            ???  "},
      {Padded("PART"), 0x85, 9, "9    \"PART\"             ???  "},
  };
  for (const TCase& c : cases) disk.AddEntry(TDiskBuilder::kRoot, c.name, {1, 0}, c.type, c.blocks);
  std::unique_ptr<TDiskImage> image = OpenDiskImage(disk.Bytes(), TImageKind::kD64);
  const std::vector<std::string> lines =
      Lines(DirectoryListing(*image, false, TCharset::kUpperGraphics));
  ASSERT_EQ(lines.size(), cases.size() + 2);
  EXPECT_EQ(lines.front(), "0 \"TEST DISK       \" 01 2A");
  for (std::size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(lines[i + 1], cases[i].line) << i;
  EXPECT_EQ(lines.back(), "664 BLOCKS FREE.             ");
}

TEST(DirectoryListingTest, HeaderAsTheDriveSendsIt) {
  TDiskBuilder disk(cbm::kD64, 35, "NAME", "AB");
  // The byte after the ID's gap shows as "1" when it is a shifted space; an ID's shifted
  // letters stand outside the quotes and list as keywords; the lower case set.
  std::uint8_t* header = disk.Sector(18, 0);
  header[0xA2] = 0xC1;
  header[0xA6] = 0xA0;
  header[0x90 + 4] = 0xA0;
  header[0x90 + 5] = 'X';
  std::unique_ptr<TDiskImage> image = OpenDiskImage(disk.Bytes(), TImageKind::kD64);
  EXPECT_EQ(Lines(DirectoryListing(*image, false, TCharset::kUpperGraphics)).front(),
            "0 \"NAME X          \" ATNB 21");
  EXPECT_EQ(DirectoryListing(*image, false, TCharset::kLowerUpper),
            "0 \"name x          \" atnb 21\n664 blocks free.             \n");
}

TEST(DirectoryListingTest, D81SubDirectoryAndTape) {
  TDiskBuilder disk(cbm::kD81, 0, "BIG DISK", "81");
  disk.AddFile(TDiskBuilder::kRoot, Padded("ROOT"), TBytes(300, 1));
  const int sub = disk.AddPartition(TDiskBuilder::kRoot, Padded("SUB"), {50, 0}, 120, true);
  disk.AddFile(sub, Padded("INNER"), TBytes(10, 2), 0x81);
  std::unique_ptr<TDiskImage> image = OpenDiskImage(disk.Bytes(), TImageKind::kD81);
  EXPECT_EQ(DirectoryListing(*image, true, TCharset::kUpperGraphics),
            "0 \"BIG DISK        \" 81 3D\n"
            "2    \"ROOT\"             PRG  \n"
            "120  \"SUB\"              CBM    \n" +
                std::to_string(disk.BlocksFree(TDiskBuilder::kRoot)) +
                " BLOCKS FREE.             \n");
  ASSERT_TRUE(image->EnterFolder(1));
  EXPECT_EQ(DirectoryListing(*image, true, TCharset::kUpperGraphics),
            "0 \"SUB             \" SD 3D\n"
            "1    \"INNER\"            SEQ  \n" +
                std::to_string(disk.BlocksFree(sub)) + " BLOCKS FREE.             \n");

  testing::TTapeBuilder tape;
  tape.name = "GAMES";
  tape.Add("INVADERS", TBytes(600, 3));
  std::unique_ptr<TDiskImage> tape_image = OpenTapeImage(tape.Build());
  // A tape pads its names with spaces, which close no quote; no ID, no blocks free.
  EXPECT_EQ(DirectoryListing(*tape_image, false, TCharset::kUpperGraphics),
            "0 \"GAMES           \"\n"
            "3    \"INVADERS        \" PRG  \n");
}

}  // namespace
}  // namespace tolvan::views
