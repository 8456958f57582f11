// Damaged and hostile images of each format, read by the format's rules: each lists the
// entries the rules give, with the bytes they give, in bounded time and memory.
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "costly_disk.h"
#include "disk_builder.h"
#include "disk_image.h"
#include "image_editor.h"

namespace tolvan {
namespace {

using testing::Padded;
using testing::Pattern;
using testing::TBytes;
using testing::TDiskBuilder;
using testing::TSectorRef;

// What a reader should list for one directory entry: the name as shown, with the "[BADFILE] " mark
// when its chain is broken, and the bytes extraction gives.
struct TEntry {
  std::string name;
  TBytes data;
};

// A built image with the answer expected of the reader. Entries stand in directory order, since
// the test compares them by index; when readable is false the list is left empty and is not looked
// at.
struct THostile {
  TBytes image;
  std::vector<TEntry> entries;
  bool readable = true;  // false: the header or directory cannot be read
};

using TMake = std::function<THostile(const cbm::TDiskFormat&)>;

// One kind of damage, built anew for each format because its tracks and offsets come from the
// geometry passed in.
struct TCase {
  // Serves as part of a test name and as part of a key in kEditorRefusals, so renaming it means
  // renaming three keys there.
  const char* what;
  TMake make;
};

// Narrows modulo 256; the tracks, sectors and seeds passed here go no higher than 81.
std::uint8_t U8(int n) { return static_cast<std::uint8_t>(n); }

// A chain through the sectors, its last one then linked to loop_to.
THostile LoopingChain(const cbm::TDiskFormat& f, const std::vector<TSectorRef>& chain,
                      TSectorRef loop_to) {
  TDiskBuilder b(f);
  // A sector holds 254 data bytes after its two link bytes, so the data fills the chain exactly
  // and a sector read twice or left out changes the length.
  const TBytes data = Pattern(254 * chain.size(), 3);
  b.WriteChain(chain, data);
  // Must follow WriteChain, which writes this sector too: the link turns the end of the chain into
  // a loop.
  b.SetLink(chain.back().first, chain.back().second, U8(loop_to.first), U8(loop_to.second));
  b.AddEntry(TDiskBuilder::kRoot, Padded("LOOP"), chain.front());
  // An intact file behind the damaged one shows that the listing goes on. On the D64 this is track
  // 41, so the image grows to 768 + 12 = 780 sectors, 199680 bytes. That is no standard size,
  // which is why the editor's refusal speaks of the size and not of the loop.
  b.WriteChain({{f.MaxTrack - 1, 10}, {f.MaxTrack - 1, 11}}, Pattern(300, 4));
  b.AddEntry(TDiskBuilder::kRoot, Padded("AFTER"), {f.MaxTrack - 1, 10});
  // The looping file keeps the bytes of its sectors once. In the alias case that is 2 * 254 = 508
  // bytes; a reader that took 1/21 for a sector not yet seen would read 2/0 again and give 762.
  return {b.Bytes(), {{"[BADFILE] LOOP", data}, {"AFTER", Pattern(300, 4)}}};
}

// Two directory sectors of one entry each, the second one linking on to next.
THostile DirectoryTo(const cbm::TDiskFormat& f, std::uint8_t next_track, std::uint8_t next_sector) {
  TDiskBuilder b(f);
  // A directory sector has eight entries, so F0 to F7 fill the first and F8 alone goes to the
  // second. The seed differs per file, so contents swapped between entries would show.
  for (int i = 0; i < 9; ++i)
    b.AddFile(TDiskBuilder::kRoot, Padded("F" + std::to_string(i)), Pattern(10, U8(i)));
  // The builder's second directory sector: 4 on a 1541 or 1571, 4 on a 1581 too.
  b.SetLink(f.DirTrack, 4, next_track, next_sector);
  THostile h{b.Bytes(), {}};
  // The same nine files are expected wherever the link leads: a bad directory link ends the
  // listing without an error, and neither repeats entries nor takes other sectors for entries.
  for (int i = 0; i < 9; ++i) h.entries.push_back({"F" + std::to_string(i), Pattern(10, U8(i))});
  return h;
}

// Builds a disk with one good file and cuts it to size bytes. Meant for cuts that reach the header
// or the directory, since the result is always marked unreadable.
THostile Truncated(const cbm::TDiskFormat& f, std::uint32_t size) {
  TDiskBuilder b(f);
  b.AddFile(TDiskBuilder::kRoot, Padded("FILE"), Pattern(100, 1));
  b.Resize(size);
  return {b.Bytes(), {}, false};
}

// Crossed with kFormats below, so a new row adds three tests to each TEST_P and needs three lines
// in kEditorRefusals.
const TCase kCases[] = {
    {"ChainLoopsOnItself",
     [](const cbm::TDiskFormat& f) {
       // The shortest loop: a single sector linked to itself, giving 254 bytes.
       return LoopingChain(f, {{1, 0}}, {1, 0});
     }},
    {"ChainCyclesThroughTracks",
     [](const cbm::TDiskFormat& f) {
       // Low, middle and last track: on a D64 1/0, 22/3 and 42/2, then back to 1/0.
       return LoopingChain(f, {{1, 0}, {f.MaxTrack / 2 + 1, 3}, {f.MaxTrack, 2}}, {1, 0});
     }},
    {"ChainLoopsThroughAnAlias",
     [](const cbm::TDiskFormat& f) {
       // Sector byte 21 or 40 of track 1 is track 2 sector 0.
       return LoopingChain(f, {{2, 0}, {2, 1}}, {1, cbm::SectorsOnTrack(f, 1)});
     }},
    {"DirectoryLoopsBack",
     [](const cbm::TDiskFormat& f) { return DirectoryTo(f, f.DirTrack, f.FirstDirSector); }},
    {"DirectoryLinksToTheHeader",
     [](const cbm::TDiskFormat& f) { return DirectoryTo(f, f.DirTrack, 0); }},
    {"DirectoryLeavesTheSystemTrack",
     [](const cbm::TDiskFormat& f) { return DirectoryTo(f, 1, 0); }},
    {"DirectoryPastTheLastTrack",
     [](const cbm::TDiskFormat& f) { return DirectoryTo(f, U8(f.MaxTrack + 1), 0); }},
    {"TruncatedToNothing", [](const cbm::TDiskFormat& f) { return Truncated(f, 0); }},
    {"TruncatedInsideTheHeader",
     [](const cbm::TDiskFormat& f) {
       // Ends the image three bytes into the disk name. On a D64 that is 357 * 256 + 144 + 3 =
       // 91539 bytes.
       return Truncated(f, cbm::FirstSectorOfTrack(f, f.DirTrack) * 256 + f.HeaderDiskNameOfs + 3);
     }},
    {"TruncatedInsideTheDirectory",
     [](const cbm::TDiskFormat& f) {
       // Ends the image 40 bytes into the first directory sector. The 32 bytes of the first entry
       // are all there, yet a directory sector cut short counts as unreadable.
       return Truncated(f, (cbm::FirstSectorOfTrack(f, f.DirTrack) + f.FirstDirSector) * 256 + 40);
     }},
    {"TruncatedInsideAChain",
     [](const cbm::TDiskFormat& f) {
       TDiskBuilder b(f);
       const TBytes data = Pattern(254 * 3, 5);
       // The chain lies on the track after the directory, so the cut below leaves header and
       // directory whole.
       b.WriteChain({{f.DirTrack + 1, 0}, {f.DirTrack + 1, 1}, {f.DirTrack + 1, 2}}, data);
       b.AddEntry(TDiskBuilder::kRoot, Padded("CUT"), {f.DirTrack + 1, 0});
       b.Resize((cbm::FirstSectorOfTrack(f, f.DirTrack + 1) + 2) * 256 + 100);
       // The two whole sectors give 2 * 254 = 508 bytes. The third still has 100 of its 256 bytes,
       // but a partial sector adds nothing.
       return THostile{b.Bytes(), {{"[BADFILE] CUT", TBytes(data.begin(), data.begin() + 508)}}};
     }},
};

struct TFormatCase {
  const char* name;
  const cbm::TDiskFormat* format;
};

// The name is the first half of the test names and of the keys in kEditorRefusals.
const TFormatCase kFormats[] = {{"D64", &cbm::kD64}, {"D71", &cbm::kD71}, {"D81", &cbm::kD81}};

class FormatHostileTest : public ::testing::TestWithParam<std::tuple<TFormatCase, TCase>> {};

TEST_P(FormatHostileTest, ListsTheEntriesTheRulesGive) {
  const cbm::TDiskFormat& f = *std::get<0>(GetParam()).format;
  const THostile h = std::get<1>(GetParam()).make(f);
  // TD64 reads all three formats here; the second argument picks the geometry.
  TD64 image(TBytes(h.image), f);
  // The constructor stands outside EXPECT_THROW, so even an empty image has to be accepted there;
  // the error is due from Items().
  if (!h.readable) {
    EXPECT_THROW(image.Items(), TImageError);
    return;
  }
  const std::vector<TDirectoryItem>& items = image.Items();
  // Fatal on purpose: the loop indexes both lists by the same i.
  ASSERT_EQ(items.size(), h.entries.size());
  for (std::size_t i = 0; i < items.size(); ++i) {
    EXPECT_EQ(items[i].Name, h.entries[i].name);
    // Extracting a marked file must not throw, but give the bytes read up to the break.
    EXPECT_EQ(image.ExtractItem(static_cast<std::int32_t>(i)), h.entries[i].data)
        << h.entries[i].name;
  }
}

INSTANTIATE_TEST_SUITE_P(Images, FormatHostileTest,
                         ::testing::Combine(::testing::ValuesIn(kFormats),
                                            ::testing::ValuesIn(kCases)),
                         [](const ::testing::TestParamInfo<std::tuple<TFormatCase, TCase>>& p) {
                           // Gives names such as D81_DirectoryLoopsBack. EditorRefusesWithTheFault
                           // joins the same two parts for its lookup, so both must change
                           // together.
                           return std::string(std::get<0>(p.param).name) + "_" +
                                  std::get<1>(p.param).what;
                         });

// The costliest image of each format: every entry measures the one longest chain, once
// for all of them, and extracting one gives it whole.
TEST(FormatHostileTest, CostliestImageOfEachFormat) {
  for (const TFormatCase& c : kFormats) {
    const cbm::TDiskFormat& f = *c.format;
    const TBytes bytes = testing::CostliestDisk(f);
    // OpenDiskImage takes a kind and not a format, so the kind is told from the zone layout.
    const TImageKind kind = f.Zones == cbm::TZones::k1541   ? TImageKind::kD64
                            : f.Zones == cbm::TZones::k1571 ? TImageKind::kD71
                                                            : TImageKind::kD81;
    const std::uint32_t chain_bytes = testing::CostliestChainBytes(f);
    std::unique_ptr<TDiskImage> image = OpenDiskImage(bytes, kind);
    const std::vector<TDirectoryItem>& items = image->Items();
    ASSERT_EQ(items.size(), testing::CostliestEntries(f)) << c.name;
    for (const TDirectoryItem& item : items) {
      // Fatal, so that a wrong size stops at the first entry instead of being reported for all of
      // them.
      ASSERT_EQ(item.Size, chain_bytes) << c.name << " " << item.Name;
    }
    // One extraction is enough, as the entries share the chain; the last entry also shows that the
    // far end of the list can be used.
    EXPECT_EQ(image->ExtractItem(static_cast<std::int32_t>(items.size() - 1)),
              Pattern(chain_bytes, 42))
        << c.name;
  }
}

// Sub-directories nested as deep as they go, each one track smaller than its parent; the
// innermost holds an entry back to the outermost, which is never entered.
TEST(FormatHostileTest, SubDirectoriesNestAsDeepAsTracksAllow) {
  TDiskBuilder b(cbm::kD81);
  int dir = TDiskBuilder::kRoot;
  constexpr int kDeepest = 37;  // tracks 37-39, the last of three tracks
  // Partition t runs from track t through track 39: T1 has 39 * 40 = 1560 sectors and T37 has 3 *
  // 40 = 120. Each becomes the parent of the next, and track 40 stays free for the root's own
  // header and directory.
  for (int t = 1; t <= kDeepest; ++t) {
    dir = b.AddPartition(dir, Padded("T" + std::to_string(t)), {t, 0}, (40 - t) * 40, true);
  }
  // Type 0x85 is a closed partition entry; start and size are those of T1, so entering it would
  // close a circle.
  b.AddEntry(dir, Padded("BACK"), {1, 0}, 0x85, 39 * 40);
  std::unique_ptr<TDiskImage> image = OpenDiskImage(b.Bytes(), TImageKind::kD81);
  // Each directory has a single entry, so index 0 leads down one level at a time. The loop ends
  // because EnterFolder returns false for BACK.
  int depth = 0;
  while (image->EnterFolder(0)) ++depth;
  EXPECT_EQ(depth, kDeepest);
  ASSERT_EQ(image->Items().size(), 1u);
  EXPECT_EQ(image->Items()[0].Name, "BACK");
  EXPECT_FALSE(image->Items()[0].Folder);
  // One part per level entered; the refused attempt on BACK must leave the path as it was.
  EXPECT_EQ(image->FolderPath().size(), static_cast<std::size_t>(kDeepest));
}

// A directory full of partitions over one another: each is told from the others in one
// sorted pass, and none is a sub-directory.
TEST(FormatHostileTest, PartitionsOverOneAnotherFillTheDirectory) {
  std::unique_ptr<TDiskImage> image =
      OpenDiskImage(testing::OverlappingPartitionsDisk(), TImageKind::kD81);
  const std::vector<TDirectoryItem>& items = image->Items();
  ASSERT_EQ(items.size(), 2016u);
  for (const TDirectoryItem& item : items) {
    ASSERT_FALSE(item.Folder) << item.Name;
    // 120 sectors are enough for a sub-directory, as T37 above shows, so size is not what keeps
    // these from being folders.
    ASSERT_EQ(item.Size, 120u * 256u) << item.Name;
  }
  EXPECT_FALSE(image->EnterFolder(0));
}

// A well-formed partition overlapped by 295 entries with impossible block counts. With SUB that
// makes 296, which is 37 directory sectors (40/3 to 40/39) of eight entries.
TEST(FormatHostileTest, PartitionsOverOneAnother) {
  TDiskBuilder b(cbm::kD81);
  b.AddPartition(TDiskBuilder::kRoot, Padded("SUB"), {41, 0}, 120, true);
  // Starts go round the sectors of track 41, all inside SUB. The counts run from 65534 down to
  // 65240, while at most 1600 sectors are left from 41/0 to the end of the disk.
  for (int i = 1; i < 296; ++i) {
    b.AddEntry(TDiskBuilder::kRoot, Padded("P" + std::to_string(i)), {41, i % 40}, 0x85,
               static_cast<std::uint16_t>(65535 - i));
  }
  std::unique_ptr<TDiskImage> image = OpenDiskImage(b.Bytes(), TImageKind::kD81);
  const std::vector<TDirectoryItem>& items = image->Items();
  ASSERT_EQ(items.size(), 296u);
  for (const TDirectoryItem& item : items) {
    // Holds for SUB as well: being overlapped costs it its place as a folder.
    EXPECT_FALSE(item.Folder) << item.Name;
    if (item.Name != "SUB") {
      EXPECT_TRUE(item.Name.starts_with(kBadFileMark)) << item.Name;
    }
    // Sizes come from the sectors the disk has, not from the claimed count: tracks 41 to 80 are 40
    // * 40 sectors, or 409600 bytes.
    EXPECT_LE(item.Size, 40u * 40u * 256u) << item.Name;
  }
}

// What the image editor says of each image: the one sentence of its refusal. A refused
// image is never saved.
const std::map<std::string, std::string> kEditorRefusals = {
    {"D64_ChainLoopsOnItself",
     "The image is 199680 bytes, none of the sizes of a 1541 (D64) image (174848 or 175531, 196608 "
     "or 197376, 205312 or 206114)."},
    {"D64_ChainCyclesThroughTracks",
     "The image is 201728 bytes, none of the sizes of a 1541 (D64) image (174848 or 175531, 196608 "
     "or 197376, 205312 or 206114)."},
    {"D64_ChainLoopsThroughAnAlias",
     "The image is 199680 bytes, none of the sizes of a 1541 (D64) image (174848 or 175531, 196608 "
     "or 197376, 205312 or 206114)."},
    {"D64_DirectoryLoopsBack", "The directory links back into itself at 18/1."},
    {"D64_DirectoryLinksToTheHeader", "The directory runs into the header or the BAM at 18/0."},
    {"D64_DirectoryLeavesTheSystemTrack", "The directory leaves track 18: it links to 1/0."},
    {"D64_DirectoryPastTheLastTrack", "The directory leaves track 18: it links to 43/0."},
    {"D64_TruncatedToNothing",
     "The image is 0 bytes, none of the sizes of a 1541 (D64) image (174848 or 175531, 196608 or "
     "197376, 205312 or 206114)."},
    {"D64_TruncatedInsideTheHeader",
     "The image is 91539 bytes, none of the sizes of a 1541 (D64) image (174848 or 175531, 196608 "
     "or 197376, 205312 or 206114)."},
    {"D64_TruncatedInsideTheDirectory",
     "The image is 91688 bytes, none of the sizes of a 1541 (D64) image (174848 or 175531, 196608 "
     "or 197376, 205312 or 206114)."},
    {"D64_TruncatedInsideAChain",
     "The image is 96868 bytes, none of the sizes of a 1541 (D64) image (174848 or 175531, 196608 "
     "or 197376, 205312 or 206114)."},
    {"D71_ChainLoopsOnItself", "The chain of \"LOOP\" loops back to 1/0."},
    {"D71_ChainCyclesThroughTracks", "The chain of \"LOOP\" loops back to 1/0."},
    {"D71_ChainLoopsThroughAnAlias",
     "The chain of \"LOOP\" breaks off: it links to 1/21, which the disk does not have."},
    {"D71_DirectoryLoopsBack", "The directory links back into itself at 18/1."},
    {"D71_DirectoryLinksToTheHeader", "The directory runs into the header or the BAM at 18/0."},
    {"D71_DirectoryLeavesTheSystemTrack", "The directory leaves track 18: it links to 1/0."},
    {"D71_DirectoryPastTheLastTrack", "The directory leaves track 18: it links to 71/0."},
    {"D71_TruncatedToNothing",
     "The image is 0 bytes, none of the sizes of a 1571 (D71) image (349696 or 351062)."},
    {"D71_TruncatedInsideTheHeader",
     "The image is 91539 bytes, none of the sizes of a 1571 (D71) image (349696 or 351062)."},
    {"D71_TruncatedInsideTheDirectory",
     "The image is 91688 bytes, none of the sizes of a 1571 (D71) image (349696 or 351062)."},
    {"D71_TruncatedInsideAChain",
     "The image is 96868 bytes, none of the sizes of a 1571 (D71) image (349696 or 351062)."},
    {"D81_ChainLoopsOnItself", "The chain of \"LOOP\" loops back to 1/0."},
    {"D81_ChainCyclesThroughTracks", "The chain of \"LOOP\" loops back to 1/0."},
    {"D81_ChainLoopsThroughAnAlias",
     "The chain of \"LOOP\" breaks off: it links to 1/40, which the disk does not have."},
    {"D81_DirectoryLoopsBack", "The directory links back into itself at 40/3."},
    {"D81_DirectoryLinksToTheHeader", "The directory runs into the header or the BAM at 40/0."},
    {"D81_DirectoryLeavesTheSystemTrack", "The directory leaves track 40: it links to 1/0."},
    {"D81_DirectoryPastTheLastTrack", "The directory leaves track 40: it links to 81/0."},
    {"D81_TruncatedToNothing",
     "The image is 0 bytes, none of the sizes of a 1581 (D81) image (819200 or 822400)."},
    {"D81_TruncatedInsideTheHeader",
     "The image is 399367 bytes, none of the sizes of a 1581 (D81) image (819200 or 822400)."},
    {"D81_TruncatedInsideTheDirectory",
     "The image is 400168 bytes, none of the sizes of a 1581 (D81) image (819200 or 822400)."},
    {"D81_TruncatedInsideAChain",
     "The image is 410212 bytes, none of the sizes of a 1581 (D81) image (819200 or 822400)."},
};

// The editor is stricter than the reader: images the reader still lists in part are refused at
// construction, with one exact sentence.
TEST_P(FormatHostileTest, EditorRefusesWithTheFault) {
  const cbm::TDiskFormat& f = *std::get<0>(GetParam()).format;
  const THostile h = std::get<1>(GetParam()).make(f);
  const std::string what =
      std::string(std::get<0>(GetParam()).name) + "_" + std::get<1>(GetParam()).what;
  // A case without a line in the table fails here by name, before the iterator is used.
  const auto expected = kEditorRefusals.find(what);
  ASSERT_NE(expected, kEditorRefusals.end()) << "no refusal given for " << what;
  try {
    edit::TImageEditor editor(h.image, f);
    // Reached only if the constructor accepts the image. An exception of another type passes the
    // catch below and fails the test as well.
    ADD_FAILURE() << "not refused";
  } catch (const edit::TRefusal& e) {
    EXPECT_EQ(e.what(), expected->second);
  }
}

}  // namespace
}  // namespace tolvan
