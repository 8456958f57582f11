// The editor's other verbs: rename, copy on the disk, the type byte, the disk's name and
// ID, D81 sub-directories and the changes inside them, and the check of a disk against
// its BAM with the fix that only marks sectors used.
#include <gtest/gtest.h>

#include "d64_format.h"
#include "disk_check.h"
#include "disk_image.h"
#include "edit_check.h"
#include "editor_images.h"
#include "image_editor.h"

namespace tolvan::edit::testing {
namespace {

// Gives the image offset of directory slot n, counted from 0, at 32 bytes a slot. It holds for n
// up to 7 only, since it does not follow the directory chain to a second sector. The callers add 2
// for the type byte and 5 for the first name byte.
std::uint32_t SlotOf(const TBytes& /*image*/, const cbm::TDiskFormat& f, std::size_t n) {
  // The first directory sector holds the first eight entries.
  return Pos(f, f.DirTrack, f.FirstDirSector) + static_cast<std::uint32_t>(n * 32);
}

// A disk of each format with "ONE" (PRG, 300 bytes), "TWO" (SEQ, locked) and "THREE".
struct TDisk {
  TBytes bytes;
  // Borrowed from the TFormatCase, not owned. Tests also tell formats apart by comparing this
  // address.
  const cbm::TDiskFormat* format;
};
// The tests name these files by index: ONE is 0, TWO is 1 and THREE is 2, in the order they are
// added here. Expected refusals such as "locked" for index 1 depend on that order.
TDisk ThreeFiles(const TFormatCase& c) {
  TImageEditor editor(Blank(c), *c.format);
  editor.Add("ONE", TFileKind::kPrg, Data(300, 1));
  editor.Add("TWO", TFileKind::kSeq, Data(10, 2));
  editor.Add("THREE", TFileKind::kUsr, Data(600, 3));
  // 0xC1 is the closed bit 0x80, the lock bit 0x40 and type 1, SEQ. The lock goes on after the
  // file is added, through the same call that the type test exercises.
  editor.SetType(1, 0xC1);
  return {editor.Bytes(), c.format};
}

class VerbsTest : public ::testing::TestWithParam<TFormatCase> {};

TEST_P(VerbsTest, RenameKeepsTheSlotChainAndTypeAndRefusesWhatTheDosRefuses) {
  const TFormatCase& c = GetParam();
  const TDisk disk = ThreeFiles(c);
  struct TCase {
    std::int32_t index;
    std::string name;
    const char* refusal;  // nullptr: renamed
  };
  // The names sit on both sides of the length limit: sixteen characters pass, the same name with a
  // G added makes seventeen and fails, and so does none at all. "THREE" collides with index 2, and
  // index 1 is the file ThreeFiles locked.
  const TCase cases[] = {
      {0, "FIRST", nullptr},
      {2, "0123456789ABCDEF", nullptr},
      {0, "THREE", "already on the disk"},
      {0, "0123456789ABCDEFG", "1 to 16 characters"},
      {0, "", "1 to 16 characters"},
      {1, "OTHER", "locked"},
  };
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.name);
    // Each case starts from the same bytes with an editor of its own, so the outcome of one rename
    // cannot reach the next case.
    TImageEditor editor(disk.bytes, *disk.format);
    TEditExpectation expect(disk.bytes, *disk.format);
    // Taken as a copy before the rename, so that the start, type and block count can be compared
    // with the entry read afterwards.
    const TEntry before = editor.Entries()[static_cast<std::size_t>(k.index)];
    if (k.refusal != nullptr) {
      try {
        editor.Rename(k.index, k.name);
        // Reached only when Rename returns instead of throwing. The piece of text looked for below
        // may stand anywhere in the message.
        ADD_FAILURE() << "renamed";
      } catch (const TRefusal& refusal) {
        EXPECT_NE(std::string(refusal.what()).find(k.refusal), std::string::npos) << refusal.what();
      }
      // A refusal must come before any write: the whole image is compared, not just the slot.
      EXPECT_EQ(editor.Bytes(), disk.bytes);
      continue;
    }
    editor.Rename(k.index, k.name);
    // The expectation is told of the same change by hand, and CheckBytes then holds the edited
    // image to it. Leaving this call out would make the check expect the old name.
    expect.Renamed(k.index, k.name);
    expect.CheckBytes(editor.Bytes());
    const TEntry& after = editor.Entries()[static_cast<std::size_t>(k.index)];
    EXPECT_EQ(after.name, k.name);
    EXPECT_EQ(after.start, before.start);
    EXPECT_EQ(after.type, before.type);
    EXPECT_EQ(after.blocks, before.blocks);
    // Only the slot's name bytes changed.
    const std::uint32_t slot = SlotOf(disk.bytes, *disk.format, static_cast<std::size_t>(k.index));
    for (std::size_t i = 0; i < disk.bytes.size(); ++i) {
      // The sixteen name bytes are at slot + 5 to slot + 20. The ASSERT below ends the test at the
      // first stray byte, where an EXPECT could report one failure for every byte of the image.
      if (i >= slot + 5 && i < slot + 21) continue;
      ASSERT_EQ(editor.Bytes()[i], disk.bytes[i]) << i;
    }
  }
}

TEST_P(VerbsTest, CopyGivesANewChainOfTheSameBytesAndType) {
  const TFormatCase& c = GetParam();
  const TDisk disk = ThreeFiles(c);
  for (const std::int32_t index : {0, 1, 2}) {
    SCOPED_TRACE(index);
    TImageEditor editor(disk.bytes, *disk.format);
    TEditExpectation expect(disk.bytes, *disk.format);
    const TEntry source = editor.Entries()[static_cast<std::size_t>(index)];
    // Read before the copy, so that the blocks the copy takes can be held to exactly those of its
    // source.
    const std::uint32_t free = editor.BlocksFree();
    const TAddResult copy = editor.Copy(index, "COPY");
    ASSERT_TRUE(copy.added);
    const TEntry& entry = editor.Entries()[static_cast<std::size_t>(copy.index)];
    EXPECT_NE(entry.start, source.start);
    // Only the low four bits come from the source: TWO is 0xC1, so its copy is 0xC1 & 0x0F = 0x01,
    // then | 0x80 = 0x81.
    EXPECT_EQ(entry.type, (source.type & 0x0F) | 0x80);  // closed, not locked
    EXPECT_EQ(entry.blocks, source.blocks);
    EXPECT_EQ(editor.BlocksFree(), free - source.blocks);
    EXPECT_EQ(BamDisagreement(editor.Bytes(), *disk.format), "");
    // The contents are read through TDiskImage, not through the editor that wrote them. The kind
    // is picked by the address of the format, with D64 for whatever is neither D81 nor D71.
    const std::unique_ptr<TDiskImage> reader =
        OpenDiskImage(editor.Bytes(), c.format == &cbm::kD81   ? TImageKind::kD81
                                      : c.format == &cbm::kD71 ? TImageKind::kD71
                                                               : TImageKind::kD64);
    EXPECT_EQ(reader->ExtractItem(copy.index), reader->ExtractItem(index));
    // The copy is expected to hold what the reader finds in the source. Added takes no type, so
    // the type byte is stated in a separate call.
    expect.Added(copy.index, "COPY", reader->ExtractItem(index));
    expect.TypeSet(copy.index, entry.type);
    expect.CheckBytes(editor.Bytes());
  }
  TImageEditor editor(disk.bytes, *disk.format);
  // A name already in use is refused by an exception, unlike lack of room, which the next test
  // shows coming back as a result with added false.
  EXPECT_THROW(editor.Copy(0, "TWO"), TRefusal);
  EXPECT_EQ(editor.Bytes(), disk.bytes);
}

// Runs once, on the first format only, because the block counts below are that format's.
TEST(VerbsTest, CopyThatDoesNotFitChangesNothing) {
  const TFormatCase& c = FormatCases()[0];
  TImageEditor editor(Blank(c), *c.format);
  // A block carries 254 bytes of data after its two link bytes, so this file fills exactly 400
  // blocks. The blank disk has 664 free, which leaves 264, too few for a second copy.
  editor.Add("BIG", TFileKind::kPrg, Data(400 * 254, 4));
  const TBytes before = editor.Bytes();
  const TAddResult copy = editor.Copy(0, "BIG2");
  EXPECT_FALSE(copy.added);
  EXPECT_EQ(copy.needed, 400u);
  EXPECT_EQ(copy.free, 264u);
  EXPECT_EQ(editor.Bytes(), before);
}

TEST_P(VerbsTest, TypeByteChangesAloneAndRelAndEmptySlotsAreRefused) {
  const TFormatCase& c = GetParam();
  const TDisk disk = ThreeFiles(c);
  struct TCase {
    std::int32_t index;
    std::uint8_t type;
    bool refused;
  };
  // The low four bits are the type, 0x40 is the lock and 0x80 the closed bit. 0x92 is a closed PRG
  // with bit 0x10 set as well, so a valid type in the low bits is not enough to be accepted.
  const TCase cases[] = {
      {0, 0x81, false}, {0, 0xC3, false}, {0, 0x02, false},  // SEQ; USR locked; PRG left open
      {1, 0x80, false}, {1, 0x00, true},  {0, 0x84, true},   // DEL; an empty slot; REL
      {0, 0x92, true},
  };
  for (const TCase& k : cases) {
    // Cast to int so that the trace shows a number; a std::uint8_t would print as a character.
    SCOPED_TRACE(static_cast<int>(k.type));
    TImageEditor editor(disk.bytes, *disk.format);
    TEditExpectation expect(disk.bytes, *disk.format);
    if (k.refused) {
      EXPECT_THROW(editor.SetType(k.index, k.type), TRefusal);
      EXPECT_EQ(editor.Bytes(), disk.bytes);
      continue;
    }
    editor.SetType(k.index, k.type);
    expect.TypeSet(k.index, k.type);
    expect.CheckBytes(editor.Bytes());
    const std::uint32_t slot = SlotOf(disk.bytes, *disk.format, static_cast<std::size_t>(k.index));
    for (std::size_t i = 0; i < disk.bytes.size(); ++i) {
      // Offset 2 of the slot is the only byte that may differ, and it must hold the new type
      // exactly. All others are compared with the original image.
      ASSERT_EQ(editor.Bytes()[i], i == slot + 2 ? k.type : disk.bytes[i]) << i;
    }
  }
  // The read-back holds the written type to the one expected.
  {
    TImageEditor editor(disk.bytes, *disk.format);
    TEditExpectation expect(disk.bytes, *disk.format);
    editor.SetType(0, 0x81);
    // Wrong on purpose: the editor writes 0x81 and the expectation is told 0x83. A CheckBytes that
    // ignored types would pass every case above and be caught only here.
    expect.TypeSet(0, 0x83);
    EXPECT_THROW(expect.CheckBytes(editor.Bytes()), TRefusal);
  }
  // A REL entry keeps its type, and may be locked.
  TBytes rel = disk.bytes;
  // The type is poked into the image because SetType refuses to turn a file into REL, as the 0x84
  // case above shows.
  rel[SlotOf(rel, *disk.format, 0) + 2] = 0x84;
  TImageEditor editor(rel, *disk.format);
  EXPECT_THROW(editor.SetType(0, 0x82), TRefusal);
  // 0xC4 is 0x84 with the lock bit 0x40 added: the type stays REL, so this is accepted where 0x82
  // is not.
  editor.SetType(0, 0xC4);
  EXPECT_EQ(editor.Entries()[0].type, 0xC4);
}

TEST_P(VerbsTest, LabelWritesTheNameAndIdWhereTheFormatKeepsThem) {
  const TFormatCase& c = GetParam();
  const TDisk disk = ThreeFiles(c);
  const cbm::TDiskFormat& f = *disk.format;
  struct TCase {
    std::string name, id;
    bool refused;
  };
  // A name may have 0 to 16 characters and an ID 1 or 2. An empty name is therefore accepted while
  // an empty ID is refused, and the seventeen-character name and the three-character ID each go
  // one over.
  const TCase cases[] = {
      {"SIXTEEN CHARS AB", "XY", false}, {"N", "Z", false},  {"", "1", false},
      {"SEVENTEEN CHARS A", "XY", true}, {"NAME", "", true}, {"NAME", "XYZ", true}};
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.name + "," + k.id);
    TImageEditor editor(disk.bytes, f);
    TEditExpectation expect(disk.bytes, f);
    if (k.refused) {
      EXPECT_THROW(editor.SetLabel(k.name, k.id), TRefusal);
      continue;
    }
    editor.SetLabel(k.name, k.id);
    expect.Labelled(k.name, k.id);
    expect.CheckBytes(editor.Bytes());
    const std::uint32_t header = Pos(f, f.DirTrack, 0);
    // Built from the original bytes and patched only where the label belongs, so the comparison at
    // the end also catches a write anywhere else.
    TBytes expected = disk.bytes;
    for (std::size_t i = 0; i < 16; ++i) {
      // Short names are filled up to sixteen bytes with 0xA0, the shifted space that ends a name
      // on these disks. "N" becomes one letter and fifteen 0xA0; the empty name becomes sixteen of
      // them.
      expected[header + f.HeaderDiskNameOfs + i] =
          i < k.name.size() ? static_cast<std::uint8_t>(k.name[i]) : std::uint8_t{0xA0};
    }
    for (std::size_t i = 0; i < 2; ++i) {
      const std::uint8_t b =
          i < k.id.size() ? static_cast<std::uint8_t>(k.id[i]) : std::uint8_t{0xA0};
      expected[header + f.HeaderDiskIdOfs + i] = b;
      // A D81 repeats the ID in both of its BAM sectors, 40/1 and 40/2, at offsets 4 and 5. All
      // three places must change together.
      if (&f == &cbm::kD81) {
        expected[Pos(f, 40, 1) + 4 + i] = b;
        expected[Pos(f, 40, 2) + 4 + i] = b;
      }
    }
    EXPECT_EQ(editor.Bytes(), expected);
  }
}

// Runs the TEST_P cases of this suite once for each format. The plain TEST of the same suite name
// takes no parameter and is not multiplied.
INSTANTIATE_TEST_SUITE_P(Formats, VerbsTest, ::testing::ValuesIn(FormatCases()),
                         [](const auto& param_info) { return PrintFormat(param_info.param); });

// D81 sub-directories.
const TFormatCase& D81() { return FormatCases()[2]; }

// The check ran through, its findings hold the expected pieces (in order, and no more
// findings), and it counted the sectors reached but free and used but reached by nothing.
void ExpectFindings(const TDiskCheck& check, const std::vector<std::string>& findings,
                    std::size_t reached_free, std::size_t unreached_used) {
  ASSERT_TRUE(check.complete);
  // An ASSERT, because the loop below indexes check.findings by the expected list and would run
  // past its end if the check had found fewer.
  ASSERT_EQ(check.findings.size(), findings.size()) << CheckReportText(check, "it");
  for (std::size_t i = 0; i < findings.size(); ++i) {
    const std::string finding = EnglishText(check.findings[i]);
    EXPECT_NE(finding.find(findings[i]), std::string::npos) << finding;
  }
  EXPECT_EQ(check.reached_free.size(), reached_free);
  EXPECT_EQ(check.unreached_used.size(), unreached_used);
}

TEST(SubDirectoryTest, SizesFromTheSmallestToTheLargestRunAndTooLittleRoom) {
  const TBytes blank = Blank(D81());
  {
    const TImageEditor editor(blank, cbm::kD81);
    // Tracks 1-39 and 41-80: the largest run is the 40 above the system track.
    EXPECT_EQ(editor.LargestFreeTrackRun(), std::make_pair(41, 40));
  }
  struct TCase {
    int tracks;
    bool added;
    int first_track;
  };
  // The root has two free runs, 1-39 and 41-80. Sizes 3 and 39 fit the lower one and start at
  // track 1, 40 fits only above the system track, and 41 fits neither although more tracks than
  // that are free in total.
  const TCase cases[] = {{3, true, 1}, {39, true, 1}, {40, true, 41}, {41, false, 0}};
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.tracks);
    TImageEditor editor(blank, cbm::kD81);
    TEditExpectation expect(blank, cbm::kD81);
    const TAddResult made = editor.MakeSubDirectory("PART", k.tracks);
    EXPECT_EQ(made.added, k.added);
    if (!made.added) {
      // On failure the free count is that of the largest run, 40 tracks of 40 sectors = 1600, and
      // not the 3160 blocks free on the whole disk.
      EXPECT_EQ(made.free, 1600u);
      EXPECT_EQ(editor.Bytes(), blank);
      continue;
    }
    const TEntry& entry = editor.Entries()[static_cast<std::size_t>(made.index)];
    // 0x85 is type 5, a partition, with the closed bit 0x80.
    EXPECT_EQ(entry.type, 0x85);
    EXPECT_EQ(entry.start, MakeTrackSector(static_cast<std::uint8_t>(k.first_track), 0));
    EXPECT_EQ(entry.blocks, 40 * k.tracks);
    // The root's BAM gives up the partition whole, at 40 blocks a track: three tracks leave 3160 -
    // 120 = 3040.
    EXPECT_EQ(editor.BlocksFree(), 3160u - 40u * static_cast<std::uint32_t>(k.tracks));
    expect.AddedFolder(made.index, "PART");
    expect.CheckBytes(editor.Bytes());
    // Inside, a disk of its own: its tracks but the system track free.
    const TImageEditor inside(editor.Bytes(), cbm::kD81, k.first_track);
    // Giving the editor a first track opens the partition that starts there. With three tracks,
    // one is its system track and 2 * 40 = 80 blocks are free.
    EXPECT_EQ(inside.BlocksFree(), 40u * static_cast<std::uint32_t>(k.tracks - 1));
    EXPECT_TRUE(inside.Entries().empty());
  }
  TImageEditor editor(blank, cbm::kD81);
  // Fewer than three tracks, or a format other than D81, is refused by an exception; a size that
  // merely does not fit comes back as added false, as in the loop above.
  EXPECT_THROW(editor.MakeSubDirectory("PART", 2), TRefusal);
  TImageEditor d64(Blank(FormatCases()[0]), cbm::kD64);
  EXPECT_THROW(d64.MakeSubDirectory("PART", 3), TRefusal);
}

TEST(SubDirectoryTest, PutDeleteAndRenameInsideWorkOnItsOwnDirectoryAndBam) {
  TImageEditor root(Blank(D81()), cbm::kD81);
  const TAddResult made = root.MakeSubDirectory("PART", 5);
  ASSERT_TRUE(made.added);
  // Kept as the state before any change inside, to compare the rest of the disk with later.
  const TBytes with_part = root.Bytes();
  const int first = 1;

  TImageEditor inside(with_part, cbm::kD81, first);
  // The list holds the directory index of the partition to go into, so the files expected below
  // are looked for inside PART and not in the root.
  TEditExpectation expect(with_part, cbm::kD81, {made.index});
  const TAddResult a = inside.Add("INNER", TFileKind::kPrg, Data(1000, 5));
  const TAddResult b = inside.Add("GONE", TFileKind::kSeq, Data(300, 6));
  ASSERT_TRUE(a.added && b.added);
  expect.Added(a.index, "INNER", Data(1000, 5));
  expect.Added(b.index, "GONE", Data(300, 6));
  // New files start on the track after its system track, going up.
  EXPECT_EQ(inside.Entries()[0].start, MakeTrackSector(2, 0));
  inside.Scratch(b.index);
  expect.Scratched(b.index);
  inside.Rename(a.index, "RENAMED");
  expect.Renamed(a.index, "RENAMED");
  expect.CheckBytes(inside.Bytes());
  // Four of PART's five tracks are free at first, 160 blocks. The 1000 bytes of INNER take four
  // blocks (3 * 254 = 762, and 238 more); the two blocks of GONE came back when it was scratched.
  EXPECT_EQ(inside.BlocksFree(), 160u - 4u);
  // Nothing outside the partition changed: the root's BAM and directory are as they were.
  for (std::size_t i = 5 * 40 * 256; i < with_part.size(); ++i) {
    ASSERT_EQ(inside.Bytes()[i], with_part[i]) << i;
  }
  const TImageEditor root_again(inside.Bytes(), cbm::kD81);
  // The root counts all 200 blocks of the partition as used, however many are free inside.
  EXPECT_EQ(root_again.BlocksFree(), 3160u - 200u);
  // And a sub-directory within it, on its free tracks.
  TImageEditor nested(inside.Bytes(), cbm::kD81, first);
  // Track 1 is the system track of PART and track 2 holds the renamed file, which leaves tracks 3
  // to 5: just enough for the smallest sub-directory.
  EXPECT_EQ(nested.LargestFreeTrackRun().second, 3);
  EXPECT_TRUE(nested.MakeSubDirectory("DEEPER", 3).added);
}

// The check of a disk against its BAM.
TEST(DiskCheckTest, WhatItFindsAndWhatTheFixMarks) {
  const TFormatCase& c = FormatCases()[0];
  TImageEditor editor(Blank(c), *c.format);
  editor.Add("FILE", TFileKind::kPrg, Data(600, 7));  // 17/0, 17/10, 17/20
  editor.Add("NEXT", TFileKind::kPrg, Data(100, 8));  // 17/1
  const TBytes good = editor.Bytes();
  const std::uint32_t bam = Pos(cbm::kD64, 18, 0);
  // A track has four BAM bytes at 4 * track: its free count, then three bitmap bytes in which a
  // set bit means free. For 17/10 that is the second bitmap byte, bit 2. The count moves with the
  // bit, so that no finding about the count appears as well. The sector must be in use beforehand,
  // or the count would be wrong.
  auto free_sector = [&](TBytes& image, int track, int sector) {
    image[bam + 4 * static_cast<std::uint32_t>(track) + 1 +
          static_cast<std::uint32_t>(sector / 8)] |= static_cast<std::uint8_t>(1 << (sector % 8));
    ++image[bam + 4 * static_cast<std::uint32_t>(track)];
  };
  // The reverse of free_sector, for a sector that is free beforehand: it clears the bit and lowers
  // the count.
  auto use_sector = [&](TBytes& image, int track, int sector) {
    image[bam + 4 * static_cast<std::uint32_t>(track) + 1 +
          static_cast<std::uint32_t>(sector / 8)] &=
        static_cast<std::uint8_t>(~(1 << (sector % 8)));
    --image[bam + 4 * static_cast<std::uint32_t>(track)];
  };
  struct TCase {
    const char* what;
    std::function<void(TBytes&)> damage;
    std::vector<std::string> findings;  // a piece of each finding, in order
    // These count sectors, not findings: one finding can name several sectors, as "1/0-2" names
    // three.
    std::size_t reached_free, unreached_used;
  };
  // The chain cases rewrite the two link bytes of 17/1, the only sector of NEXT, so that it runs
  // on into 17/20 or 18/1. With type 0x87 NEXT is no longer followed, so its one sector turns up
  // as used but unreached and gives a second finding.
  const TCase cases[] = {
      {"a good disk", [](TBytes&) {}, {}, 0, 0},
      {"a file's sectors marked free",
       [&](TBytes& i) { free_sector(i, 17, 10), free_sector(i, 17, 20); },
       {"Reached but marked free (the DOS would write over them): 17/10, 17/20."},
       2,
       0},
      {"a track loader's sectors",
       [&](TBytes& i) { use_sector(i, 1, 0), use_sector(i, 1, 1), use_sector(i, 1, 2); },
       {"Marked used but reached by nothing (a loader's, or lost): 1/0-2."},
       0,
       3},
      {"chains that cross",
       [&](TBytes& i) { i[Pos(cbm::kD64, 17, 1)] = 17, i[Pos(cbm::kD64, 17, 1) + 1] = 20; },
       {"The chains of \"FILE\" and \"NEXT\" cross at 17/20."},
       0,
       0},
      {"a chain through the directory",
       [&](TBytes& i) { i[Pos(cbm::kD64, 17, 1)] = 18, i[Pos(cbm::kD64, 17, 1) + 1] = 1; },
       {"\"NEXT\" runs through the directory at 18/1"},
       0,
       0},
      {"a count against its bitmap",
       [&](TBytes& i) { ++i[bam + 4 * 20]; },
       {"free count for track 20 (20) contradicts its bitmap"},
       0,
       0},
      {"an impossible type",
       [&](TBytes& i) { i[SlotOf(i, cbm::kD64, 1) + 2] = 0x87; },
       {"type byte 135", "Marked used but reached by nothing"},
       0,
       1},
  };
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.what);
    TBytes image = good;
    k.damage(image);
    const TDiskCheck check = CheckDisk(image, cbm::kD64);
    // A failed ASSERT in ExpectFindings only returns from that helper; this wrapper makes it end
    // the test too.
    ASSERT_NO_FATAL_FAILURE(ExpectFindings(check, k.findings, k.reached_free, k.unreached_used));
    EXPECT_EQ(check.agrees(), k.findings.empty());
  }
  // The fix marks the reached sectors used and leaves the loader's used.
  TBytes image = good;
  free_sector(image, 17, 10);
  use_sector(image, 1, 5);
  TImageEditor fixer(image, cbm::kD64);
  // Returns the number of sectors it marked: 17/10 only. Sector 1/5 is already used and is left
  // alone.
  EXPECT_EQ(fixer.MarkReachedUsed(), 1u);
  const TDiskCheck after = CheckDisk(fixer.Bytes(), cbm::kD64);
  EXPECT_TRUE(after.reached_free.empty());
  EXPECT_EQ(after.unreached_used, (std::vector<std::pair<int, int>>{{1, 5}}));
  // Of 664 blocks the two files take 3 + 1, and the BAM also holds 1/5 as used, giving 659. The
  // count by structures below does not see 1/5 and stays at 660.
  EXPECT_EQ(after.free_by_bam, 664u - 4u - 1u);
  EXPECT_EQ(after.free_by_structures, 664u - 4u);
}

// A D81's sub-directories are checked against their own BAMs, over their own tracks, and
// the fix marks used in each one's own BAM what its files reach.
TEST(DiskCheckTest, SubDirectoriesAgainstTheirOwnBams) {
  TImageEditor root(Blank(D81()), cbm::kD81);
  const TAddResult part = root.MakeSubDirectory("PART", 5);  // tracks 1-5
  ASSERT_TRUE(part.added);
  TImageEditor inside(root.Bytes(), cbm::kD81, 1);
  ASSERT_TRUE(inside.Add("INNER", TFileKind::kPrg, Data(1000, 9)).added);  // 2/0 on
  ASSERT_TRUE(inside.Add("OTHER", TFileKind::kSeq, Data(10, 3)).added);
  const TAddResult sub = inside.MakeSubDirectory("SUB", 3);  // tracks 3-5
  ASSERT_TRUE(sub.added);
  // Opened by its first track, 3, although SUB lies inside PART: the track number is that of the
  // whole disk.
  TImageEditor deeper(inside.Bytes(), cbm::kD81, 3);
  ASSERT_TRUE(deeper.Add("DEEP", TFileKind::kPrg, Data(500, 4)).added);
  const TBytes good = deeper.Bytes();
  // A sub-directory's BAM entry for a track: 6 bytes a track from 0x10 of its first track's
  // sector 1, the count first.
  auto entry = [](int system, int track) {
    // Tracks are numbered from 1 for the whole disk, not from the start of the partition: track 4
    // in the BAM of SUB is at 0x10 + 6 * 3 = 0x22.
    return Pos(cbm::kD81, system, 1) + 0x10 + 6 * static_cast<std::uint32_t>(track - 1);
  };
  // Sets or clears one bit and moves the track's count by one to match. The sector must be in the
  // other state beforehand. For 2/30 the bit is in the fourth bitmap byte, 30 / 8 = 3, at bit 6.
  auto flip = [&](TBytes& image, int system, int track, int sector, bool free) {
    const std::uint32_t at = entry(system, track);
    const auto bit = static_cast<std::uint8_t>(1 << (sector % 8));
    std::uint8_t& bits = image[at + 1 + static_cast<std::uint32_t>(sector / 8)];
    bits = free ? bits | bit : bits & static_cast<std::uint8_t>(~bit);
    image[at] = static_cast<std::uint8_t>(image[at] + (free ? 1 : -1));
  };
  // The first slots of PART's directory (INNER, OTHER, SUB) and of SUB's (DEEP).
  const std::uint32_t inner = Pos(cbm::kD81, 1, 3);
  const std::uint32_t deep = Pos(cbm::kD81, 3, 3);
  // The start of DEEP is read from its slot, bytes 3 and 4, and goes into both the damage and the
  // expected text. The ASSERTs below hold the tracks that the cases rely on.
  const int deep_track = good[deep + 3], deep_sector = good[deep + 4];
  ASSERT_EQ(good[inner + 3], 2);
  ASSERT_EQ(deep_track, 4);
  const std::string deep_at = std::to_string(deep_track) + "/" + std::to_string(deep_sector);
  struct TCase {
    const char* what;
    std::function<void(TBytes&)> damage;
    std::vector<std::string> findings;  // each finding, or a piece of it, in order
    std::size_t reached_free, unreached_used;
  };
  // A finding inside a sub-directory is prefixed with the name of each one around it, outermost
  // first. In the last case SUB claims 119 blocks from 3/0, which reach only to 5/38, so 5/39 is
  // left used but unreached.
  const TCase cases[] = {
      {"clean sub-directories", [](TBytes&) {}, {}, 0, 0},
      {"a file's sector marked free in its sub-directory's BAM",
       [&](TBytes& i) { flip(i, 1, 2, 0, true); },
       {"In \"PART\": Reached but marked free (the DOS would write over them): 2/0."},
       1,
       0},
      {"the same in a sub-directory inside it",
       [&](TBytes& i) { flip(i, 3, deep_track, deep_sector, true); },
       {"In \"PART\": In \"SUB\": Reached but marked free (the DOS would write over them): " +
        deep_at + "."},
       1,
       0},
      {"a sector its BAM marks used that nothing inside reaches",
       [&](TBytes& i) { flip(i, 1, 2, 30, false); },
       {"In \"PART\": Marked used but reached by nothing (a loader's, or lost): 2/30."},
       0,
       1},
      {"a count against its bitmap",
       [&](TBytes& i) { ++i[entry(3, 4)]; },
       {"In \"PART\": In \"SUB\": The BAM's free count for track 4"},
       0,
       0},
      {"chains that cross inside it",
       [&](TBytes& i) {
         // OTHER is the second slot, 32 bytes on. The link bytes of its first sector are pointed
         // at the first sector of INNER, so both chains pass through 2/0.
         const std::uint32_t other = Pos(cbm::kD81, i[inner + 32 + 3], i[inner + 32 + 4]);
         i[other] = i[inner + 3], i[other + 1] = i[inner + 4];
       },
       {"In \"PART\": The chains of \"INNER\" and \"OTHER\" cross at 2/0"},
       0,
       0},
      {"a sub-directory the reader does not enter",
       [&](TBytes& i) { i[inner + 2 * 32 + 0x1E] = 119; },  // SUB: 119 blocks, not 120
       {"In \"PART\": Marked used but reached by nothing (a loader's, or lost): 5/39.",
        "In \"PART\": The partition \"SUB\" has a sub-directory's BAM but not its shape"},
       0,
       1},
  };
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.what);
    TBytes image = good;
    k.damage(image);
    const TDiskCheck check = CheckDisk(image, cbm::kD81);
    ASSERT_NO_FATAL_FAILURE(ExpectFindings(check, k.findings, k.reached_free, k.unreached_used));
    // The totals are the root's: the partition counts used whole.
    EXPECT_EQ(check.free_by_bam, 3160u - 200u);
    EXPECT_EQ(check.free_by_structures, 3160u - 200u);
  }
  // The fix marks used a file's sector in each sub-directory's own BAM and nothing else;
  // the reader reads every file inside as before.
  TBytes image = good;
  flip(image, 1, 2, 0, true);
  flip(image, 3, deep_track, deep_sector, true);
  // Nothing reaches 2/30, so the fix must leave it marked used; it shows again in unreached_used
  // below.
  flip(image, 1, 2, 30, false);
  TImageEditor fixer(image, cbm::kD81);
  EXPECT_EQ(fixer.MarkReachedUsed(), 2u);
  // Starts from the damaged image, not the good one, and undoes just the two freed sectors with
  // their counts.
  TBytes expected = image;
  flip(expected, 1, 2, 0, false);
  flip(expected, 3, deep_track, deep_sector, false);
  // Compared with == inside EXPECT_TRUE, so that a failure prints this message and not two whole
  // disk images.
  EXPECT_TRUE(fixer.Bytes() == expected) << "the fix changed more than the two bits";
  const TDiskCheck after = CheckDisk(fixer.Bytes(), cbm::kD81);
  EXPECT_TRUE(after.reached_free.empty()) << CheckReportText(after, "it");
  EXPECT_EQ(after.unreached_used, (std::vector<std::pair<int, int>>{{2, 30}}));
  TEditExpectation(good, cbm::kD81, {part.index}).CheckBytes(fixer.Bytes());
  // The list is a path: the index of PART in the root, then the index of SUB in the directory of
  // PART. The expected contents come from the image before the damage.
  TEditExpectation(good, cbm::kD81, {part.index, sub.index}).CheckBytes(fixer.Bytes());
}

}  // namespace
}  // namespace tolvan::edit::testing
