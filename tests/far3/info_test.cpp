// The disk's own facts in the FAR 3 panel: the info panel's lines (Ctrl+L) and the free
// size, from images whose BAM is full, fresh, of 40 tracks or damaged; and the lines'
// storage, which the host keeps pointers into until its next GetOpenPanelInfoW.
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "d64_builder.h"
#include "far3_host.h"
#include "linked_exports.h"

namespace tolvan::far3 {
namespace {

using testing::InfoLinesOf;
using testing::Text;
using testing::TInfoLine;
using testing::TText;
using tolvan::testing::Padded;
using tolvan::testing::Pattern;
using tolvan::testing::ReadHostFile;
using tolvan::testing::TImageBuilder;
using tolvan::testing::TScratchDir;

constexpr std::uint64_t kSeparator = IPLFLAGS_SEPARATOR;

// The lines for the fixture's disk, its blocks free as given; none for no figure.
std::vector<TInfoLine> ExpectedLines(std::optional<std::uint32_t> blocks_free,
                                     const char* files = "3", const char* blocks_used = "11",
                                     int tracks = 35) {
  std::vector<TInfoLine> lines = {
      {Text("Disk"), TText(), kSeparator},
      {Text("Name"), Text("GAMES \xE2\x99\xA5 DISK"), 0},  // 0xD3 as a C64 shows it
      {Text("ID"), Text("0\xE2\x99\xA0"), 0},              // 0xC1
      {Text("DOS type"), Text("2A"), 0},
      {Text("Format"), Text("1541 (D64), " + std::to_string(tracks) + " tracks"), 0},
      {Text("Files"), Text(files), 0},
      {Text("Blocks used"), Text(blocks_used), 0},
  };
  if (blocks_free) {
    lines.push_back({Text("Blocks free"), Text(std::to_string(*blocks_free)), 0});
  }
  return lines;
}

// Three entries of 3, 1 and 7 blocks (the last with no chain: its slot's count is what
// the drive lists), on a disk whose BAM each case writes.
TImageBuilder GamesDisk(int tracks) {
  TImageBuilder image(tracks, "GAMES \xD3 DISK", "0\xC1");
  image.SetByte(TImageBuilder::Position(18, 0) + 0xA5, '2');
  image.SetByte(TImageBuilder::Position(18, 0) + 0xA6, 'A');
  image.AddFile(Padded("GAME"), Pattern(600, 1));
  image.AddFile(Padded("NOTES"), Pattern(10, 2), 0x81);
  image.AddEntry(Padded("GHOST"), {0, 0}, 0x82, 7);
  return image;
}

struct TBamCase {
  const char* what;
  int tracks;
  std::function<void(TImageBuilder&)> write_bam;
  std::optional<std::uint32_t> blocks_free;
};

class InfoPanelTest : public ::testing::Test {
 protected:
  HANDLE Open(const TImageBuilder& image) {
    image.WriteTo(path_);
    return host_.OpenFile(path_);
  }

  testing::TFar3Host host_{testing::LinkedExports()};
  TScratchDir dir_;
  std::string path_ = dir_.File("disk.d64");
};

TEST_F(InfoPanelTest, LinesAndFreeSizeFollowTheBam) {
  const TBamCase cases[] = {
      {"fresh", 35, [](TImageBuilder& b) { b.WriteFreshBam(); }, 664},
      {"full", 35,
       [](TImageBuilder& b) {
         for (int track = 1; track <= 35; ++track) b.SetBamEntry(track, 0, 0);
         b.SetBamEntry(18, 17, 0x7FFFC);  // the directory track's own free sectors
       },
       0},
      {"partly used", 35,
       [](TImageBuilder& b) {
         b.WriteFreshBam();
         b.SetBamEntry(1, 0, 0);
         b.SetBamEntry(35, 5, 0x1F);
       },
       664 - 21 - 12},
      {"forty tracks", 40,
       [](TImageBuilder& b) {
         b.WriteFreshBam();
         // The entries some DOS versions keep for tracks 36 to 40 are not counted.
         for (std::uint32_t pos : {0xACu, 0xC0u}) {
           for (std::uint32_t track = 0; track < 5; ++track) {
             b.SetByte(TImageBuilder::Position(18, 0) + pos + 4 * track, 17);
           }
         }
       },
       664},
      {"damaged", 35,
       [](TImageBuilder& b) {
         b.WriteFreshBam();
         b.SetBamEntry(20, 20, 0x7FFFF);  // a 19-sector track with 20 free
       },
       std::nullopt},
  };
  for (const TBamCase& c : cases) {
    SCOPED_TRACE(c.what);
    TImageBuilder image = GamesDisk(c.tracks);
    c.write_bam(image);
    HANDLE panel = Open(image);
    ASSERT_NE(panel, nullptr);
    const OpenPanelInfo info = host_.PanelInfo(panel);
    EXPECT_EQ(InfoLinesOf(info), ExpectedLines(c.blocks_free, "3", "11", c.tracks));
    if (c.blocks_free) {
      EXPECT_EQ(info.Flags, OPIF_ADDDOTS | OPIF_SHOWPRESERVECASE | OPIF_USEFREESIZE);
      EXPECT_EQ(info.FreeSize, std::uint64_t{*c.blocks_free} * 254);
    } else {
      EXPECT_EQ(info.Flags, OPIF_ADDDOTS | OPIF_SHOWPRESERVECASE);
      EXPECT_EQ(info.FreeSize, 0u);
    }
    // Whatever the BAM says, the panel lists and copies as before.
    EXPECT_EQ(testing::TextAt(info.PanelTitle), Text("GAMES \xE2\x99\xA5 DISK [0\xE2\x99\xA0]"));
    testing::TRefresh refresh = host_.Refresh(panel);
    ASSERT_EQ(refresh.result, 1);
    ASSERT_EQ(refresh.items.size(), 3u);
    TScratchDir out;
    std::vector<testing::THostItem> picked = testing::Named(refresh.items, {"GAME", "NOTES"});
    EXPECT_EQ(host_.GetFiles(panel, picked, out.path()), 1);
    EXPECT_EQ(ReadHostFile(out.File("GAME.prg")), Pattern(600, 1));
    EXPECT_EQ(ReadHostFile(out.File("NOTES.seq")), Pattern(10, 2));
    host_.Close(panel);
  }
}

TEST_F(InfoPanelTest, AnEmptyDiskHasNoFilesAndNoBlocksUsed) {
  TImageBuilder image(35, "EMPTY", "00");
  image.WriteFreshBam();
  HANDLE panel = Open(image);
  const std::vector<TInfoLine> lines = InfoLinesOf(host_.PanelInfo(panel));
  const std::vector<TInfoLine> expected = {
      {Text("Disk"), TText(), kSeparator},
      {Text("Name"), Text("EMPTY"), 0},
      {Text("ID"), Text("00"), 0},
      {Text("DOS type"), TText(), 0},
      {Text("Format"), Text("1541 (D64), 35 tracks"), 0},
      {Text("Files"), Text("0"), 0},
      {Text("Blocks used"), Text("0"), 0},
      {Text("Blocks free"), Text("664"), 0},
  };
  EXPECT_EQ(lines, expected);
  host_.Close(panel);
}

// The host reads the lines of its last GetOpenPanelInfoW at any time until the next one,
// and the search's worker may still read an earlier call's: unchanged facts keep their
// storage, changed ones get new storage, and nothing handed out goes before the panel.
TEST_F(InfoPanelTest, LinesKeepTheirStorageUntilTheFactsChange) {
  TImageBuilder image = GamesDisk(35);
  image.WriteFreshBam();
  HANDLE panel = Open(image);
  const OpenPanelInfo first = host_.PanelInfo(panel);
  const OpenPanelInfo again = host_.PanelInfo(panel);
  ASSERT_EQ(first.InfoLinesNumber, 8u);
  EXPECT_EQ(again.InfoLines, first.InfoLines) << "unchanged facts keep their storage";
  EXPECT_EQ(again.InfoLinesNumber, first.InfoLinesNumber);
  host_.Refresh(panel);
  EXPECT_EQ(host_.PanelInfo(panel).InfoLines, first.InfoLines) << "a refresh changes nothing";

  // A file more, and a track taken in the BAM.
  image.AddFile(Padded("MORE"), Pattern(300, 4));
  image.SetBamEntry(1, 0, 0);
  image.WriteTo(path_);
  const OpenPanelInfo changed = host_.PanelInfo(panel);
  EXPECT_NE(changed.InfoLines, first.InfoLines);
  EXPECT_EQ(InfoLinesOf(changed), ExpectedLines(643, "4", "13"));
  EXPECT_EQ(changed.FreeSize, 643u * 254);
  EXPECT_EQ(InfoLinesOf(first), ExpectedLines(664)) << "the earlier lines stay as they were";

  // The BAM damaged: the figure goes, and so does the free size.
  image.SetBamEntry(5, 22, 0x3FFFFF);
  image.WriteTo(path_);
  const OpenPanelInfo damaged = host_.PanelInfo(panel);
  EXPECT_EQ(InfoLinesOf(damaged), ExpectedLines(std::nullopt, "4", "13"));
  EXPECT_EQ(damaged.Flags & OPIF_USEFREESIZE, 0u);
  EXPECT_EQ(damaged.FreeSize, 0u);

  // An image that cannot be read gives no lines; the ones handed out stay readable.
  tolvan::testing::WriteHostFile(path_, {1, 2, 3});
  const OpenPanelInfo unreadable = host_.PanelInfo(panel);
  EXPECT_EQ(unreadable.InfoLines, nullptr);
  EXPECT_EQ(unreadable.InfoLinesNumber, 0u);
  EXPECT_EQ(unreadable.Flags & OPIF_USEFREESIZE, 0u);
  EXPECT_EQ(InfoLinesOf(changed), ExpectedLines(643, "4", "13"));
  EXPECT_EQ(InfoLinesOf(damaged), ExpectedLines(std::nullopt, "4", "13"));
  EXPECT_EQ(InfoLinesOf(first), ExpectedLines(664));
  host_.Close(panel);
}

TEST_F(InfoPanelTest, PanelsOfAnotherOrNoImageShowNoLines) {
  const OpenPanelInfo stranger = host_.PanelInfo(reinterpret_cast<HANDLE>(std::uintptr_t{0x7777}));
  EXPECT_EQ(stranger.InfoLines, nullptr);
  EXPECT_EQ(stranger.InfoLinesNumber, 0u);
  EXPECT_EQ(stranger.Flags & OPIF_USEFREESIZE, 0u);
  HANDLE missing = host_.OpenFile(dir_.File("missing.d64"));
  ASSERT_NE(missing, nullptr);
  const OpenPanelInfo info = host_.PanelInfo(missing);
  EXPECT_EQ(info.InfoLines, nullptr);
  EXPECT_EQ(info.InfoLinesNumber, 0u);
  EXPECT_EQ(info.FreeSize, 0u);
  host_.Close(missing);
}

}  // namespace
}  // namespace tolvan::far3
