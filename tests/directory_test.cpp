// The header, the directory walk and name cleaning.
#include <gtest/gtest.h>

#include "d64_builder.h"
#include "uaccess.h"

namespace tolvan {
namespace {

using testing::BytesOf;
using testing::Padded;
using testing::TBytes;
using testing::TImageBuilder;

// The reference is not const because the directory is read by the first Count() on a reader. Names
// come back in item order, so comparing the whole vector checks count, order and any bad-file
// prefix together.
std::vector<std::string> Names(TD64& image) {
  std::vector<std::string> names;
  for (std::int32_t i = 0; i < image.Count(); ++i) names.push_back(image.GetItem(i).Name);
  return names;
}

// The runs of pad bytes bring "GAMES" to 18 bytes, the width of the header's name field. Leading
// pads are trimmed as well as trailing ones, while a pad between letters stays as one space.
TEST(CleanNameTest, PadBytesAndZerosBecomeSpacesThenTrimmed) {
  const std::string a0(1, '\xA0');
  EXPECT_EQ(CleanName("GAMES" + std::string(13, '\xA0')), "GAMES");
  EXPECT_EQ(CleanName("AB" + a0 + "CD" + std::string(12, '\xA0')), "AB CD");
  EXPECT_EQ(CleanName(a0 + a0 + "AB"), "AB");
  // The explicit length 3 keeps the zero byte and the B; a plain C string would stop after the A.
  EXPECT_EQ(CleanName(std::string("A\0B", 3)), "A B");
  EXPECT_EQ(CleanName(std::string(16, '\xA0')), "");
  EXPECT_EQ(CleanName("  x  "), "x");
  EXPECT_EQ(CleanName("\xC1\x7F\x01"), "\xC1\x7F\x01");  // no other byte is translated
}

TEST(DirectoryTest, FreshDiskHasHeaderAndNoEntries) {
  TImageBuilder b(35, "GAMES", "01");
  TD64 image(b.Bytes());
  EXPECT_EQ(image.Count(), 0);
  EXPECT_EQ(image.GetDiskName(), "GAMES");
  EXPECT_EQ(image.GetDiskId(), "01");
}

struct HeaderCase {
  TBytes name18;
  TBytes id2;
  std::string name;
  std::string id;
};

class HeaderTest : public ::testing::TestWithParam<HeaderCase> {};

TEST_P(HeaderTest, NameAndIdAreCleaned) {
  TImageBuilder b;
  b.SetDiskNameField(GetParam().name18);
  b.SetDiskIdField(GetParam().id2);
  TD64 image(b.Bytes());
  EXPECT_EQ(image.GetDiskName(), GetParam().name);
  EXPECT_EQ(image.GetDiskId(), GetParam().id);
}

// In the header a zero byte ends the field, unlike in CleanName, where "A\0B" gives "A B". So
// "DE\0MO" reads as "DE", and an ID of {0, 'B'} reads as empty even though a letter follows. The
// second case fills all 18 bytes without a pad, so the name has to stop by width and not run into
// the ID.
INSTANTIATE_TEST_SUITE_P(
    Fields, HeaderTest,
    ::testing::Values(HeaderCase{Padded("GAMES", 18), {0xA0, 0xA0}, "GAMES", ""},
                      HeaderCase{BytesOf("ABCDEFGHIJKLMNOPQR"), BytesOf("XY"), "ABCDEFGHIJKLMNOPQR",
                                 "XY"},
                      HeaderCase{Padded(std::string("DE\0MO", 5), 18), {'A', 0}, "DE", "A"},
                      HeaderCase{Padded("", 18), {0, 'B'}, "", ""}));

// Items are numbered over the used slots only: slot 1 has type 0 and is skipped, so slots 0, 2 and
// 7 become items 0, 1 and 2.
TEST(DirectoryTest, SlotsGiveNameSizeTypeAndStart) {
  TImageBuilder b;
  b.WriteChain({{1, 0}}, testing::Pattern(100));
  b.SetSlot(1, 0, 0x82, {1, 0}, Padded("FIRST"));
  b.SetSlot(1, 1, 0x00, {1, 0}, Padded("EMPTY SLOT"));  // type 0: no entry
  // A start of 0/0 means no chain, which is not a bad chain: the size is 0 and the name gets no
  // prefix.
  b.SetSlot(1, 2, 0x81, {0, 0}, Padded("NO CHAIN"));
  TBytes full = BytesOf("SIXTEEN BYTES!!!");
  // Slot 7 is the last of the eight 32-byte slots. Its name uses all 16 bytes, 0x05 to 0x14 of the
  // slot, with no pad to end it, so reading even one byte too many would show the X placed at
  // 0x15.
  b.SetSlot(1, 7, 0x44, {1, 0}, full);
  b.Sector(18, 1)[7 * 32 + 0x15] = 'X';  // relative-file bytes after the name stay out
  b.Sector(18, 1)[7 * 32 + 0x16] = 'Y';
  TD64 image(b.Bytes());
  ASSERT_EQ(image.Count(), 3);
  TDirectoryItem first = image.GetItem(0);
  EXPECT_EQ(first.Name, "FIRST");
  EXPECT_EQ(first.Size, 100u);
  EXPECT_EQ(first.FileType, 0x82);
  EXPECT_EQ(first.Start, MakeTrackSector(1, 0));
  TDirectoryItem no_chain = image.GetItem(1);
  EXPECT_EQ(no_chain.Name, "NO CHAIN");
  EXPECT_EQ(no_chain.Size, 0u);
  EXPECT_EQ(no_chain.Start, 0);
  EXPECT_EQ(image.GetItem(2).Name, "SIXTEEN BYTES!!!");
  EXPECT_EQ(image.GetItem(2).FileType, 0x44);
}

// The block count is the directory's claim, read as it stands: it need not match the chain.
TEST(DirectoryTest, BlocksAreTheSlotsCountLittleEndian) {
  TImageBuilder b;
  b.WriteChain({{1, 0}}, testing::Pattern(100));
  b.SetSlot(1, 0, 0x82, {1, 0}, Padded("ONE"), 1);
  // The count is stored low byte first, 0x34 then 0x12. It has no bearing on Size, which is
  // measured from the chain and stays 100.
  b.SetSlot(1, 1, 0x82, {1, 0}, Padded("CLAIMS MORE"), 0x1234);
  b.SetSlot(1, 2, 0x81, {0, 0}, Padded("NONE"), 0);
  b.SetSlot(1, 3, 0x82, {1, 0}, Padded("MOST"), 0xFFFF);
  TD64 image(b.Bytes());
  ASSERT_EQ(image.Count(), 4);
  EXPECT_EQ(image.GetItem(0).Blocks, 1);
  EXPECT_EQ(image.GetItem(1).Blocks, 0x1234);
  EXPECT_EQ(image.GetItem(1).Size, 100u);
  EXPECT_EQ(image.GetItem(2).Blocks, 0);
  EXPECT_EQ(image.GetItem(3).Blocks, 0xFFFF);
}

// Three ways a chain can matter here: 1/0 links to itself, so its 254 bytes count once before the
// loop ends it; the second slot shares that loop under an empty name; track 50 lies above 40, so
// nothing is read and the size is 0.
TEST(DirectoryTest, BadChainsAreMarked) {
  TImageBuilder b;
  b.SetLink(1, 0, 1, 0);
  b.SetSlot(1, 0, 0x82, {1, 0}, Padded("LOOP"));
  b.SetSlot(1, 1, 0x82, {1, 0}, Padded(""));
  b.SetSlot(1, 2, 0x82, {50, 0}, Padded("FAR"));
  TD64 image(b.Bytes());
  // The empty name still shows the prefix with its trailing space, so the prefix has to be added
  // after the name is cleaned; trimming afterwards would take that space away.
  EXPECT_EQ(Names(image),
            (std::vector<std::string>{"[BADFILE] LOOP", "[BADFILE] ", "[BADFILE] FAR"}));
  EXPECT_EQ(image.GetItem(0).Size, 254u);
  EXPECT_EQ(image.GetItem(2).Size, 0u);
}

// The used slots leave gaps in both sectors, so an empty slot must be passed over and not taken as
// the end of the directory. The starts of 0/0 keep chain measuring, and with it the prefix, out of
// the names.
TEST(DirectoryTest, FollowsTheDirectoryChainInOrder) {
  TImageBuilder b;
  b.SetLink(18, 1, 18, 4);
  b.SetLink(18, 4, 0, 0xFF);
  b.SetSlot(1, 0, 0x82, {0, 0}, Padded("A"));
  b.SetSlot(1, 5, 0x82, {0, 0}, Padded("B"));
  b.SetSlot(4, 0, 0x82, {0, 0}, Padded("C"));
  b.SetSlot(4, 7, 0x82, {0, 0}, Padded("D"));
  TD64 image(b.Bytes());
  EXPECT_EQ(Names(image), (std::vector<std::string>{"A", "B", "C", "D"}));
}

// 144 entries are the most that track 18 can hold: its 19 sectors less the header leave 18, with 8
// slots each. File i has i + 1 bytes, so an entry matched with the wrong chain would show in its
// size, as item 143 with 144 bytes does.
TEST(DirectoryTest, ManyFilesFillSeveralSectors) {
  TImageBuilder b;
  std::vector<std::string> expected;
  for (int i = 0; i < 144; ++i) {
    expected.push_back("FILE " + std::to_string(i));
    b.AddFile(Padded(expected.back()), testing::Pattern(static_cast<std::size_t>(i) + 1));
  }
  TD64 image(b.Bytes());
  EXPECT_EQ(Names(image), expected);
  EXPECT_EQ(image.GetItem(143).Size, 144u);
}

// Following this link literally would read the header sector as directory slots and never reach
// 18/1, where the entry is.
TEST(DirectoryTest, HeaderLinkToItselfIsFollowedAsSectorOne) {
  TImageBuilder b;
  b.SetLink(18, 0, 18, 0);
  b.SetSlot(1, 0, 0x82, {0, 0}, Padded("ONE"));
  TD64 image(b.Bytes());
  EXPECT_EQ(Names(image), std::vector<std::string>{"ONE"});
}

TEST(DirectoryTest, LinkToAnotherTrackEndsTheWalk) {
  TImageBuilder b;
  b.SetLink(18, 1, 19, 0);
  b.SetSlot(1, 0, 0x82, {0, 0}, Padded("ONE"));
  // Byte 2 of a sector is the type byte of its first slot, so following the link would add a
  // second, nameless entry.
  b.Sector(19, 0)[2] = 0x82;  // would be a slot if the link were followed
  TD64 image(b.Bytes());
  EXPECT_EQ(Names(image), std::vector<std::string>{"ONE"});
}

// Track 18 has sectors 0 to 18, so sector byte 19 lands on the first sector of track 19. The link
// still names track 18, which is why the walk goes on here but stops when the link names track 19
// itself.
TEST(DirectoryTest, SectorBytePastTrackEighteenIsReadWhereItLands) {
  TImageBuilder b;
  b.SetLink(18, 1, 18, 19);  // track 19 sector 0
  b.SetLink(18, 19, 0, 0xFF);
  b.SetSlot(19, 3, 0x82, {0, 0}, Padded("BEYOND"));
  TD64 image(b.Bytes());
  EXPECT_EQ(Names(image), std::vector<std::string>{"BEYOND"});
}

struct DirLoopCase {
  const char* what;
  std::vector<std::pair<int, int>> links;  // (from, to) on track 18
  std::size_t entries;
};

class DirectoryLoopTest : public ::testing::TestWithParam<DirLoopCase> {};

// Each directory sector is read once: a loop ends the walk with the entries read so far.
TEST_P(DirectoryLoopTest, EndsWithTheEntriesReadSoFar) {
  TImageBuilder b;
  for (auto [from, to] : GetParam().links) {
    b.SetLink(18, from, 18, static_cast<std::uint8_t>(to));
    // Each linked sector holds one entry, so the entry count equals the number of directory
    // sectors read.
    b.SetSlot(from, 1, 0x82, {0, 0}, Padded(std::to_string(from)));
  }
  TD64 image(b.Bytes());
  EXPECT_EQ(static_cast<std::size_t>(image.Count()), GetParam().entries);
}

// In "late" the loop does not include the first sector: 1, 4 and 7 are read, then 7 links back to
// 4 and the walk ends with 3 entries. Checking only for a return to the first sector would run
// forever there.
INSTANTIATE_TEST_SUITE_P(Loops, DirectoryLoopTest,
                         ::testing::Values(DirLoopCase{"self", {{1, 1}}, 1},
                                           DirLoopCase{"to header", {{1, 4}, {4, 0}}, 2},
                                           DirLoopCase{"ring", {{1, 4}, {4, 7}, {7, 1}}, 3},
                                           DirLoopCase{"late", {{1, 4}, {4, 7}, {7, 4}}, 3}));

TEST(DirectoryTest, ImageEndingInsideHeaderOrDirectoryFails) {
  TImageBuilder b;
  b.SetSlot(1, 0, 0x82, {0, 0}, Padded("X"));
  // The header starts at 0x16500 and the directory at 0x16600. The cuts leave nothing, no header,
  // one byte of the disk name, one byte of the ID, a whole header without a directory, and a
  // directory sector one byte short.
  for (std::uint32_t cut : {0u, 0x16500u, 0x16591u, 0x165A3u, 0x16600u, 0x166FFu}) {
    TImageBuilder t = b;
    t.Resize(cut);
    // Construction stays outside EXPECT_THROW: a short image is accepted there and fails only when
    // the directory is asked for.
    TD64 image(t.Bytes());
    EXPECT_THROW(image.Count(), TImageError) << cut;
  }
  TImageBuilder t = b;
  t.Resize(0x16700);  // the directory's one sector is whole
  TD64 image(t.Bytes());
  EXPECT_EQ(image.Count(), 1);
}

TEST(DirectoryTest, DirectoryIsReadOnceAndOnlyWhenAsked) {
  testing::TScratchDir dir;
  TImageBuilder b;
  b.AddFile(Padded("A"), testing::Pattern(1000));
  b.WriteTo(dir.File("a.d64"));
  // Only differences from this figure are compared, so reads counted before this point do not
  // matter.
  std::uint64_t before = ReadCallCount();
  { TD64 unused(dir.File("a.d64")); }
  EXPECT_EQ(ReadCallCount(), before);

  TD64 image(dir.File("a.d64"));
  ASSERT_EQ(image.Count(), 1);
  std::uint64_t after_first = ReadCallCount();
  EXPECT_GT(after_first, before);
  EXPECT_EQ(image.Count(), 1);
  // The size, which depends on the file's chain, and the disk name must both come from what the
  // first Count() already read.
  EXPECT_EQ(image.GetItem(0).Size, 1000u);
  EXPECT_EQ(image.GetDiskName(), "TEST DISK");
  EXPECT_EQ(ReadCallCount(), after_first);
}

// Readers alive at once, and readers made after them, each hold their own image file's
// bytes, whatever an earlier reader held: a 40-track image, then a shorter one whose file
// runs past its end.
TEST(DirectoryTest, EachReaderHoldsItsOwnBytes) {
  testing::TScratchDir dir;
  TImageBuilder big(40);
  big.AddFile(Padded("A"), testing::Pattern(150000, 1));
  big.WriteTo(dir.File("big.d64"));
  TImageBuilder cut;
  cut.AddFile(Padded("A"), testing::Pattern(150000, 2));
  // 0x20000 is 131,072 bytes. The file needs 591 sectors of 254 data bytes, or 151,296 bytes of
  // image, so its chain must break wherever it was placed.
  cut.Resize(0x20000);
  cut.WriteTo(dir.File("cut.d64"));

  for (int round = 0; round < 3; ++round) {
    TD64 first(dir.File("big.d64"));
    ASSERT_EQ(first.Count(), 1);
    // The second reader loads while the first is still alive, and the first is extracted from only
    // afterwards. A buffer shared between them would give the first reader the second one's
    // pattern.
    TD64 second(dir.File("cut.d64"));
    ASSERT_EQ(second.Count(), 1);
    const TDirectoryItem cut_item = second.GetItem(0);
    EXPECT_EQ(cut_item.Name, "[BADFILE] A") << round;
    EXPECT_LT(cut_item.Size, 150000u);
    EXPECT_EQ(first.ExtractFile("A"), testing::Pattern(150000, 1)) << round;
    // A damaged file is extracted by the name as listed, prefix included, and gives the bytes up
    // to the break. Since load buffers are not cleared, bytes past the cut may be left over from
    // other use; the exact comparison shows that none get in.
    const TBytes cut_bytes = second.ExtractFile(cut_item.Name);
    const TBytes whole = testing::Pattern(150000, 2);
    EXPECT_EQ(cut_bytes,
              TBytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(cut_item.Size)))
        << round;
  }
}

TEST(DirectoryTest, ImageSizesReadAlike) {
  TImageBuilder b35(35);
  b35.AddFile(Padded("HELLO"), testing::Pattern(3000));
  TImageBuilder with_errors = b35;
  // One byte for each of the 683 sectors on 35 tracks. These bytes follow the last sector and must
  // change neither the listing nor the contents.
  with_errors.Append(TBytes(683, 1));  // the error table of a 35-track image
  TImageBuilder b40(40);
  b40.AddFile(Padded("HELLO"), testing::Pattern(3000));
  for (const TImageBuilder* b : {&b35, &with_errors, &b40}) {
    TD64 image(b->Bytes());
    ASSERT_EQ(image.Count(), 1);
    EXPECT_EQ(image.GetItem(0).Name, "HELLO");
    EXPECT_EQ(image.GetItem(0).Size, 3000u);
    EXPECT_EQ(image.ExtractFile("HELLO"), testing::Pattern(3000));
  }
}

}  // namespace
}  // namespace tolvan
