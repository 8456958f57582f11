// D81 partitions: a sub-directory is entered as a folder with files, blocks free and
// further sub-directories of its own; any other partition is a CBM item of its sectors.
#include <gtest/gtest.h>

#include <functional>

#include "disk_builder.h"
#include "disk_image.h"

namespace tolvan {
namespace {

using testing::Padded;
using testing::Pattern;
using testing::TBytes;
using testing::TDiskBuilder;
using testing::TSectorRef;

std::vector<std::string> Names(TDiskImage& image) {
  std::vector<std::string> names;
  for (const TDirectoryItem& item : image.Items()) names.push_back(item.Name);
  return names;
}

// The bytes of a run of sectors from index first, as far as the image holds them.
TBytes SectorsOf(const TBytes& image, std::uint32_t first, std::uint32_t count) {
  const std::size_t begin = std::min<std::size_t>(image.size(), first * 256u);
  const std::size_t end = std::min<std::size_t>(image.size(), (first + count) * 256u);
  return TBytes(image.begin() + static_cast<std::ptrdiff_t>(begin),
                image.begin() + static_cast<std::ptrdiff_t>(end));
}

TEST(SubDirectoryTest, EntersSubDirectoriesAndReadsPlainPartitions) {
  TDiskBuilder b(cbm::kD81, 0, "ROOT DISK", "RD");
  b.AddFile(TDiskBuilder::kRoot, Padded("A"), Pattern(3000, 1));
  const int sub = b.AddPartition(TDiskBuilder::kRoot, Padded("SUB"), {41, 0}, 240, true);
  b.AddPartition(TDiskBuilder::kRoot, Padded("PLAIN"), {5, 1}, 10, false);
  for (int s = 1; s <= 10; ++s) {
    const TBytes fill = Pattern(256, static_cast<std::uint8_t>(s));
    std::copy(fill.begin(), fill.end(), b.Sector(5, s));
  }
  const int inner = b.AddPartition(sub, Padded("INNER"), {44, 0}, 120, true);
  b.AddFile(sub, Padded("X"), Pattern(20000, 2));
  b.AddFile(sub, Padded("Y"), Pattern(10, 3));
  b.AddFile(inner, Padded("Z"), Pattern(700, 4));

  std::unique_ptr<TDiskImage> image = OpenDiskImage(b.Bytes(), TImageKind::kD81);
  EXPECT_EQ(Names(*image), (std::vector<std::string>{"A", "SUB", "PLAIN"}));
  const std::vector<TDirectoryItem>& root = image->Items();
  EXPECT_TRUE(root[1].Folder);
  EXPECT_EQ(root[1].Size, 0u);
  EXPECT_EQ(root[1].FileType, 0x85);
  EXPECT_EQ(root[1].Blocks, 240);
  EXPECT_FALSE(root[2].Folder);
  EXPECT_EQ(root[2].Size, 2560u);
  EXPECT_EQ(image->ExtractItem(2), SectorsOf(b.Bytes(), 4 * 40 + 1, 10));
  EXPECT_EQ(image->BlocksFree(), static_cast<std::uint32_t>(b.BlocksFree(TDiskBuilder::kRoot)));
  EXPECT_EQ(image->BlocksFree(), 3160u - 12u - 240u - 10u);
  EXPECT_FALSE(image->EnterFolder(2));
  EXPECT_FALSE(image->EnterFolder(0));
  EXPECT_TRUE(image->FolderPath().empty());

  ASSERT_TRUE(image->EnterFolder(1));
  EXPECT_EQ(Names(*image), (std::vector<std::string>{"INNER", "X", "Y"}));
  EXPECT_EQ(image->DiskName(), "ROOT DISK");
  EXPECT_EQ(image->DiskId(), "RD");
  EXPECT_EQ(image->FolderPath(), std::vector<std::string>{"SUB"});
  EXPECT_EQ(image->ExtractItem(1), Pattern(20000, 2));
  EXPECT_EQ(image->ExtractItem(2), Pattern(10, 3));
  EXPECT_TRUE(image->Items()[0].Folder);
  // Tracks 42-46 but the system track 41: 200, less INNER's 120, X's 79 and Y's one.
  EXPECT_EQ(image->BlocksFree(), 0u);
  EXPECT_EQ(image->BlocksFree(), static_cast<std::uint32_t>(b.BlocksFree(sub)));

  ASSERT_TRUE(image->EnterFolder(0));
  EXPECT_EQ(Names(*image), std::vector<std::string>{"Z"});
  EXPECT_EQ(image->ExtractItem(0), Pattern(700, 4));
  EXPECT_EQ(image->FolderPath(), (std::vector<std::string>{"SUB", "INNER"}));
  EXPECT_EQ(image->BlocksFree(), 80u - 3u);
  EXPECT_EQ(image->BlocksFree(), static_cast<std::uint32_t>(b.BlocksFree(inner)));
}

// Writes what makes a track a sub-directory's system track: its BAM sectors' marks.
void MarkSystemTrack(TDiskBuilder& b, int track) {
  for (int bam = 1; bam <= 2; ++bam) {
    b.SetByte(b.Position(track, bam) + 2, 0x44);
    b.SetByte(b.Position(track, bam) + 3, 0xBB);
  }
}

// A partition that breaks one rule of a sub-directory is a CBM item of its sectors.
TEST(SubDirectoryTest, PartitionsThatAreNoSubDirectory) {
  const struct {
    const char* what;
    std::function<void(TDiskBuilder&, int sub)> edit;  // sub: a sub-directory at 41-44
    bool inside;  // the entry to look at is in the sub-directory, not the root
    TSectorRef start;
    std::uint16_t blocks;
  } cases[] = {
      {"NotAtSectorZero", nullptr, false, {50, 1}, 120},
      {"NotWholeTracks", nullptr, false, {50, 0}, 130},
      {"FewerThanThreeTracks", nullptr, false, {50, 0}, 80},
      {"OverTrack40", nullptr, false, {38, 0}, 120},
      {"PastTrack80", nullptr, false, {79, 0}, 120},
      {"NoBam",
       [](TDiskBuilder& b, int) { b.SetByte(b.Position(50, 2) + 3, 0xBA); },
       false,
       {50, 0},
       120},
      {"OverlapsAPlainPartition",
       [](TDiskBuilder& b, int) {
         b.AddEntry(TDiskBuilder::kRoot, Padded("PLAIN"), {52, 39}, 0x85, 2);
       },
       false,
       {50, 0},
       120},
      {"OverlapsItsTwin",
       [](TDiskBuilder& b, int) {
         b.AddEntry(TDiskBuilder::kRoot, Padded("TWIN"), {50, 0}, 0x85, 120);
       },
       false,
       {50, 0},
       120},
      {"NestedIntoItself", nullptr, true, {41, 0}, 160},
      {"NestedIntoTheRoot", [](TDiskBuilder& b, int) { MarkSystemTrack(b, 1); }, true, {1, 0}, 120},
      {"NestedOutsideItsParent", nullptr, true, {50, 0}, 120},
      {"NestedOverItsParentsEnd", nullptr, true, {43, 0}, 120},
  };
  for (const auto& c : cases) {
    TDiskBuilder b(cbm::kD81);
    const int sub = b.AddPartition(TDiskBuilder::kRoot, Padded("SUB"), {41, 0}, 160, true);
    for (int t = 48; t <= 55; ++t) MarkSystemTrack(b, t);
    MarkSystemTrack(b, 38);
    MarkSystemTrack(b, 79);
    const int dir = c.inside ? sub : TDiskBuilder::kRoot;
    b.AddEntry(dir, Padded("PART"), c.start, 0x85, c.blocks);
    if (c.edit) c.edit(b, sub);

    std::unique_ptr<TDiskImage> image = OpenDiskImage(b.Bytes(), TImageKind::kD81);
    if (c.inside) {
      ASSERT_TRUE(image->EnterFolder(0)) << c.what;
    }
    const std::vector<TDirectoryItem>& items = image->Items();
    const std::int32_t at = c.inside ? 0 : 1;
    ASSERT_GT(items.size(), static_cast<std::size_t>(at)) << c.what;
    const TDirectoryItem& item = items[static_cast<std::size_t>(at)];
    EXPECT_FALSE(item.Folder) << c.what;
    EXPECT_FALSE(image->EnterFolder(at)) << c.what;
    const std::uint32_t first = static_cast<std::uint32_t>(c.start.first - 1) * 40 +
                                static_cast<std::uint32_t>(c.start.second);
    const std::uint32_t held = std::min<std::uint32_t>(c.blocks, 3200 - first);
    EXPECT_EQ(item.Name, held < c.blocks ? "[BADFILE] PART" : "PART") << c.what;
    EXPECT_EQ(item.Size, held * 256) << c.what;
    EXPECT_EQ(image->ExtractItem(at), SectorsOf(b.Bytes(), first, held)) << c.what;
  }
}

// The same entries make sub-directories when nothing breaks a rule, so each case above
// fails for its own reason.
TEST(SubDirectoryTest, EveryPlaceOfASubDirectory) {
  const struct {
    const char* what;
    bool inside;
    TSectorRef start;
    std::uint16_t blocks;
  } cases[] = {
      {"Root", false, {50, 0}, 120},
      {"BelowTrack40", false, {37, 0}, 120},
      {"UpToTrack80", false, {78, 0}, 120},
      {"Nested", true, {42, 0}, 120},
  };
  for (const auto& c : cases) {
    TDiskBuilder b(cbm::kD81);
    const int sub = b.AddPartition(TDiskBuilder::kRoot, Padded("SUB"), {41, 0}, 160, true);
    for (int t : {37, 42, 50, 78}) MarkSystemTrack(b, t);
    b.AddEntry(c.inside ? sub : TDiskBuilder::kRoot, Padded("PART"), c.start, 0x85, c.blocks);
    std::unique_ptr<TDiskImage> image = OpenDiskImage(b.Bytes(), TImageKind::kD81);
    if (c.inside) {
      ASSERT_TRUE(image->EnterFolder(0)) << c.what;
    }
    const std::int32_t at = c.inside ? 0 : 1;
    EXPECT_TRUE(image->Items()[static_cast<std::size_t>(at)].Folder) << c.what;
    EXPECT_TRUE(image->EnterFolder(at)) << c.what;
  }
}

// A sub-directory whose directory runs past the image cannot be entered: the reader stays
// where it was.
TEST(SubDirectoryTest, ADirectoryPastTheImageLeavesTheReaderWhereItWas) {
  TDiskBuilder b(cbm::kD81);
  const int sub = b.AddPartition(TDiskBuilder::kRoot, Padded("SUB"), {78, 0}, 120, true);
  b.AddFile(sub, Padded("INSIDE"), Pattern(10, 1));
  b.SetLink(78, 3, 78, 250);  // 78/250 lies past track 80
  std::unique_ptr<TDiskImage> image = OpenDiskImage(b.Bytes(), TImageKind::kD81);
  ASSERT_TRUE(image->Items()[0].Folder);
  EXPECT_THROW(image->EnterFolder(0), TImageError);
  EXPECT_EQ(Names(*image), std::vector<std::string>{"SUB"});
  EXPECT_TRUE(image->FolderPath().empty());
  EXPECT_EQ(image->BlocksFree(), 3160u - 120u);
}

// CBM is a partition on a 1581 only: on a D64 and a D71 a type 5 entry is a chain.
TEST(SubDirectoryTest, NoPartitionsOutsideTheD81) {
  for (const cbm::TDiskFormat* format : {&cbm::kD64, &cbm::kD71}) {
    TDiskBuilder b(*format);
    b.WriteChain({{5, 0}}, Pattern(100, 1));
    b.AddEntry(TDiskBuilder::kRoot, Padded("CBM"), {5, 0}, 0x85, 120);
    std::unique_ptr<TDiskImage> image =
        OpenDiskImage(b.Bytes(), format == &cbm::kD64 ? TImageKind::kD64 : TImageKind::kD71);
    EXPECT_EQ(image->Items()[0].Size, 100u);
    EXPECT_FALSE(image->Items()[0].Folder);
  }
}

}  // namespace
}  // namespace tolvan
