// What the editor leaves as it found it while it changes files: an error table and the
// sectors it marks unreadable, the 1571's BAM where the drive keeps it, directory art, and
// the stray bytes of a plain file's GEOS fields.
#include <gtest/gtest.h>

#include <algorithm>

#include "d64_builder.h"
#include "edit_check.h"
#include "editor_images.h"
#include "image_editor.h"

namespace tolvan::edit::testing {
namespace {

std::uint32_t Index(const cbm::TDiskFormat& f, int track, int sector) {
  return cbm::FirstSectorOfTrack(f, track) + static_cast<std::uint32_t>(sector);
}
std::string What(const std::function<void()>& change) {
  try {
    change();
  } catch (const TRefusal& e) {
    return e.what();
  }
  return "not refused";
}

class ErrorTableTest : public ::testing::TestWithParam<TFormatCase> {};

// The sectors where the DOS would put a new file are marked unreadable (one code of each
// kind the drive reports, and codes past them): the file goes around them, the table stays
// byte for byte, and the read-back refuses a table that changed.
TEST_P(ErrorTableTest, UnreadableSectorsAreNeverTakenAndTheTableIsKept) {
  const TFormatCase& c = GetParam();
  const std::uint32_t sectors = cbm::SectorsOfTracks(*c.format, c.tracks);
  TBytes image = Blank(c);
  TBytes table(sectors, 1);
  table[0] = 0;  // no code given: readable too
  std::vector<std::string> bad;
  for (std::size_t i = 0; i < c.first_sectors.size(); ++i) {
    const std::string& ts = c.first_sectors[i];
    const int t = std::stoi(ts);
    const int s = std::stoi(ts.substr(ts.find('/') + 1));
    table[Index(*c.format, t, s)] = static_cast<std::uint8_t>(2 + i * 3);
    bad.push_back(ts);
  }
  image.insert(image.end(), table.begin(), table.end());
  TImageEditor editor(image, *c.format);
  TEditExpectation expect(image, *c.format);
  const TBytes data = Data(40 * 254, 1);
  const TAddResult added = editor.Add("AROUND", TFileKind::kPrg, data);
  ASSERT_TRUE(added.added);
  const std::vector<std::string> chain =
      ChainOf(editor.Bytes(), *c.format, editor.Entries()[0].start);
  EXPECT_EQ(chain.size(), 40u);
  for (const std::string& ts : chain) {
    EXPECT_EQ(std::find(bad.begin(), bad.end(), ts), bad.end()) << ts;
  }
  EXPECT_TRUE(std::equal(table.begin(), table.end(),
                         editor.Bytes().end() - static_cast<std::ptrdiff_t>(sectors)));
  expect.Added(added.index, "AROUND", data);
  EXPECT_NO_THROW(expect.CheckBytes(editor.Bytes()));
  TBytes changed = editor.Bytes();
  changed[changed.size() - 1] ^= 1;
  EXPECT_EQ(What([&] { expect.CheckBytes(changed); }),
            "The written image's error table differs from the one it was loaded with.");
  // The same read back from a written file, as a save checks it.
  const tolvan::testing::TScratchDir dir;
  const std::string written = dir.File(std::string("disk.") + c.format->Extension);
  tolvan::testing::WriteHostFile(written, editor.Bytes());
  EXPECT_NO_THROW(expect.Check(written));
  tolvan::testing::WriteHostFile(written, changed);
  EXPECT_EQ(What([&] { expect.Check(written); }),
            "The written image's error table differs from the one it was loaded with.");

  // What is free to take leaves the unreadable sectors out.
  const TAddResult too_big =
      editor.Add("TOO BIG", TFileKind::kPrg, Data((c.blank_free - 40) * 254, 2));
  EXPECT_FALSE(too_big.added);
  EXPECT_EQ(too_big.free, c.blank_free - 40 - bad.size());
}

INSTANTIATE_TEST_SUITE_P(Formats, ErrorTableTest, ::testing::ValuesIn(FormatCases()),
                         [](const auto& param_info) { return PrintFormat(param_info.param); });

const TFormatCase& D71() { return FormatCases()[1]; }

// 53/0 0x69-0xFF, which the 1571 leaves unused.
TBytes Unused53(const TBytes& image) {
  const auto pos = static_cast<std::ptrdiff_t>(Pos(cbm::kD71, 53, 0));
  return TBytes(image.begin() + pos + 0x69, image.begin() + pos + 0x100);
}

// Side 1 filled, freed in part and written again, each change on the image as the one
// before wrote it: its counts stay at 18/0 alone.
TEST(D71BamTest, SideOneCountsAreWrittenAt18Slash0Only) {
  TImageEditor full(Blank(D71()), cbm::kD71);
  ASSERT_TRUE(full.Add("ALL", TFileKind::kPrg, Data(1328 * 254, 1)).added);
  TImageEditor freed(full.Bytes(), cbm::kD71);
  freed.Scratch(0);
  TImageEditor editor(freed.Bytes(), cbm::kD71);
  ASSERT_TRUE(editor.Add("HALF", TFileKind::kPrg, Data(700 * 254, 2)).added);
  EXPECT_EQ(Unused53(editor.Bytes()), TBytes(0x97, 0));
  EXPECT_EQ(BamDisagreement(editor.Bytes(), cbm::kD71), "");
  EXPECT_EQ(TImageEditor(editor.Bytes(), cbm::kD71).BlocksFree(), 628u);
}

// cc1541's layout: side 1's counts at 53/0, those of 18/0 zero. It is refused for writing.
TEST(D71BamTest, CountsKeptAt53Slash0AreAContradiction) {
  TBytes image = Blank(D71());
  const std::uint32_t header = Pos(cbm::kD71, 18, 0);
  for (int t = 36; t <= 70; ++t) {
    image[Pos(cbm::kD71, 53, 0) + 0xDD + static_cast<std::uint32_t>(t - 36)] =
        image[header + 0xDD + static_cast<std::uint32_t>(t - 36)];
    image[header + 0xDD + static_cast<std::uint32_t>(t - 36)] = 0;
  }
  EXPECT_EQ(What([&] { TImageEditor editor(image, cbm::kD71); }),
            "Side 1's free counts contradict its bitmap: they are 0 at 18/0, where the 1571 keeps "
            "them, and kept at 53/0 instead, where the drive reads nothing.");
}

// Art entries through the header and the directory: files are put and scratched around
// them, each change reads back, and a directory that would have to grow is refused before
// anything changes.
TEST(DirectoryArtTest, OtherFilesArePutAndScratchedAndTheArtStays) {
  TImageEditor start(Blank(FormatCases()[0]), cbm::kD64);
  ASSERT_TRUE(start.Add("REAL", TFileKind::kPrg, Data(600, 1)).added);
  TBytes image = start.Bytes();
  SetSlot(image, 1, 0x82, 18, 0, "\xB0\xB1\xB2 HEADER", 2);
  SetSlot(image, 2, 0x82, 18, 1, "\xA1 DIR");
  TImageEditor editor(image, cbm::kD64);
  TEditExpectation expect(image, cbm::kD64);
  ASSERT_EQ(editor.ArtEntry(), std::optional<std::int32_t>(1));
  for (int i = 0; i < 5; ++i) {
    const std::string name = "F" + std::to_string(i);
    const TAddResult added = editor.Add(name, TFileKind::kPrg, Data(300, 2));
    ASSERT_TRUE(added.added);
    expect.Added(added.index, name, Data(300, 2));
  }
  editor.Scratch(0);
  expect.Scratched(0);
  EXPECT_NO_THROW(expect.CheckBytes(editor.Bytes()));
  EXPECT_EQ(editor.Entries()[0].name, "\xB0\xB1\xB2 HEADER");
  EXPECT_EQ(editor.FreeSlots(), 1u);

  ASSERT_TRUE(editor.Add("LAST", TFileKind::kPrg, Data(10, 3)).added);
  const TBytes full = editor.Bytes();
  EXPECT_EQ(What([&] { editor.Add("ONE MORE", TFileKind::kPrg, Data(10, 4)); }),
            "\"??? HEADER\" runs through the directory, which cannot grow without changing it.");
  EXPECT_EQ(editor.Bytes(), full);
}

// An entry whose chain runs through the 1581's BAM sectors alone (40/1, 40/2) is art too:
// its bytes change with every change. It ends at 40/2, not where the directory ends, so
// the directory still grows.
TEST(DirectoryArtTest, AChainThroughTheBamAloneLetsTheDirectoryGrow) {
  TImageEditor start(Blank(FormatCases()[2]), cbm::kD81);
  for (int i = 0; i < 7; ++i) {
    ASSERT_TRUE(start.Add("F" + std::to_string(i), TFileKind::kPrg, Data(300, 1)).added);
  }
  TBytes image = start.Bytes();
  std::uint8_t* slot = image.data() + Pos(cbm::kD81, 40, 3) + 32 * 7;
  slot[2] = 0x82;
  slot[3] = 40;
  slot[4] = 1;
  std::fill(slot + 5, slot + 21, 0xA0);
  slot[5] = 0xB0;
  slot[30] = 2;
  TImageEditor editor(image, cbm::kD81);
  TEditExpectation expect(image, cbm::kD81);
  EXPECT_EQ(editor.FreeSlots(), 0u);
  EXPECT_EQ(editor.ArtEntry(), std::nullopt);
  const TAddResult added = editor.Add("GROWN", TFileKind::kPrg, Data(10, 2));
  ASSERT_TRUE(added.added);
  expect.Added(added.index, "GROWN", Data(10, 2));
  EXPECT_NO_THROW(expect.CheckBytes(editor.Bytes()));
}

// A plain file's slot with stray bytes in the GEOS fields (an info block, VLIR) but no GEOS
// file type, or a GEOS type on a file whose first sector is no VLIR index: its chain is all
// it has, and it is scratched as a chain.
TEST(StrayGeosBytesTest, APlainFileIsItsChainAlone) {
  struct TCase {
    const char* what;
    std::uint8_t geos_type;
    std::uint8_t info_track, info_sector;
  };
  for (const TCase& k :
       {TCase{"no GEOS type", 0x55, 121, 66}, TCase{"no VLIR index", 0x04, 1, 0}}) {
    SCOPED_TRACE(k.what);
    TImageEditor start(Blank(FormatCases()[0]), cbm::kD64);
    ASSERT_TRUE(start.Add("NORMAL", TFileKind::kPrg, Data(600, 1)).added);
    TBytes image = start.Bytes();
    const std::uint32_t slot = Pos(cbm::kD64, 18, 1);
    image[slot + 0x15] = k.info_track;
    image[slot + 0x16] = k.info_sector;
    image[slot + 0x17] = 1;
    image[slot + 0x18] = k.geos_type;
    // The file's first data bytes, read as an index, list record 0 at 121/66.
    image[Pos(cbm::kD64, 17, 0) + 2] = 121;
    image[Pos(cbm::kD64, 17, 0) + 3] = 66;
    TImageEditor editor(image, cbm::kD64);
    editor.Scratch(0);
    EXPECT_EQ(editor.BlocksFree(), 664u);
  }
}

}  // namespace
}  // namespace tolvan::edit::testing
