// The image editor in memory: blank disks, files laid out as the drive's DOS lays them
// out, the directory's growth, scratching, and the images it refuses to change.
#include <gtest/gtest.h>

#include <functional>

#include "d64_format.h"
#include "disk_structure.h"
#include "edit_check.h"
#include "editor_images.h"
#include "image_editor.h"

namespace tolvan::edit::testing {
namespace {

// Runs each TEST_P below once per entry of FormatCases(). The fixture holds no state, so each test
// builds its own blank image and works on a copy in memory.
class EditorTest : public ::testing::TestWithParam<TFormatCase> {};

TEST_P(EditorTest, BlankDiskIsFormattedAsTheDosFormatsIt) {
  const TFormatCase& c = GetParam();
  const TBytes image = Blank(c);
  const TImageEditor editor(image, *c.format);
  EXPECT_EQ(editor.BlocksFree(), c.blank_free);
  EXPECT_TRUE(editor.Entries().empty());
  EXPECT_EQ(BamDisagreement(image, *c.format), "");
  const std::uint32_t header = Pos(*c.format, c.format->DirTrack, 0);
  EXPECT_EQ(image[header + c.format->HeaderDosTypeOfs], c.format->DosType[0]);
  EXPECT_EQ(image[header + c.format->HeaderDosTypeOfs + 1], c.format->DosType[1]);
  // The disk id is two characters long, so the byte after it is the shifted space 0xA0 that
  // separates it from the DOS type.
  EXPECT_EQ(image[header + c.format->HeaderDiskIdOfs + 2], 0xA0);
  // Holds as long as the name that Blank gives the disk has at most nine characters: position 9 is
  // then padding, which is 0xA0 and not zero.
  EXPECT_EQ(image[header + c.format->HeaderDiskNameOfs + 9], 0xA0);
  EXPECT_EQ(DirectorySectors(image, *c.format), std::vector<int>{c.dir_order[0]});
}

// Sizes around the sector's 254 data bytes: blocks, and the last sector's link byte.
struct TSizeCase {
  // Length of the file's contents, from which the other two values follow.
  std::size_t bytes;
  // The length divided by 254, rounded up, but at least 1, since an empty file still takes a
  // sector.
  std::uint16_t blocks;
  // Byte 1 of the last sector, the offset of its last data byte. Data starts at offset 2, so it is
  // the number of bytes in that sector plus 1.
  std::uint8_t last_link;
};
// Both sides of each sector boundary. 254 bytes fill one sector and end at offset 255. 255 bytes
// leave 1 byte for a second sector, which ends at offset 2. 509 is 2 * 254 + 1, so a third sector
// holds one byte.
constexpr TSizeCase kSizes[] = {{0, 1, 1},   {1, 1, 2},     {254, 1, 255},
                                {255, 2, 2}, {508, 2, 255}, {509, 3, 2}};

// Adds one file per size to a blank disk and checks it three ways: by the read-back expectation,
// by the directory entry, and by the raw chain and BAM, which the test helpers work out without
// the editor.
TEST_P(EditorTest, FilesOfEverySizeAreLaidOutAsTheDosLaysThemOut) {
  const TFormatCase& c = GetParam();
  for (const TSizeCase& size : kSizes) {
    SCOPED_TRACE(size.bytes);
    // A new blank disk for each size, because first_sectors describes where a file goes while
    // nothing else is on the disk.
    const TBytes blank = Blank(c);
    TImageEditor editor(blank, *c.format);
    // The expectation starts from the same bytes as the editor and has to be told of each change.
    // CheckBytes then compares an image with what it was told.
    TEditExpectation expect(blank, *c.format);
    const TBytes data = Data(size.bytes, 1);
    const TAddResult added = editor.Add("FILE", TFileKind::kSeq, data);
    ASSERT_TRUE(added.added);
    EXPECT_EQ(added.index, 0);
    expect.Added(added.index, "FILE", data);
    expect.CheckBytes(editor.Bytes());

    const TEntry& entry = editor.Entries()[0];
    EXPECT_EQ(entry.name, "FILE");
    // 0x80 marks a properly closed file and the low bits give the type, 1 for SEQ.
    EXPECT_EQ(entry.type, 0x81);
    EXPECT_EQ(entry.blocks, size.blocks);
    const std::vector<std::string> chain = ChainOf(editor.Bytes(), *c.format, entry.start);
    EXPECT_EQ(chain, std::vector<std::string>(c.first_sectors.begin(),
                                              c.first_sectors.begin() + size.blocks));
    // std::stoi stops at the slash, so "17/10" gives track 17. The sector is parsed from the text
    // after the slash.
    const std::uint32_t last = Pos(*c.format, std::stoi(chain.back()),
                                   std::stoi(chain.back().substr(chain.back().find('/') + 1)));
    EXPECT_EQ(editor.Bytes()[last + 1], size.last_link);
    EXPECT_EQ(editor.BlocksFree(), c.blank_free - size.blocks);
    EXPECT_EQ(BamDisagreement(editor.Bytes(), *c.format), "");
  }
}

// Fills the disk to the last block, which takes the chain past the directory track, then shows
// that one more byte is turned down without a trace in the image.
TEST_P(EditorTest, FileThatFillsABlankDiskExactlyGoesInAndNothingAfterIt) {
  const TFormatCase& c = GetParam();
  const TBytes blank = Blank(c);
  TImageEditor editor(blank, *c.format);
  TEditExpectation expect(blank, *c.format);
  // 254 bytes for each free block, so the last sector is full as well and no block is left over.
  const TBytes data = Data(c.blank_free * 254, 2);
  const TAddResult added = editor.Add("ALL", TFileKind::kPrg, data);
  ASSERT_TRUE(added.added);
  expect.Added(added.index, "ALL", data);
  expect.CheckBytes(editor.Bytes());
  EXPECT_EQ(editor.BlocksFree(), 0u);
  EXPECT_EQ(BamDisagreement(editor.Bytes(), *c.format), "");
  const std::vector<std::string> chain =
      ChainOf(editor.Bytes(), *c.format, editor.Entries()[0].start);
  EXPECT_EQ(chain.front(), c.first_sectors.front());
  const std::string above = std::to_string(c.format->DirTrack + 1) + "/";
  // The chain is in file order, so the first match is the sector where the file lands after
  // crossing the directory track. The slash in the prefix makes the whole track number count.
  const auto jump = std::find_if(chain.begin(), chain.end(),
                                 [&](const std::string& ts) { return ts.starts_with(above); });
  ASSERT_NE(jump, chain.end());
  EXPECT_EQ(*jump, c.after_the_jump);

  const TBytes full = editor.Bytes();
  const TAddResult one_more = editor.Add("ONE MORE", TFileKind::kPrg, Data(1, 3));
  EXPECT_FALSE(one_more.added);
  EXPECT_EQ(one_more.needed, 1u);
  EXPECT_EQ(one_more.free, 0u);
  // The directory still has room, so the refusal has to be put down to the missing block and not
  // to a missing slot.
  EXPECT_FALSE(one_more.no_slot);
  EXPECT_EQ(editor.Bytes(), full);
}

TEST_P(EditorTest, PutIntoAHalfFullDiskTakesWhatIsLeftAndNoMore) {
  const TFormatCase& c = GetParam();
  const TBytes blank = Blank(c);
  TImageEditor editor(blank, *c.format);
  TEditExpectation expect(blank, *c.format);
  const std::uint32_t half = c.blank_free / 2;
  // The 100 bytes less shorten the last sector without saving a block. On a D64 with 664 free,
  // half is 332, and 332 * 254 - 100 = 84228 bytes still need 332 blocks.
  const TBytes first = Data(half * 254 - 100, 4);
  ASSERT_TRUE(editor.Add("HALF", TFileKind::kPrg, first).added);
  expect.Added(0, "HALF", first);
  const std::uint32_t left = c.blank_free - half;
  EXPECT_EQ(editor.BlocksFree(), left);

  const TBytes before = editor.Bytes();
  // One byte more than the free blocks hold, so it needs left + 1 blocks. The refusal reports both
  // numbers and leaves the image as it was.
  const TAddResult too_big = editor.Add("TOO BIG", TFileKind::kPrg, Data(left * 254 + 1, 5));
  EXPECT_FALSE(too_big.added);
  EXPECT_EQ(too_big.needed, left + 1);
  EXPECT_EQ(too_big.free, left);
  EXPECT_EQ(editor.Bytes(), before);

  // Exactly what is left, so the refused attempt before it must not have used up any block.
  const TBytes rest = Data(left * 254, 6);
  const TAddResult added = editor.Add("REST", TFileKind::kUsr, rest);
  ASSERT_TRUE(added.added);
  EXPECT_EQ(added.index, 1);
  expect.Added(1, "REST", rest);
  expect.CheckBytes(editor.Bytes());
  EXPECT_EQ(editor.BlocksFree(), 0u);
  EXPECT_EQ(BamDisagreement(editor.Bytes(), *c.format), "");
}

// Adds files until the last directory sector is full, checking after each one that a sector is
// added when needed and not earlier.
TEST_P(EditorTest, DirectoryGrowsSectorBySectorUpToItsLastEntry) {
  const TFormatCase& c = GetParam();
  const TBytes blank = Blank(c);
  TImageEditor editor(blank, *c.format);
  TEditExpectation expect(blank, *c.format);
  // A directory sector holds 8 slots of 32 bytes.
  const std::size_t last = c.dir_order.size() * 8;
  for (std::size_t i = 0; i < last; ++i) {
    const std::string name = "F" + std::to_string(i);
    // Lengths from 0 to 299 bytes, so a file takes one or two blocks and the directory fills up
    // before the disk does.
    const TBytes data = Data(i % 300, static_cast<std::uint8_t>(i));
    const TAddResult added = editor.Add(name, TFileKind::kPrg, data);
    ASSERT_TRUE(added.added) << i;
    ASSERT_EQ(added.index, static_cast<std::int32_t>(i));
    expect.Added(added.index, name, data);
    // Entries 0 to 7 fit in the first sector, so i / 8 + 1 is 1 for them. Entry 8 is the first to
    // need a second sector, and the comparison also fixes which sector that is.
    const std::vector<int> dir = DirectorySectors(editor.Bytes(), *c.format);
    ASSERT_EQ(dir, std::vector<int>(c.dir_order.begin(),
                                    c.dir_order.begin() + static_cast<std::ptrdiff_t>(i / 8 + 1)));
  }
  expect.CheckBytes(editor.Bytes());
  EXPECT_EQ(BamDisagreement(editor.Bytes(), *c.format), "");
  // The last directory sector: zeros but the link 00 FF.
  const std::uint32_t tail = Pos(*c.format, c.format->DirTrack, c.dir_order.back());
  EXPECT_EQ(editor.Bytes()[tail], 0);
  EXPECT_EQ(editor.Bytes()[tail + 1], 0xFF);

  const TBytes full = editor.Bytes();
  const TAddResult refused = editor.Add("ONE MORE", TFileKind::kPrg, Data(10, 1));
  EXPECT_FALSE(refused.added);
  // Here blocks are still free and the slot is what is missing. The refusal nevertheless fills in
  // needed and free as for any other file.
  EXPECT_TRUE(refused.no_slot);
  EXPECT_EQ(refused.needed, 1u);
  EXPECT_EQ(refused.free, editor.BlocksFree());
  EXPECT_EQ(editor.Bytes(), full);
}

// After an Add the editor takes the structure on from the one before (the new chain and
// slot, and a new directory sector) instead of walking every chain again: it must be what
// reading the structure of the new image gives, in a free slot and in a new sector alike.
TEST_P(EditorTest, StructureAfterAnAddIsWhatReadingItAgainGives) {
  const TFormatCase& c = GetParam();
  TImageEditor editor(Blank(c), *c.format);
  // Maps between a sector's index in the image and its track and sector, for the track count of
  // this case.
  const TGeometry g(*c.format, c.tracks);
  int grown = 0;
  for (std::size_t i = 0; i < 10; ++i) {
    // Has to be read before the Add, since AddedEntry brings this older structure up to date.
    TDiskStructure s = ReadStructure(editor.Bytes(), g, TBamMap::Read(editor.Bytes(), g));
    const TAddResult added = editor.Add("F" + std::to_string(i), TFileKind::kPrg,
                                        Data(100 + 254 * i, static_cast<std::uint8_t>(i)));
    ASSERT_TRUE(added.added) << i;
    const TBytes& after = editor.Bytes();
    const TDiskStructure read = ReadStructure(after, g, TBamMap::Read(after, g));
    // The chain is taken from the image as read again, and turned from sector indexes into the
    // track and sector pairs that AddedEntry takes.
    std::vector<std::pair<int, int>> chain;
    for (const std::uint32_t index :
         EntrySectors(after, g, read.entry_slots[static_cast<std::size_t>(added.index)])) {
      chain.push_back(g.TrackSectorOf(index));
    }
    // Stays empty when the entry went into a free slot. When the directory became longer, the new
    // sector is the last one of its chain.
    std::optional<int> new_dir_sector;
    if (read.dir_sectors.size() > s.dir_sectors.size()) {
      new_dir_sector = read.dir_sectors.back();
      ++grown;
    }
    AddedEntry(s, after, g, new_dir_sector, chain);
    EXPECT_EQ(s.dir_sectors, read.dir_sectors) << i;
    EXPECT_EQ(s.entry_slots, read.entry_slots) << i;
    EXPECT_EQ(s.free_slot, read.free_slot) << i;
    EXPECT_EQ(s.reached, read.reached) << i;
  }
  // The first eight files fill the first directory sector, the ninth adds one and the tenth uses
  // it, so both ways are covered. Should this number change, one of them may no longer be tested.
  EXPECT_EQ(grown, 1);
}

TEST_P(EditorTest, ScratchThenPutReusesTheFreedBlocksAndSlot) {
  const TFormatCase& c = GetParam();
  const TBytes blank = Blank(c);
  TImageEditor editor(blank, *c.format);
  TEditExpectation expect(blank, *c.format);
  // 700 bytes take 3 blocks, which is the 3 that scratching gives back below.
  ASSERT_TRUE(editor.Add("OLD", TFileKind::kPrg, Data(700, 1)).added);
  const TBytes kept = Data(300, 2);
  ASSERT_TRUE(editor.Add("KEPT", TFileKind::kPrg, kept).added);
  // KEPT is expected at index 0, although it is added at 1, because the first CheckBytes comes
  // after OLD is scratched and the entries behind it have moved up.
  expect.Added(0, "KEPT", kept);
  const std::vector<std::string> old_chain =
      ChainOf(editor.Bytes(), *c.format, editor.Entries()[0].start);
  const std::uint32_t free_before = editor.BlocksFree();

  editor.Scratch(0);
  ASSERT_EQ(editor.Entries().size(), 1u);
  EXPECT_EQ(editor.Entries()[0].name, "KEPT");
  EXPECT_EQ(editor.BlocksFree(), free_before + 3);
  EXPECT_EQ(BamDisagreement(editor.Bytes(), *c.format), "");
  expect.CheckBytes(editor.Bytes());

  // 600 bytes need 3 blocks, as many as OLD had, so the new chain can be compared with the old one
  // sector by sector.
  const TBytes fresh = Data(600, 3);
  const TAddResult added = editor.Add("NEW", TFileKind::kPrg, fresh);
  ASSERT_TRUE(added.added);
  EXPECT_EQ(added.index, 0);  // the scratched slot, before KEPT
  EXPECT_EQ(ChainOf(editor.Bytes(), *c.format, editor.Entries()[0].start), old_chain);
  // Index 0 puts NEW in front of KEPT in the expected list, the order in which the directory now
  // has them.
  expect.Added(0, "NEW", fresh);
  expect.CheckBytes(editor.Bytes());
  EXPECT_EQ(BamDisagreement(editor.Bytes(), *c.format), "");
}

// The replaced file grows from 4 blocks (1000 bytes) to 8 (2000 bytes) while a second file sits
// behind it. Its new chain therefore differs, but its slot must not.
TEST_P(EditorTest, ReplaceKeepsTheSlotNameAndTypeAndFreesTheOldChain) {
  const TFormatCase& c = GetParam();
  const TBytes blank = Blank(c);
  TImageEditor editor(blank, *c.format);
  TEditExpectation expect(blank, *c.format);
  const TBytes first = Data(100, 1);
  const TBytes edited = Data(2000, 2);
  ASSERT_TRUE(editor.Add("NOTES", TFileKind::kSeq, Data(1000, 3)).added);
  ASSERT_TRUE(editor.Add("OTHER", TFileKind::kPrg, first).added);
  expect.Added(0, "NOTES", Data(1000, 3));
  expect.Added(1, "OTHER", first);
  const TAddResult replaced = editor.Replace(0, edited);
  ASSERT_TRUE(replaced.added);
  EXPECT_EQ(replaced.index, 0);
  expect.Replaced(0, edited);
  expect.CheckBytes(editor.Bytes());
  EXPECT_EQ(editor.Entries()[0].name, "NOTES");
  EXPECT_EQ(editor.Entries()[0].type, 0x81);
  EXPECT_EQ(editor.Entries()[0].blocks, 8);
  // 8 blocks for the new NOTES and 1 for OTHER. The 4 blocks of the old NOTES are free again.
  EXPECT_EQ(editor.BlocksFree(), c.blank_free - 8 - 1);
  EXPECT_EQ(BamDisagreement(editor.Bytes(), *c.format), "");

  const TBytes before = editor.Bytes();
  const TAddResult too_big = editor.Replace(1, Data(c.blank_free * 254, 4));
  EXPECT_FALSE(too_big.added);
  // The file's own old block counts as available: 9 blocks are in use, but OTHER's single block
  // would be freed by the replacement, which leaves 8 out of reach.
  EXPECT_EQ(too_big.free, c.blank_free - 8);
  EXPECT_EQ(editor.Bytes(), before);
}

// The read-back check: a disk with files A, B and C, then NEW put in. Each change made to
// the written bytes behind the editor's back is refused, naming the file it touched.
struct TReadBackCase {
  const char* what;
  int entry;       // the entry whose chain is changed (0 A, 1 B, 2 C, 3 NEW), or -1
  int sector;      // which sector of its chain
  int offset;      // the byte in that sector: 0 the link track, 1 the link sector
  bool scratch_a;  // the expectation also told that A was scratched
  // The whole text of the refusal, or nullptr for the case that has to pass.
  const char* sentence;
};
// The offsets depend on the file lengths in the test below. C has 10 bytes at offsets 2 to 11, so
// 11 is its last. B's third sector holds 92 bytes and has 93 (0x5D) as its link byte; flipping
// 0x10 makes that 77, and B reads 16 bytes shorter. NEW has 8 sectors, so sector 7 is its last.
constexpr TReadBackCase kReadBack[] = {
    {"as written", -1, 0, 0, false, nullptr},
    {"a byte of an unchanged file", 1, 1, 40, false,
     "\"B\" reads back otherwise than it was written."},
    {"an unchanged file's last byte", 2, 0, 11, false,
     "\"C\" reads back otherwise than it was written."},
    {"an unchanged file cut short", 1, 2, 1, false,
     "\"B\" reads back otherwise than it was written."},
    {"a byte of the new file", 3, 7, 100, false,
     "\"NEW\" reads back otherwise than it was written."},
    {"a file listed that should be gone", -1, 0, 0, true,
     "The written image lists \"A\" where \"B\" was expected."},
};

TEST_P(EditorTest, ReadBackRefusesAnyDifferenceNamingTheFile) {
  const TFormatCase& c = GetParam();
  TImageEditor before(Blank(c), *c.format);
  before.Add("A", TFileKind::kPrg, Data(300, 1));
  before.Add("B", TFileKind::kPrg, Data(600, 2));
  before.Add("C", TFileKind::kSeq, Data(10, 3));
  const TBytes loaded = before.Bytes();
  for (const TReadBackCase& k : kReadBack) {
    SCOPED_TRACE(k.what);
    // Each case starts again from the same loaded bytes, so no change carries over to the next.
    TImageEditor editor(loaded, *c.format);
    TEditExpectation expect(loaded, *c.format);
    const TBytes data = Data(2000, 4);
    const TAddResult added = editor.Add("NEW", TFileKind::kPrg, data);
    ASSERT_TRUE(added.added);
    expect.Added(added.index, "NEW", data);
    // The expectation alone is told; the editor still has A. The check then finds A in the first
    // place, where B is expected.
    if (k.scratch_a) expect.Scratched(0);
    TBytes written = editor.Bytes();
    if (k.entry >= 0) {
      // Along the chain to the sector asked for.
      TTrackSector at = editor.Entries()[static_cast<std::size_t>(k.entry)].start;
      // Follows the links in the written bytes from the entry's start; sector 0 takes no step.
      for (int i = 0; i < k.sector; ++i) {
        const std::uint32_t pos = Pos(*c.format, TrackOf(at), SectorOf(at));
        at = MakeTrackSector(written[pos], written[pos + 1]);
      }
      // XOR with a nonzero value is sure to change the byte. A link byte gets 0x10 so that it
      // still describes a plausible, shorter last sector.
      written[Pos(*c.format, TrackOf(at), SectorOf(at)) + static_cast<std::uint32_t>(k.offset)] ^=
          k.offset == 1 ? 0x10 : 0xFF;
    }
    if (k.sentence == nullptr) {
      EXPECT_NO_THROW(expect.CheckBytes(written));
      continue;
    }
    try {
      expect.CheckBytes(written);
      ADD_FAILURE() << "not refused";
    } catch (const TRefusal& e) {
      EXPECT_STREQ(e.what(), k.sentence);
    }
  }
}

// The last argument names each instance after its format. GoogleTest accepts only letters, digits
// and underscores there, and the names must be unique.
INSTANTIATE_TEST_SUITE_P(Formats, EditorTest, ::testing::ValuesIn(FormatCases()),
                         [](const auto& param_info) { return PrintFormat(param_info.param); });

// The order the 1541 DOS gives a track's sectors (a real disk's file), and the step to the
// next track: 17/19 + 10 wraps to 16/7.
TEST(EditorLayoutTest, LongFileFollowsTheInterleaveOverTheTrackAndOnToTheNext) {
  TImageEditor editor(Blank(FormatCases()[0]), cbm::kD64);
  // 23 blocks are the 21 sectors of track 17 and two of track 16. Past the end of a track the DOS
  // subtracts the track's sector count, and one more unless that gives 0: 20 + 10 = 30, less 21 is
  // 9, less 1 is 8. If the sector is taken, it tries the next ones up, as from 12: 22 - 21 - 1 = 0
  // is taken, so 1.
  ASSERT_TRUE(editor.Add("LONG", TFileKind::kPrg, Data(23 * 254, 1)).added);
  const std::vector<std::string> expected = {"17/0",  "17/10", "17/20", "17/8", "17/18", "17/6",
                                             "17/16", "17/4",  "17/14", "17/2", "17/12", "17/1",
                                             "17/11", "17/3",  "17/13", "17/5", "17/15", "17/7",
                                             "17/17", "17/9",  "17/19", "16/7", "16/17"};
  EXPECT_EQ(ChainOf(editor.Bytes(), cbm::kD64, editor.Entries()[0].start), expected);
}

// The BAM entries of tracks 1 to 35, four bytes each: the free count and three bytes of bitmap.
// Track t has its entry at header + 4 * t, and 0x90, where the disk name starts, is left out.
TBytes BamBytes(const TBytes& image) {
  const std::uint32_t header = Pos(cbm::kD64, 18, 0);
  return TBytes(image.data() + header + 4, image.data() + header + 0x90);
}

TEST(EditorReachTest, ScratchingDirectoryArtFreesNothingOfTheDirectory) {
  TImageEditor blank(Blank(FormatCases()[0]), cbm::kD64);
  ASSERT_TRUE(blank.Add("REAL", TFileKind::kPrg, Data(600, 1)).added);
  TBytes image = blank.Bytes();
  // Entries whose chains run through the header and the directory, and one that shares
  // REAL's chain.
  SetSlot(image, 1, 0x82, 18, 0, "ART HEADER");
  SetSlot(image, 2, 0x82, 18, 1, "ART DIR");
  SetSlot(image, 3, 0x82, 17, 0, "TWIN", 3);
  TImageEditor editor(image, cbm::kD64);
  ASSERT_EQ(editor.Entries().size(), 4u);
  const TBytes bam = BamBytes(image);
  // The list closes up after each scratch, so index 1 is first ART HEADER, then ART DIR, then
  // TWIN. None of them may free a sector, as the header, the directory or REAL still reaches it.
  editor.Scratch(1);
  editor.Scratch(1);
  editor.Scratch(1);
  EXPECT_EQ(BamBytes(editor.Bytes()), bam);
  EXPECT_EQ(BamDisagreement(editor.Bytes(), cbm::kD64), "");
  editor.Scratch(0);  // REAL alone reaches its chain now
  EXPECT_EQ(editor.BlocksFree(), 664u);
  EXPECT_EQ(BamDisagreement(editor.Bytes(), cbm::kD64), "");
}

TEST(EditorReachTest, SectorsTheBamMarksWronglyAreNeitherTakenNorFreed) {
  TBytes image = Blank(FormatCases()[0]);
  const std::uint32_t header = Pos(cbm::kD64, 18, 0);
  // 17/0 marked used, reached by nothing; 17/1 marked free, though a file's chain holds it.
  image[header + 4 * 17] -= 2;
  // Clears the bits of sectors 0 and 1; the next line sets sector 1 again. The count goes down by
  // 2 and up by 1 to match, because an image whose count contradicts its bitmap would be refused
  // on loading.
  image[header + 4 * 17 + 1] &= 0xFC;
  image[header + 4 * 17 + 1] |= 0x02;
  image[header + 4 * 17] += 1;
  // The link byte of a last sector that is full, so that UNMARKED is a chain of one sector.
  image[Pos(cbm::kD64, 17, 1) + 1] = 0xFF;
  SetSlot(image, 0, 0x82, 17, 1, "UNMARKED");
  TImageEditor editor(image, cbm::kD64);
  const TAddResult added = editor.Add("NEW", TFileKind::kPrg, Data(10, 1));
  ASSERT_TRUE(added.added);
  // 17/0 is passed over because the BAM marks it used, 17/1 because a chain reaches it, so the
  // first sector that is free by both accounts is 17/2.
  EXPECT_EQ(ChainOf(editor.Bytes(), cbm::kD64, editor.Entries()[1].start),
            std::vector<std::string>{"17/2"});
  editor.Scratch(1);
  const std::uint8_t map = editor.Bytes()[header + 4 * 17 + 1];
  EXPECT_EQ(map & 0x07, 0x06);  // 17/0 still used, 17/1 still free, 17/2 free again
}

TEST(EditorReachTest, LockedEntriesAreNeitherScratchedNorReplaced) {
  TImageEditor editor(Blank(FormatCases()[0]), cbm::kD64);
  ASSERT_TRUE(editor.Add("LOCKED", TFileKind::kPrg, Data(10, 1)).added);
  TBytes image = editor.Bytes();
  // The type byte of the first slot: 0x80 for closed, 0x40 for locked, 2 for PRG.
  image[Pos(cbm::kD64, 18, 1) + 2] = 0xC2;
  TImageEditor locked(image, cbm::kD64);
  EXPECT_THROW(
      {
        try {
          // The inner try compares the message and then throws the refusal on, so that
          // EXPECT_THROW still sees it.
          locked.Scratch(0);
        } catch (const TRefusal& e) {
          EXPECT_STREQ(e.what(), "\"LOCKED\" is locked.");
          throw;
        }
      },
      TRefusal);
  EXPECT_THROW(locked.Replace(0, Data(5, 2)), TRefusal);
  EXPECT_EQ(locked.Bytes(), image);
}

TEST(EditorReachTest, FortyTrackDisksUseTracks36To40OnlyWithAnExtendedBam) {
  // SpeedDOS's BAM: the blank disk has tracks 36-40 free, and a big file reaches them.
  const TBytes speed = TImageEditor::BlankImage(cbm::kD64, 40, "FORTY", "40");
  // 768 sectors of 256 bytes: the 683 of a 35-track disk and 17 on each of the five further
  // tracks.
  ASSERT_EQ(speed.size(), 196608u);
  TImageEditor editor(speed, cbm::kD64);
  // The 664 blocks of a 35-track disk and the 85 of tracks 36 to 40.
  EXPECT_EQ(editor.BlocksFree(), 749u);
  const TBytes big = Data(749 * 254, 1);
  ASSERT_TRUE(editor.Add("BIG", TFileKind::kPrg, big).added);
  EXPECT_EQ(editor.BlocksFree(), 0u);
  TEditExpectation expect(speed, cbm::kD64);
  expect.Added(0, "BIG", big);
  expect.CheckBytes(editor.Bytes());
  // Loads the result anew, so the zero comes from the BAM as written and not from what the first
  // editor remembers.
  const TImageEditor again(editor.Bytes(), cbm::kD64);
  EXPECT_EQ(again.BlocksFree(), 0u);

  // A plain 40-track image: nothing says which sectors of tracks 36-40 are free.
  TBytes plain = Blank(FormatCases()[0]);
  // The added bytes are zeros and the BAM stays that of the 35-track disk.
  plain.resize(196608);
  TImageEditor forty(plain, cbm::kD64);
  EXPECT_EQ(forty.BlocksFree(), 664u);
  // One block more than tracks 1 to 35 have free. If the further tracks were counted, this would
  // fit.
  ASSERT_FALSE(forty.Add("BIG", TFileKind::kPrg, Data(665 * 254, 1)).added);
  ASSERT_TRUE(forty.Add("BIG", TFileKind::kPrg, Data(664 * 254, 1)).added);
  // 174848 is 683 * 256, where track 36 starts. The largest file that fits must leave everything
  // from there on untouched.
  EXPECT_TRUE(std::all_of(forty.Bytes().begin() + 174848, forty.Bytes().end(),
                          [](std::uint8_t b) { return b == 0; }));
}

// Images the editor must not change, each with the fault its refusal names.
struct TRefusalCase {
  const char* what;
  const TFormatCase* format;
  // Changes a freshly made blank image in place, before an editor is constructed on it.
  std::function<void(TBytes&)> spoil;
  const char* reason;
};

// These three rely on the order of FormatCases(). kRefusals keeps their addresses and calls them
// while globals are being initialised, so the list has to be usable that early and stay in place.
const TFormatCase& D64() { return FormatCases()[0]; }
const TFormatCase& D71() { return FormatCases()[1]; }
const TFormatCase& D81() { return FormatCases()[2]; }

// Writes the two link bytes of a sector and leaves its contents alone. The target is not checked,
// so links to places the disk lacks can be made.
void Link(TBytes& image, const cbm::TDiskFormat& f, int track, int sector, int to_track,
          int to_sector) {
  image[Pos(f, track, sector)] = static_cast<std::uint8_t>(to_track);
  image[Pos(f, track, sector) + 1] = static_cast<std::uint8_t>(to_sector);
}

// Each case spoils one thing on a blank disk. In the bitmap case the third bitmap byte stands for
// sectors 16 to 23; track 31 has sectors 0 to 16, so bit 1 of 0x03 marks a sector 17 that is not
// there.
const TRefusalCase kRefusals[] = {
    {"SizeOfNoStandardImage", &D64(), [](TBytes& i) { i.resize(174849); },
     "The image is 174849 bytes, none of the sizes of a 1541 (D64) image (174848 or 175531, "
     "196608 or 197376, 205312 or 206114)."},
    {"CountContradictsBitmap", &D64(), [](TBytes& i) { i[Pos(cbm::kD64, 18, 0) + 4 * 5] = 20; },
     "The BAM's free count for track 5 (20) contradicts its bitmap, which marks 21 sectors "
     "free."},
    {"BitmapOfSectorsTheTrackLacks", &D64(),
     [](TBytes& i) { i[Pos(cbm::kD64, 18, 0) + 4 * 31 + 3] = 0x03; },
     "The BAM marks sectors free that track 31 does not have."},
    {"PrologicDosVersion", &D64(), [](TBytes& i) { i[Pos(cbm::kD64, 18, 0) + 2] = 0x50; },
     "The BAM layout is not recognised: the header's DOS version byte is 0x50, not 0x41."},
    {"SingleSided1571Disk", &D71(), [](TBytes& i) { i[Pos(cbm::kD71, 18, 0) + 3] = 0; },
     "The BAM layout is not recognised: the header does not mark the disk double-sided."},
    {"D81BamWithoutItsMarks", &D81(), [](TBytes& i) { i[Pos(cbm::kD81, 40, 2) + 3] = 0; },
     "The BAM layout is not recognised: the BAM sector 40/2 does not carry the 1581's marks."},
    {"DirectoryLoops", &D64(), [](TBytes& i) { Link(i, cbm::kD64, 18, 1, 18, 1); },
     "The directory links back into itself at 18/1."},
    {"DirectoryLeavesItsTrack", &D81(), [](TBytes& i) { Link(i, cbm::kD81, 40, 3, 41, 0); },
     "The directory leaves track 40: it links to 41/0."},
    {"DirectoryRunsIntoTheBam", &D71(), [](TBytes& i) { Link(i, cbm::kD71, 18, 1, 18, 0); },
     "The directory runs into the header or the BAM at 18/0."},
    {"HeaderLinksElsewhere", &D64(), [](TBytes& i) { Link(i, cbm::kD64, 18, 0, 18, 4); },
     "The header links the directory to 18/4, not to 18/1."},
    {"ChainLoops", &D64(),
     [](TBytes& i) {
       SetSlot(i, 0, 0x82, 1, 0, "LOOP");
       Link(i, cbm::kD64, 1, 0, 1, 1);
       Link(i, cbm::kD64, 1, 1, 1, 0);
     },
     "The chain of \"LOOP\" loops back to 1/0."},
    {"ChainBreaksOff", &D64(),
     [](TBytes& i) {
       SetSlot(i, 0, 0x82, 1, 0, "BROKEN");
       // Track 36 is one past the end of this 35-track image.
       Link(i, cbm::kD64, 1, 0, 36, 0);
     },
     "The chain of \"BROKEN\" breaks off: it links to 36/0, which the disk does not have."},
    {"ChainLinksPastItsTrack", &D64(),
     [](TBytes& i) {
       SetSlot(i, 0, 0x81, 1, 0, "PAST");
       // Track 1 has 21 sectors, 0 to 20, so the track exists but the sector does not.
       Link(i, cbm::kD64, 1, 0, 1, 21);
     },
     "The chain of \"PAST\" breaks off: it links to 1/21, which the disk does not have."},
    {"SideSectorsLoop", &D64(),
     [](TBytes& i) {
       SetSlot(i, 0, 0x84, 0, 0, "REL");
       // A REL entry names its first side sector at 0x15 (track) and 0x16 (sector). The start of
       // its data chain is left at 0/0, so the loop at 2/0 is met through the side sectors.
       i[Pos(cbm::kD64, 18, 1) + 0x15] = 2;
       Link(i, cbm::kD64, 2, 0, 2, 0);
     },
     "The chain of the side sectors of \"REL\" loops back to 2/0."},
    {"PartitionRunsOffTheDisk", &D81(),
     [](TBytes& i) {
       std::uint8_t* slot = i.data() + Pos(cbm::kD81, 40, 3);
       slot[2] = 0x85;
       slot[3] = 80;
       slot[4] = 0;
       slot[5] = 'P';
       slot[6] = 0xA0;
       // The low byte of the block count. The partition starts at 80/0 on the last track, which
       // has 40 sectors, so 41 blocks go one past the end.
       slot[30] = 41;
     },
     "The partition \"P\" runs off the disk."},
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in failures;
// without it the struct would be dumped as bytes.
void PrintTo(const TRefusalCase& c, std::ostream* os) { *os << c.what; }

class RefusalTest : public ::testing::TestWithParam<TRefusalCase> {};

TEST_P(RefusalTest, ImageIsRefusedWithItsFault) {
  const TRefusalCase& c = GetParam();
  TBytes image = Blank(*c.format);
  c.spoil(image);
  try {
    // The refusal is expected from the constructor, so a faulty image never gets as far as an
    // editor that could change it.
    TImageEditor editor(image, *c.format->format);
    ADD_FAILURE() << "not refused";
  } catch (const TRefusal& e) {
    EXPECT_STREQ(e.what(), c.reason);
  }
}

// The case's what becomes part of the test name, which is why those strings are single words
// without spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(Images, RefusalTest, ::testing::ValuesIn(kRefusals),
                         [](const auto& param_info) { return std::string(param_info.param.what); });

}  // namespace
}  // namespace tolvan::edit::testing
