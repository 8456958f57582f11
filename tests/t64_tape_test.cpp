// T64 tape archives built in memory, one per quirk that converters left in real tapes: each
// lists the files a tape loader would find, sized by the repairs, and extracts each one as
// a PRG file (its load address, then its bytes).
#include "t64_tape.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "d64_builder.h"
#include "file_layer.h"
#include "file_time.h"
#include "t64_builder.h"
#include "t64_format.h"

namespace tolvan {
namespace {

using testing::Pattern;
using testing::TBytes;
using testing::TTapeBuilder;

// A file as the panel must list it and copy it out.
struct TFileOut {
  std::string name;
  std::uint16_t start;
  TBytes data;
  // The type byte the listing must show. Converters' odd values 0x01, 0x44, 0x00 and 0xC2 must all
  // come out as this 0x82, so only SEQ and USR entries set their own.
  std::uint8_t type = 0x82;
};

// The load address goes low byte first: 0x0801 becomes 01 08. A file without data still gives
// these two bytes, so its listed size is 2.
TBytes AsPrg(const TFileOut& f) {
  TBytes prg{static_cast<std::uint8_t>(f.start & 0xFF), static_cast<std::uint8_t>(f.start >> 8)};
  prg.insert(prg.end(), f.data.begin(), f.data.end());
  return prg;
}

// The archive is built only when its test runs. The expected files stand in listing order, which
// is slot order and not the order of the data.
struct TQuirk {
  const char* what;
  std::function<TBytes()> make;
  std::vector<TFileOut> listed;
};

// Three files in order: the shape the other cases alter.
TTapeBuilder ThreeFiles() {
  TTapeBuilder t;
  t.Add("FIRST", Pattern(1000, 1));
  t.Add("SECOND", Pattern(254, 2), 0x1000);
  t.Add("THIRD", Pattern(3000, 3), 0x2000);
  return t;
}
// Must agree with ThreeFiles in names, addresses, lengths and pattern seeds. It has to stay above
// kQuirks, which copies it while the globals of this file are initialised from top to bottom.
const std::vector<TFileOut> kThreeFiles = {{"FIRST", 0x0801, Pattern(1000, 1)},
                                           {"SECOND", 0x1000, Pattern(254, 2)},
                                           {"THIRD", 0x2000, Pattern(3000, 3)}};

// Gives every entry the same end address, whatever its start, so the real lengths can only come
// from where the data lies.
TTapeBuilder EndsAt(std::uint16_t end) {
  TTapeBuilder t = ThreeFiles();
  for (auto& e : t.entries) e.end = end;
  return t;
}

// The 32 bytes of two directory slots exchanged: the data then lies in another order.
TBytes SwapSlots(TBytes bytes, std::size_t a, std::size_t b) {
  // Each slot carries its own data offset, so an exchanged entry still points at its own bytes.
  // The two slots must differ, as swap_ranges needs ranges that do not overlap.
  std::swap_ranges(bytes.begin() + static_cast<std::ptrdiff_t>(t64::kHeaderSize + a * 32),
                   bytes.begin() + static_cast<std::ptrdiff_t>(t64::kHeaderSize + a * 32 + 32),
                   bytes.begin() + static_cast<std::ptrdiff_t>(t64::kHeaderSize + b * 32));
  return bytes;
}

TBytes Cut(TBytes bytes, std::size_t less) {
  // The cut must not be longer than the archive: the unsigned subtraction would wrap and ask for a
  // huge size.
  bytes.resize(bytes.size() - less);
  return bytes;
}

// The mark goes before the name, so a damaged file is told from a sound one by its listed name
// alone.
TFileOut Bad(TFileOut f) {
  f.name.insert(0, kBadFileMark);
  return f;
}

const TQuirk kQuirks[] = {
    {"GoodArchive", [] { return ThreeFiles().Build(); }, kThreeFiles},
    {"Conv64EndAddress", [] { return EndsAt(t64::kConv64End).Build(); }, kThreeFiles},
    // Sorted by offset, not by slot: the lengths still follow the data.
    {"Conv64EndWithTheDataInAnotherOrder",
     [] { return SwapSlots(EndsAt(t64::kConv64End).Build(), 0, 2); },
     {kThreeFiles[2], kThreeFiles[1], kThreeFiles[0]}},
    {"EndRunsIntoTheNextFile",
     [] {
       TTapeBuilder t = ThreeFiles();
       // Claims 1500 bytes for a file of 1000. The expected length is still 1000, because SECOND's
       // data begins there.
       t.entries[0].end = 0x0801 + 1500;
       return t.Build();
     },
     kThreeFiles},
    {"EndBelowTheStart", [] { return EndsAt(0x0400).Build(); }, kThreeFiles},
    {"EndZeroRunsToTheTopOfMemory",
     [] {
       TTapeBuilder t;
       t.Add("AFTER", Pattern(10, 5));
       // An end of 0 stands for 0x10000, one past the last address, so the length is 0x10000 -
       // 0xF000 = 0x1000 bytes. Taking all that is left of the archive would add the 100 bytes
       // appended below.
       t.Add("TOP", Pattern(0x1000, 4), 0xF000).end = 0;
       TBytes bytes = t.Build();
       bytes.resize(bytes.size() + 100, 0xEE);  // not the file's
       return bytes;
     },
     {{"AFTER", 0x0801, Pattern(10, 5)}, {"TOP", 0xF000, Pattern(0x1000, 4)}}},
    {"UsedCountZero",
     [] {
       TTapeBuilder t = ThreeFiles();
       t.used = 0;
       return t.Build();
     },
     kThreeFiles},
    {"UsedCountBeyondTheSlots",
     [] {
       TTapeBuilder t = ThreeFiles();
       t.used = 9;
       return t.Build();
     },
     kThreeFiles},
    // A used count within the slots counts the entries that are not free.
    {"UsedCountBelowTheEntries",
     [] {
       TTapeBuilder t = ThreeFiles();
       // THIRD has a sound slot and its data, yet it is left out: the count is used up after two
       // entries.
       t.used = 2;
       return t.Build();
     },
     {kThreeFiles[0], kThreeFiles[1]}},
    {"FreeEntryAmongUsedOnes",
     [] {
       TTapeBuilder t;
       t.Add("FIRST", Pattern(1000, 1));
       // The free slot takes no place in the listing: SECOND sits in the third slot but is item 1,
       // and ExtractItem must count the same way.
       t.AddFree();
       t.Add("SECOND", Pattern(254, 2), 0x1000);
       t.Add("THIRD", Pattern(3000, 3), 0x2000);
       return t.Build();
     },
     kThreeFiles},
    {"MoreSlotsThanEntries",
     [] {
       TTapeBuilder t = ThreeFiles();
       t.slots = 30;
       return t.Build();
     },
     kThreeFiles},
    // No count of slots: the directory runs up to the first file's data.
    {"SlotCountZero",
     [] {
       TTapeBuilder t = ThreeFiles();
       t.slots = 0;
       // With the used count at 0 too, neither count in the header can limit the listing.
       t.used = 0;
       return t.Build();
     },
     kThreeFiles},
    {"TruncatedLastFile",
     [] { return Cut(ThreeFiles().Build(), 1000); },
     {kThreeFiles[0], kThreeFiles[1],
      Bad({"THIRD", 0x2000,
           TBytes(kThreeFiles[2].data.begin(), kThreeFiles[2].data.end() - 1000)})}},
    {"TruncatedLastFileWithConv64End",
     [] { return Cut(EndsAt(t64::kConv64End).Build(), 1000); },
     {kThreeFiles[0],
      kThreeFiles[1],
      {"THIRD", 0x2000, TBytes(kThreeFiles[2].data.begin(), kThreeFiles[2].data.end() - 1000)}}},
    {"OffsetPastTheEnd",
     [] {
       TTapeBuilder t = ThreeFiles();
       // The offset lies far behind the archive's last byte, so no data can be read. The entry is
       // kept and marked, with only its load address to extract.
       t.Add("NOWHERE", Pattern(500, 6)).offset = 100000;
       return t.Build();
     },
     {kThreeFiles[0], kThreeFiles[1], kThreeFiles[2], Bad({"NOWHERE", 0x0801, {}})}},
    {"FileTypesOfConverters",
     [] {
       TTapeBuilder t;
       t.Add("ONE", Pattern(10, 1)).file_type = 0x01;
       t.Add("D", Pattern(10, 2)).file_type = 0x44;
       t.Add("ZERO", Pattern(10, 3)).file_type = 0x00;
       // 0x81 and 0x83 are proper types and are kept, unlike the values above, which turn into
       // 0x82.
       t.Add("SEQ", Pattern(10, 4)).file_type = 0x81;
       t.Add("USR", Pattern(10, 5)).file_type = 0x83;
       t.Add("HIGH", Pattern(10, 6)).file_type = 0xC2;
       return t.Build();
     },
     {{"ONE", 0x0801, Pattern(10, 1)},
      {"D", 0x0801, Pattern(10, 2)},
      {"ZERO", 0x0801, Pattern(10, 3)},
      {"SEQ", 0x0801, Pattern(10, 4), 0x81},
      {"USR", 0x0801, Pattern(10, 5), 0x83},
      {"HIGH", 0x0801, Pattern(10, 6)}}},
    // A snapshot or a tape block is copied out as its bytes, as a file is.
    {"OtherEntryTypes",
     [] {
       TTapeBuilder t;
       t.Add("HEADER", Pattern(10, 1)).entry_type = 2;
       t.Add("SNAPSHOT", Pattern(20, 2)).entry_type = 3;
       t.Add("ODD", Pattern(30, 3)).entry_type = 0xFF;
       return t.Build();
     },
     {{"HEADER", 0x0801, Pattern(10, 1)},
      {"SNAPSHOT", 0x0801, Pattern(20, 2)},
      {"ODD", 0x0801, Pattern(30, 3)}}},
    {"EmptyFileAndFullName",
     [] {
       TTapeBuilder t;
       // An empty name does not make an entry free: it is listed, with an empty name and no data.
       t.Add("", {});
       t.Add("SIXTEEN BYTES!!!", Pattern(5, 1));
       // Leading spaces are dropped from the listed name.
       t.Add("  LEADING", Pattern(5, 2));
       return t.Build();
     },
     {{"", 0x0801, {}},
      {"SIXTEEN BYTES!!!", 0x0801, Pattern(5, 1)},
      {"LEADING", 0x0801, Pattern(5, 2)}}},
};

// GoogleTest finds this by argument lookup and prints the case's name instead of the raw bytes of
// the struct.
void PrintTo(const TQuirk& q, std::ostream* os) { *os << q.what; }

class TapeQuirkTest : public ::testing::TestWithParam<TQuirk> {};

TEST_P(TapeQuirkTest, ListsAndExtractsTheFilesALoaderFinds) {
  const TQuirk& q = GetParam();
  std::unique_ptr<TDiskImage> tape = OpenTapeImage(q.make());
  EXPECT_EQ(tape->DiskName(), "TEST TAPE");
  const std::vector<TDirectoryItem>& items = tape->Items();
  // Stops the test on a wrong count, since the loop below indexes the expected files by the listed
  // ones.
  ASSERT_EQ(items.size(), q.listed.size());
  for (std::size_t i = 0; i < items.size(); ++i) {
    const TFileOut& f = q.listed[i];
    const TBytes prg = AsPrg(f);
    EXPECT_EQ(items[i].Name, f.name) << i;
    EXPECT_EQ(items[i].Size, prg.size()) << f.name;
    EXPECT_EQ(items[i].FileType, f.type) << f.name;
    // Rounds up to blocks of 254 bytes, load address included: SECOND has 254 + 2 = 256 bytes, and
    // (256 + 253) / 254 gives 2 blocks.
    EXPECT_EQ(items[i].Blocks, (prg.size() + 253) / 254) << f.name;
    EXPECT_EQ(items[i].Start, 0) << f.name;
    EXPECT_FALSE(items[i].Folder) << f.name;
    EXPECT_EQ(tape->ExtractItem(static_cast<std::int32_t>(i)), prg) << f.name;
  }
}

// The case names become test names, so each must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Tapes, TapeQuirkTest, ::testing::ValuesIn(kQuirks),
                         [](const ::testing::TestParamInfo<TQuirk>& p) { return p.param.what; });

struct TSignature {
  std::string text;
  bool accepted;
};

// Every signature that starts as T64.TXT's common part does, what cbmconvert refuses too.
TEST(TapeSignatureTest, AcceptsWhatStartsWithC64) {
  // Three bytes decide, and they must match exactly: lower case, a leading space or a missing
  // digit is refused, while anything may follow them.
  const TSignature kSignatures[] = {
      {"C64S tape image file", true},
      {"C64S tape file", true},
      {"C64 tape image file", true},
      {"C64S tape image", true},
      {"C64", true},
      {"c64s tape file", false},
      {"C6", false},
      {"", false},
      {"T64 tape image file", false},
      {" C64S tape file", false},
  };
  for (const TSignature& s : kSignatures) {
    TTapeBuilder t = ThreeFiles();
    t.signature = s.text;
    // Opening does not judge the signature. The refusal comes with the first call that needs the
    // contents, so only Items() stands in the try block below.
    std::unique_ptr<TDiskImage> tape = OpenTapeImage(t.Build());
    if (s.accepted) {
      EXPECT_EQ(tape->Items().size(), 3u) << s.text;
      continue;
    }
    try {
      tape->Items();
      ADD_FAILURE() << "accepted: " << s.text;
    } catch (const TImageError& e) {
      // A tape opened from bytes has no path to name, so the message says it is held in memory.
      EXPECT_STREQ(e.what(), "the tape held in memory is not a T64 tape archive") << s.text;
    }
  }
}

TEST(TapeSignatureTest, ArchiveShorterThanItsHeaderIsRefused) {
  const TBytes whole = ThreeFiles().Build();
  // From 3 bytes on the signature is whole, so the length alone must cause the refusal, up to 63,
  // one byte short of the header.
  for (std::size_t size : {0u, 2u, 3u, 40u, 63u}) {
    std::unique_ptr<TDiskImage> tape =
        OpenTapeImage(TBytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(size)));
    EXPECT_THROW(tape->DiskName(), TImageError) << size;
    // A second call after a failed one must throw again, not work on a half-read tape.
    EXPECT_THROW(tape->ExtractItem(0), TImageError) << size;
  }
  std::unique_ptr<TDiskImage> header_only =
      OpenTapeImage(TBytes(whole.begin(), whole.begin() + 64));
  // The 64 bytes of a header are enough to be accepted. No slot follows, so nothing is listed,
  // whatever the counts say.
  EXPECT_TRUE(header_only->Items().empty());
}

TEST(TapeHeaderTest, TitleIsTheTapeNameWithoutItsPadding) {
  for (int pad : {0x20, 0x00}) {
    TTapeBuilder t = ThreeFiles();
    t.name = "GAMES 1";
    TBytes bytes = t.Build();
    // The name field runs from 0x28 up to 0x40, 24 bytes. The 7 of the title stay and the other 17
    // become padding; the space inside the title must survive the trimming.
    std::fill(bytes.begin() + 0x28 + 7, bytes.begin() + 0x40, static_cast<std::uint8_t>(pad));
    std::unique_ptr<TDiskImage> tape = OpenTapeImage(bytes);
    EXPECT_EQ(tape->DiskName(), "GAMES 1") << pad;
  }
}

TEST(TapeHeaderTest, HasNoDiskFields) {
  std::unique_ptr<TDiskImage> tape = OpenTapeImage(ThreeFiles().Build());
  EXPECT_EQ(tape->DiskId(), "");
  EXPECT_EQ(tape->GetDosType(), "");
  // No value at all, which differs from 0, a full disk.
  EXPECT_EQ(tape->BlocksFree(), std::nullopt);
  EXPECT_EQ(tape->FormatText(), "T64 tape");
  EXPECT_FALSE(tape->EnterFolder(0));
  EXPECT_EQ(tape->ModificationTime(), 0u);
}

// The file is read once, on first use, and dated from the open file.
TEST(TapeFileTest, ReadsTheFileOnceAndDatesIt) {
  testing::TScratchDir dir;
  const std::string path = dir.File("tape.t64");
  TTapeBuilder t = ThreeFiles();
  // Past the first piece that is read.
  for (int i = 0; i < 5; ++i) t.Add("LARGE " + std::to_string(i), Pattern(60000, 7));
  testing::WriteHostFile(path, t.Build());
  ASSERT_TRUE(testing::SetModificationTime(path, testing::kKnownFileTime));
  // Taken after the file is written and dated, so that only the reader's own calls are counted.
  const std::uint64_t before = ReadCallCount();
  std::unique_ptr<TDiskImage> tape = OpenTapeImage(path);
  // Opening by path reads nothing yet; the first Items() does.
  EXPECT_EQ(ReadCallCount(), before);
  ASSERT_EQ(tape->Items().size(), 8u);
  const std::uint64_t after = ReadCallCount();
  EXPECT_GT(after, before);
  // More than 300000 bytes in at most four calls, so the file is read in large pieces, not entry
  // by entry.
  EXPECT_LE(after - before, 4u);
  EXPECT_EQ(tape->ModificationTime(), testing::kKnownFileTime);
  EXPECT_EQ(tape->ExtractItem(7), AsPrg({"LARGE 4", 0x0801, Pattern(60000, 7)}));
  EXPECT_EQ(tape->DiskName(), "TEST TAPE");
  // Extracting and asking for the title are served from memory, without going back to the file.
  EXPECT_EQ(ReadCallCount(), after);
}

TEST(TapeFileTest, MissingFileIsAFileError) {
  testing::TScratchDir dir;
  // A missing file fails at opening, unlike a wrong signature, which shows only on first use, and
  // it throws TFileError instead of TImageError.
  EXPECT_THROW(OpenTapeImage(dir.File("missing.t64")), TFileError);
}

}  // namespace
}  // namespace tolvan
