// Each disk format read through its own geometry: names, sizes, contents and blocks free
// of images built in memory, and the FAR 1.x plugin's D64 rules kept beside them.
#include <gtest/gtest.h>

#include "disk_builder.h"
#include "disk_image.h"

namespace tolvan {
namespace {

using testing::Padded;
using testing::Pattern;
using testing::TBytes;
using testing::TDiskBuilder;
using testing::TSectorRef;

struct TFormatCase {
  const char* what;
  const cbm::TDiskFormat* format;
  int tracks;
  const cbm::TBamRun* extended;
  TImageKind kind;
  TSectorRef last;  // the last sector of the last track, which a file reaches
  const char* text;
};

const TFormatCase kFormats[] = {
    {"D64", &cbm::kD64, 35, nullptr, TImageKind::kD64, {35, 16}, "1541 (D64), 35 tracks"},
    {"SpeedDos",
     &cbm::kD64,
     40,
     &cbm::kSpeedDosRun,
     TImageKind::kD64,
     {40, 16},
     "1541 (D64), 40 tracks"},
    {"DolphinDos",
     &cbm::kD64,
     40,
     &cbm::kDolphinDosRun,
     TImageKind::kD64,
     {40, 16},
     "1541 (D64), 40 tracks"},
    {"D64Of42Tracks", &cbm::kD64, 42, nullptr, TImageKind::kD64, {42, 16}, "1541 (D64), 42 tracks"},
    {"D71", &cbm::kD71, 70, nullptr, TImageKind::kD71, {70, 16}, "1571 (D71), 70 tracks"},
    {"D81", &cbm::kD81, 80, nullptr, TImageKind::kD81, {80, 39}, "1581 (D81), 80 tracks"},
};

class FormatTest : public ::testing::TestWithParam<TFormatCase> {};

TEST_P(FormatTest, ReadsFilesHeaderAndBlocksFree) {
  const TFormatCase& c = GetParam();
  TDiskBuilder b(*c.format, c.tracks, "FORMAT DISK", "F1", c.extended);
  const std::vector<TBytes> data = {Pattern(1000, 1), Pattern(40000, 2), Pattern(1, 3)};
  b.AddFile(TDiskBuilder::kRoot, Padded("SMALL"), data[0]);
  b.AddFile(TDiskBuilder::kRoot, Padded("LARGE"), data[1]);
  b.AddFile(TDiskBuilder::kRoot, Padded("ONE"), data[2]);
  // A file through the last sector of the last track, which the format's chains reach.
  const TBytes high = Pattern(600, 4);
  b.WriteChain({{c.last.first - 1, 0}, c.last, {c.last.first - 1, 1}}, high);
  b.AddEntry(TDiskBuilder::kRoot, Padded("HIGH"), {c.last.first - 1, 0}, 0x81, 3);

  std::unique_ptr<TDiskImage> image = OpenDiskImage(b.Bytes(), c.kind);
  EXPECT_EQ(image->DiskName(), "FORMAT DISK");
  EXPECT_EQ(image->DiskId(), "F1");
  EXPECT_EQ(image->GetDosType(), std::string(c.format->DosType.data(), 2));
  EXPECT_EQ(image->FormatText(), c.text);
  EXPECT_EQ(image->BlocksFree(), static_cast<std::uint32_t>(b.BlocksFree(TDiskBuilder::kRoot)));
  const std::vector<TDirectoryItem>& items = image->Items();
  ASSERT_EQ(items.size(), 4u);
  const char* names[] = {"SMALL", "LARGE", "ONE", "HIGH"};
  for (std::size_t i = 0; i < 4; ++i) {
    const TBytes& expected = i < 3 ? data[i] : high;
    EXPECT_EQ(items[i].Name, names[i]);
    EXPECT_EQ(items[i].Size, expected.size()) << names[i];
    EXPECT_FALSE(items[i].Folder);
    EXPECT_EQ(image->ExtractItem(static_cast<std::int32_t>(i)), expected) << names[i];
  }
  EXPECT_EQ(items[3].FileType, 0x81);
  EXPECT_EQ(items[3].Blocks, 3);
}

// A link past the format's last track ends the chain as a bad file with the bytes read
// so far; so does a sector past the end of the image.
TEST_P(FormatTest, LinksPastTheLastTrackOrTheImageEndTheChain) {
  const TFormatCase& c = GetParam();
  TDiskBuilder b(*c.format, c.tracks, "FORMAT DISK", "F1", c.extended);
  const TBytes data = Pattern(254 * 2, 5);
  b.WriteChain({{1, 0}, {1, 1}}, data);
  b.SetLink(1, 1, static_cast<std::uint8_t>(c.format->MaxTrack + 1), 0);
  b.AddEntry(TDiskBuilder::kRoot, Padded("PAST TRACKS"), {1, 0});
  b.WriteChain({{2, 0}}, data);
  b.SetLink(2, 0, static_cast<std::uint8_t>(c.last.first), 250);  // past the image's end
  b.AddEntry(TDiskBuilder::kRoot, Padded("PAST IMAGE"), {2, 0});
  b.AddEntry(TDiskBuilder::kRoot, Padded("STARTS PAST"),
             {static_cast<std::uint8_t>(c.format->MaxTrack + 1), 0});

  std::unique_ptr<TDiskImage> image = OpenDiskImage(b.Bytes(), c.kind);
  const std::vector<TDirectoryItem>& items = image->Items();
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[0].Name, "[BADFILE] PAST TRACKS");
  EXPECT_EQ(image->ExtractItem(0), data);
  EXPECT_EQ(items[1].Name, "[BADFILE] PAST IMAGE");
  EXPECT_EQ(image->ExtractItem(1), TBytes(data.begin(), data.begin() + 254));
  EXPECT_EQ(items[2].Name, "[BADFILE] STARTS PAST");
  EXPECT_EQ(items[2].Size, 0u);
}

INSTANTIATE_TEST_SUITE_P(Formats, FormatTest, ::testing::ValuesIn(kFormats),
                         [](const ::testing::TestParamInfo<TFormatCase>& p) {
                           return std::string(p.param.what);
                         });

// The FAR 1.x plugin's reader keeps its rules on a 42-track image: chains end above track
// 40, blocks free are the 35 standard tracks'; read as a D64 in its own right, tracks 41
// and 42 are read and a SpeedDOS BAM counts.
TEST(FormatTest, ClassicD64RulesStayBesideTheFormats) {
  TDiskBuilder b(cbm::kD64, 42, "FORTY TWO", "42", &cbm::kSpeedDosRun);
  const TBytes data = Pattern(254 * 2, 6);
  b.WriteChain({{1, 0}, {41, 3}}, data);
  b.AddEntry(TDiskBuilder::kRoot, Padded("TO 41"), {1, 0});
  TD64 classic(b.Bytes());
  ASSERT_EQ(classic.Count(), 1);
  EXPECT_EQ(classic.GetItem(0).Name, "[BADFILE] TO 41");
  EXPECT_EQ(classic.ExtractItem(0), TBytes(data.begin(), data.begin() + 254));
  EXPECT_EQ(classic.BlocksFree(), 664u);
  TD64 own(b.Bytes(), cbm::kD64);
  EXPECT_EQ(own.GetItem(0).Name, "TO 41");
  EXPECT_EQ(own.ExtractItem(0), data);
  EXPECT_EQ(own.BlocksFree(), 749u);
}

// Tracks 36-40 count when one extended BAM is recognised by its layout: plausible entries
// (count at most 17, as many as the bitmap's bits, none beyond sector 16), not all zero,
// and the other area not one as well.
TEST(FormatTest, ExtendedBamsRecognisedByTheirLayout) {
  constexpr std::uint32_t kHeader = 0x16500;
  const auto entries = [](TDiskBuilder& b, std::uint32_t ofs, std::uint8_t count,
                          std::uint32_t bits) {
    for (std::uint32_t t = 0; t < 5; ++t) {
      b.SetByte(kHeader + ofs + 4 * t, count);
      for (std::uint32_t k = 0; k < 3; ++k) {
        b.SetByte(kHeader + ofs + 4 * t + 1 + k, static_cast<std::uint8_t>(bits >> (8 * k)));
      }
    }
  };
  const struct {
    const char* what;
    int tracks;
    std::function<void(TDiskBuilder&)> edit;
    std::uint32_t free;
  } cases[] = {
      {"SpeedDOS", 40, [&](TDiskBuilder& b) { entries(b, 0xC0, 17, 0x1FFFF); }, 664 + 85},
      {"DolphinDOS", 40, [&](TDiskBuilder& b) { entries(b, 0xAC, 17, 0x1FFFF); }, 664 + 85},
      {"PartlyUsed", 40, [&](TDiskBuilder& b) { entries(b, 0xC0, 3, 0x10101); }, 664 + 15},
      {"Ambiguous", 40,
       [&](TDiskBuilder& b) {
         entries(b, 0xC0, 17, 0x1FFFF);
         entries(b, 0xAC, 1, 0x1);
       },
       664},
      {"BothZero", 40, [](TDiskBuilder&) {}, 664},
      {"CountNotTheBits", 40, [&](TDiskBuilder& b) { entries(b, 0xC0, 5, 0x1FFFF); }, 664},
      {"BitPastSector16", 40, [&](TDiskBuilder& b) { entries(b, 0xAC, 2, 0x20001); }, 664},
      {"CountPastTheTrack", 40, [&](TDiskBuilder& b) { entries(b, 0xC0, 18, 0x3FFFF); }, 664},
      {"GeosSignature", 40,
       [&](TDiskBuilder& b) {
         const std::string geos = "GEOS format V1.0";
         for (std::size_t i = 0; i < geos.size(); ++i) {
           b.SetByte(kHeader + 0xAD + static_cast<std::uint32_t>(i),
                     static_cast<std::uint8_t>(geos[i]));
         }
       },
       664},
      {"GeosBesideSpeedDos", 40,
       [&](TDiskBuilder& b) {
         const std::string geos = "GEOS format V1.0";
         for (std::size_t i = 0; i < geos.size(); ++i) {
           b.SetByte(kHeader + 0xAD + static_cast<std::uint32_t>(i),
                     static_cast<std::uint8_t>(geos[i]));
         }
         entries(b, 0xC0, 17, 0x1FFFF);
       },
       664 + 85},
      // Entries for tracks a 35-track image does not hold count nothing.
      {"ThirtyFiveTracks", 35, [&](TDiskBuilder& b) { entries(b, 0xC0, 17, 0x1FFFF); }, 664},
  };
  for (const auto& c : cases) {
    TDiskBuilder b(cbm::kD64, c.tracks);
    c.edit(b);
    EXPECT_EQ(OpenDiskImage(b.Bytes(), TImageKind::kD64)->BlocksFree(), c.free) << c.what;
  }
}

// The 1571 counts side 1 from 18/0 0xDD-0xFF, leaving out tracks 18 and 53.
TEST(FormatTest, D71BlocksFreeBothSides) {
  TDiskBuilder b(cbm::kD71);
  EXPECT_EQ(b.BlocksFree(TDiskBuilder::kRoot), 1328);
  EXPECT_EQ(OpenDiskImage(b.Bytes(), TImageKind::kD71)->BlocksFree(), 1328u);
  // Track 53's count is never added, whatever it holds.
  b.SetByte(0x16500 + 0xDD + 53 - 36, 19);
  EXPECT_EQ(OpenDiskImage(b.Bytes(), TImageKind::kD71)->BlocksFree(), 1328u);
  b.SetByte(0x16500 + 0xDD + 66 - 36, 18);  // a 17-sector track
  EXPECT_EQ(OpenDiskImage(b.Bytes(), TImageKind::kD71)->BlocksFree(), std::nullopt);
}

// The 1581 reads its directory from 40/3 whatever the header's link says; a 1541 follows
// the link, as the FAR 1.x plugin always has.
TEST(FormatTest, WhereTheDirectoryStarts) {
  TDiskBuilder d81(cbm::kD81);
  d81.AddFile(TDiskBuilder::kRoot, Padded("FILE"), Pattern(10, 1));
  d81.SetLink(40, 0, 40, 1);  // to the BAM
  EXPECT_EQ(OpenDiskImage(d81.Bytes(), TImageKind::kD81)->Items().size(), 1u);
  TDiskBuilder d64(cbm::kD64);
  d64.AddFile(TDiskBuilder::kRoot, Padded("FILE"), Pattern(10, 1));
  d64.SetLink(18, 0, 17, 1);  // off the directory track: no directory
  EXPECT_TRUE(OpenDiskImage(d64.Bytes(), TImageKind::kD64)->Items().empty());
}

TEST(FormatTest, D81BlocksFreeAndBadCounts) {
  TDiskBuilder b(cbm::kD81);
  EXPECT_EQ(OpenDiskImage(b.Bytes(), TImageKind::kD81)->BlocksFree(), 3160u);
  b.SetByte(0x61800 + 2 * 256 + 0x10 + 6 * 5, 41);  // track 46 with 41 free
  EXPECT_EQ(OpenDiskImage(b.Bytes(), TImageKind::kD81)->BlocksFree(), std::nullopt);
}

}  // namespace
}  // namespace tolvan
