// Damaged and hostile images through the exports and the reader: every one lists the
// entries the reader's rules give, in bounded time and memory, and copies exactly those.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>

#include "costly_image.h"
#include "disk_check.h"
#include "exports.h"
#include "image_editor.h"
#include "uaccess.h"

namespace tolvan::hostile {
namespace {

namespace fs = std::filesystem;
using testing::Padded;
using testing::Pattern;
using testing::TImageBuilder;
using testing::TScratchDir;
using testing::TSectorRef;

// An entry as it must be listed, with the bytes it must deliver.
struct TEntry {
  std::string name;
  std::shared_ptr<const TBytes> data;
};

TEntry Entry(const std::string& name, TBytes data) {
  return {name, std::make_shared<const TBytes>(std::move(data))};
}
TEntry Bad(const std::string& name, TBytes data) { return Entry(kBadFileMark + name, data); }

struct THostile {
  TImageBuilder image;
  std::vector<TEntry> entries;
  bool readable = true;  // false: the header or directory cannot be read
};

struct TCase {
  const char* what;
  std::function<THostile()> make;
};

// A file written through the sectors, its last one then linked to loop_to.
THostile LoopingChain(const std::vector<TSectorRef>& chain, TSectorRef loop_to) {
  THostile h;
  TBytes data = Pattern(254 * chain.size(), 3);
  h.image.WriteChain(chain, data);
  h.image.SetLink(chain.back().first, chain.back().second, static_cast<std::uint8_t>(loop_to.first),
                  static_cast<std::uint8_t>(loop_to.second));
  h.image.AddEntry(Padded("LOOP"), chain.front());
  h.image.WriteChain({{34, 10}, {34, 11}}, Pattern(300, 4));  // off every looping chain
  h.image.AddEntry(Padded("AFTER"), {34, 10});
  h.entries = {Bad("LOOP", data), Entry("AFTER", Pattern(300, 4))};
  return h;
}

std::vector<TSectorRef> CycleThroughTracks() {
  std::vector<TSectorRef> chain;
  for (int t = 1; t <= 35; ++t) {
    if (t != 18) chain.emplace_back(t, 7);
  }
  return chain;
}

THostile ProperChain(std::size_t sectors) {
  THostile h{TImageBuilder(40), {}};
  TBytes data = Pattern(254 * (sectors - 1) + 17, 5);
  h.image.AddFile(Padded("LONG"), data);
  h.entries = {Entry("LONG", data)};
  return h;
}

// Directory sectors linked from, to; each holds one entry named after its sector.
THostile DirectoryLinks(const std::vector<std::pair<int, TSectorRef>>& links,
                        const std::vector<int>& listed) {
  THostile h;
  h.image.WriteChain({{1, 0}}, Pattern(20, 6));
  for (auto [from, to] : links) {
    h.image.SetLink(18, from, static_cast<std::uint8_t>(to.first),
                    static_cast<std::uint8_t>(to.second));
    if (from != 0) h.image.SetSlot(from, 2, 0x82, {1, 0}, Padded("S" + std::to_string(from)));
  }
  for (int s : listed) h.entries.push_back(Entry("S" + std::to_string(s), Pattern(20, 6)));
  return h;
}

THostile Truncated(std::size_t size) {
  THostile h;
  h.image.AddFile(Padded("FILE"), Pattern(1000, 7));
  h.image.Resize(size);
  h.readable = false;
  return h;
}

// A file through tracks 19 and 20, the image cut inside its second sector's chunk or link.
THostile CutInsideAChain(std::uint32_t into_second_sector) {
  THostile h;
  h.image.AddFile(Padded("BEFORE"), Pattern(400, 8));
  TBytes data = Pattern(254 * 3, 9);
  h.image.WriteChain({{19, 0}, {20, 0}, {21, 0}}, data);
  h.image.AddEntry(Padded("CUT"), {19, 0});
  h.image.Resize(TImageBuilder::Position(20, 0) + into_second_sector);
  h.entries = {Entry("BEFORE", Pattern(400, 8)),
               Bad("CUT", TBytes(data.begin(), data.begin() + 254))};
  return h;
}

THostile Costliest() {
  THostile h{CostliestImage(), {}};
  auto data = std::make_shared<const TBytes>(CostliestChainData());
  for (const std::string& name : CostliestNames()) h.entries.push_back({name, data});
  return h;
}

const TCase kCases[] = {
    // Directory walks that would never end, and links off track 18.
    {"DirectoryLoopsToItself",
     [] {
       return DirectoryLinks({{1, {18, 1}}}, {1});
     }},
    {"DirectoryLoopsBackToTheHeader",
     [] {
       return DirectoryLinks({{1, {18, 4}}, {4, {18, 0}}}, {1, 4});
     }},
    {"DirectoryLoopsThroughSeveralSectors",
     [] {
       return DirectoryLinks({{1, {18, 4}}, {4, {18, 7}}, {7, {18, 10}}, {10, {18, 4}}},
                             {1, 4, 7, 10});
     }},
    {"DirectoryLinksToAnotherTrack",
     [] {
       THostile h = DirectoryLinks({{1, {19, 0}}}, {1});
       h.image.SetSlot(19, 0, 0x82, {1, 0}, Padded("NOT LISTED"));  // 19/0 read as slots
       h.image.SetLink(19, 0, 0, 0xFF);
       return h;
     }},
    {"DirectoryLinksPastTrackForty",
     [] {
       return DirectoryLinks({{1, {41, 1}}}, {1});
     }},
    {"HeaderLinksToTrackZero",
     [] {
       return DirectoryLinks({{0, {0, 1}}, {1, {0, 0xFF}}}, {});
     }},
    {"DirectorySectorBytePastItsTrack",
     [] {
       return DirectoryLinks({{1, {18, 200}}, {200, {0, 0xFF}}}, {1, 200});
     }},
    // File chains that loop: each sector's bytes once, then the end, marked.
    {"ChainLoopsToItself",
     [] {
       return LoopingChain({{1, 0}}, {1, 0});
     }},
    {"ChainLoopsInAPair",
     [] {
       return LoopingChain({{1, 0}, {1, 1}}, {1, 0});
     }},
    {"ChainLoopsInALongCycle",
     [] {
       return LoopingChain(CycleThroughTracks(), {1, 7});
     }},
    {"ChainLoopsIntoItsTail",
     [] {
       return LoopingChain({{1, 0}, {2, 0}, {3, 0}}, {2, 0});
     }},
    // 1/21 and 2/0 are one position.
    {"ChainLoopsThroughTwoNamesOfOnePosition",
     [] {
       return LoopingChain({{2, 0}, {2, 5}}, {1, 21});
     }},
    // Real files run past 500 sectors.
    {"ProperChainOf501Sectors", [] { return ProperChain(501); }},
    {"ProperChainOf749Sectors", [] { return ProperChain(749); }},
    // Found by the fuzzer: a name held twice whose first entry is empty copies nothing,
    // though its second entry has data; so it is with two chains both marked bad.
    {"NameHeldTwiceFirstEmpty",
     [] {
       THostile h;
       h.image.AddEntry(Padded("TWICE"), {0, 0});
       h.image.AddFile(Padded("TWICE"), Pattern(500, 14));
       TBytes looped = Pattern(254, 15);
       h.image.WriteChain({{30, 0}}, looped);
       h.image.SetLink(30, 0, 30, 0);
       h.image.AddEntry(Padded("BAD"), {154, 0});
       h.image.AddEntry(Padded("BAD"), {30, 0});
       h.image.AddFile(Padded("OTHER"), Pattern(300, 16));
       h.entries = {Entry("TWICE", {}), Entry("TWICE", Pattern(500, 14)), Bad("BAD", {}),
                    Bad("BAD", looped), Entry("OTHER", Pattern(300, 16))};
       return h;
     }},
    // Links the geometry does not hold.
    {"StartOnTrackZero",
     [] {
       THostile h;
       h.image.WriteChain({{1, 5}, {1, 6}}, Pattern(300, 10));
       h.image.AddEntry(Padded("ZERO"), {0, 5});  // track 0 lands in track 1
       h.entries = {Entry("ZERO", Pattern(300, 10))};
       return h;
     }},
    {"LinksAboveTrackForty",
     [] {
       THostile h;
       TBytes data = Pattern(254, 11);
       h.image.WriteChain({{1, 0}}, data);
       h.image.SetLink(1, 0, 41, 0);
       h.image.AddEntry(Padded("TO 41"), {1, 0});
       h.image.AddEntry(Padded("AT 41"), {41, 0});
       h.image.AddEntry(Padded("AT 255"), {255, 255});
       h.entries = {Bad("TO 41", data), Bad("AT 41", {}), Bad("AT 255", {})};
       return h;
     }},
    {"SectorBytesPastTheirTrack",
     [] {
       THostile h;
       TBytes data = Pattern(254 * 3 + 50, 12);
       // 1/21 is 2/0, 1/200 lies on track 10, 17/255 on track 30.
       h.image.WriteChain({{1, 21}, {1, 200}, {17, 255}, {3, 0}}, data);
       h.image.AddEntry(Padded("FAR"), {1, 21});
       h.entries = {Entry("FAR", data)};
       return h;
     }},
    {"SectorBytePastTheEndOfTheImage",
     [] {
       THostile h;
       TBytes data = Pattern(254, 13);
       h.image.WriteChain({{1, 0}}, data);
       h.image.SetLink(1, 0, 35, 200);  // lies past 35 tracks
       h.entries = {Bad("PAST", data)};
       h.image.AddEntry(Padded("PAST"), {1, 0});
       return h;
     }},
    {"SectorBytePastTheEndOfTheTable",
     [] {
       THostile h;
       TBytes data = Pattern(254 * 2, 13);
       h.image.Resize(d64::kReachableSize);  // a 40-track image with 256 sectors on track 40
       h.image.WriteChain({{1, 0}, {40, 255}}, data);
       h.image.AddEntry(Padded("REACH"), {1, 0});
       h.entries = {Entry("REACH", data)};
       return h;
     }},
    // Images cut short: the header and directory must be whole, a chain ends at the cut.
    {"TruncatedToNothing", [] { return Truncated(0); }},
    {"TruncatedInsideTheHeader", [] { return Truncated(0x16500 + 0x95); }},
    {"TruncatedInsideTheDiskId", [] { return Truncated(0x16500 + 0xA3); }},
    {"TruncatedInsideADirectorySector", [] { return Truncated(0x16600 + 100); }},
    {"TruncatedInsideAChainSectorsData", [] { return CutInsideAChain(200); }},
    {"TruncatedInsideAChainSectorsLink", [] { return CutInsideAChain(1); }},
    // The most work the rules allow in one image.
    {"CostliestImage", Costliest},
};

void PrintTo(const TCase& c, std::ostream* os) { *os << c.what; }

class HostileImageTest : public ::testing::TestWithParam<TCase> {};

TEST_P(HostileImageTest, ListsAndCopiesTheEntriesTheRulesGive) {
  const THostile h = GetParam().make();
  TScratchDir dir;
  const std::string path = dir.File("hostile.d64");
  h.image.WriteTo(path);
  const std::string out = dir.File("out");
  fs::create_directory(out);
  HANDLE plugin = Open(path);
  ASSERT_NE(plugin, INVALID_HANDLE_VALUE);

  if (!h.readable) {
    EXPECT_EQ(Title(plugin), "");
    EXPECT_EQ(List(plugin).result, 0);
    EXPECT_EQ(Copy(plugin, {"FILE"}, out), 0);
    EXPECT_TRUE(fs::is_empty(out));
    TD64 image(path);
    EXPECT_THROW(image.Count(), TImageError);
    return;
  }

  EXPECT_EQ(Title(plugin), "TEST DISK [01]");
  std::vector<TListed> expected;
  for (const TEntry& e : h.entries) {
    expected.push_back({e.name, static_cast<std::uint32_t>(e.data->size())});
  }
  TListing listing = List(plugin);
  ASSERT_EQ(listing.result, 1);
  ASSERT_EQ(listing.entries, expected);

  // A name delivers its first entry's bytes.
  std::map<std::string, std::shared_ptr<const TBytes>> delivered;
  for (const TEntry& e : h.entries) delivered.try_emplace(e.name, e.data);

  // Every entry, selected with the parent entry as the host does, into one folder: the
  // later entry wins at one host name, and one without data leaves it alone.
  std::vector<std::string> names{".."};
  std::map<std::string, TBytes> expected_files;
  for (const TEntry& e : h.entries) {
    names.push_back(e.name);
    if (!delivered[e.name]->empty())
      expected_files[TD64::HostFileName(e.name)] = *delivered[e.name];
  }
  EXPECT_EQ(Copy(plugin, names, out), 1);
  EXPECT_EQ(FilesIn(out), expected_files);
  EXPECT_EQ(testing::ReadHostFile(path), h.image.Bytes());

  TD64 image(path);
  ASSERT_EQ(image.Count(), static_cast<std::int32_t>(h.entries.size()));
  for (std::size_t i = 0; i < h.entries.size(); ++i) {
    const TEntry& e = h.entries[i];
    EXPECT_EQ(image.ExtractFile(e.name), *delivered[e.name]) << e.name;
    EXPECT_EQ(image.LastFileSize(), delivered[e.name]->size()) << e.name;
  }
}

// The costliest image holds what the rules allow at most: 254 directory sectors of 8
// entries, each starting one chain through all 752 other sector positions.
TEST(CostliestImageTest, HoldsTheMostTheRulesAllow) {
  const TImageBuilder b = CostliestImage();
  EXPECT_EQ(b.Bytes().size(), 257792u);
  TD64 image{TBytes(b.Bytes())};
  ASSERT_EQ(image.Count(), 254 * 8);
  for (std::int32_t i = 0; i < image.Count(); ++i) {
    ASSERT_EQ(image.GetItem(i).Size, 752u * 254u) << i;
  }
  const std::vector<std::string> names = CostliestNames();
  EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), 254u * 8u);
}

INSTANTIATE_TEST_SUITE_P(Images, HostileImageTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<TCase>& p) { return p.param.what; });

// What the image editor says of each image: the one sentence of its refusal, or nothing
// for an image that it may change. An image that is refused is never saved.
std::string SizeRefused(std::size_t size) {
  return "The image is " + std::to_string(size) +
         " bytes, none of the sizes of a 1541 (D64) image (174848 or 175531, 196608 or "
         "197376, 205312 or 206114).";
}

const std::map<std::string, std::string> kEditorRefusals = {
    {"DirectoryLoopsToItself", "The directory links back into itself at 18/1."},
    {"DirectoryLoopsBackToTheHeader", "The directory runs into the header or the BAM at 18/0."},
    {"DirectoryLoopsThroughSeveralSectors", "The directory links back into itself at 18/4."},
    {"DirectoryLinksToAnotherTrack", "The directory leaves track 18: it links to 19/0."},
    {"DirectoryLinksPastTrackForty", "The directory leaves track 18: it links to 41/1."},
    {"HeaderLinksToTrackZero", "The header links the directory to 0/1, not to 18/1."},
    {"DirectorySectorBytePastItsTrack",
     "The directory links to 18/200, which the disk does not have."},
    {"ChainLoopsToItself", "The chain of \"LOOP\" loops back to 1/0."},
    {"ChainLoopsInAPair", "The chain of \"LOOP\" loops back to 1/0."},
    {"ChainLoopsInALongCycle", "The chain of \"LOOP\" loops back to 1/7."},
    {"ChainLoopsIntoItsTail", "The chain of \"LOOP\" loops back to 2/0."},
    {"ChainLoopsThroughTwoNamesOfOnePosition",
     "The chain of \"LOOP\" breaks off: it links to 1/21, which the disk does not have."},
    {"ProperChainOf501Sectors", ""},
    {"ProperChainOf749Sectors", ""},
    {"NameHeldTwiceFirstEmpty",
     "The chain of \"BAD\" starts at 154/0, which the disk does not have."},
    {"StartOnTrackZero", "The chain of \"ZERO\" starts at 0/5, which the disk does not have."},
    {"LinksAboveTrackForty",
     "The chain of \"TO 41\" breaks off: it links to 41/0, which the disk does not have."},
    {"SectorBytesPastTheirTrack",
     "The chain of \"FAR\" starts at 1/21, which the disk does not have."},
    {"SectorBytePastTheEndOfTheImage",
     "The chain of \"PAST\" breaks off: it links to 35/200, which the disk does not have."},
    {"SectorBytePastTheEndOfTheTable", SizeRefused(257792)},
    {"TruncatedToNothing", SizeRefused(0)},
    {"TruncatedInsideTheHeader", SizeRefused(91541)},
    {"TruncatedInsideTheDiskId", SizeRefused(91555)},
    {"TruncatedInsideADirectorySector", SizeRefused(91748)},
    {"TruncatedInsideAChainSectorsData", SizeRefused(101320)},
    {"TruncatedInsideAChainSectorsLink", SizeRefused(101121)},
    {"CostliestImage", SizeRefused(257792)},
};

TEST_P(HostileImageTest, EditorRefusesWithTheFaultOrPutsAFileLeavingTheRestAsItWas) {
  const THostile h = GetParam().make();
  const auto expected = kEditorRefusals.find(GetParam().what);
  ASSERT_NE(expected, kEditorRefusals.end()) << "no refusal given for " << GetParam().what;
  try {
    edit::TImageEditor editor(h.image.Bytes(), cbm::kD64);
    EXPECT_EQ(expected->second, "");
    // The builder's BAM marks every sector used: nothing goes in, nothing changes.
    const edit::TAddResult added =
        editor.Add("NEW", edit::TFileKind::kPrg, testing::Pattern(300, 1));
    EXPECT_FALSE(added.added);
    EXPECT_EQ(added.needed, 2u);
    EXPECT_EQ(added.free, 0u);
    EXPECT_EQ(editor.Bytes(), h.image.Bytes());
  } catch (const edit::TRefusal& e) {
    EXPECT_EQ(e.what(), expected->second);
  }
}

// The check of the disk on each image: it never throws, ends, and finds the fault the
// editor refuses the image for, in the same words; an image of no standard size is not
// walked at all.
TEST_P(HostileImageTest, CheckFindsTheFaultTheEditorRefusesFor) {
  const THostile h = GetParam().make();
  const std::string& refusal = kEditorRefusals.at(GetParam().what);
  const edit::TDiskCheck check = edit::CheckDisk(h.image.Bytes(), cbm::kD64);
  std::vector<std::string> findings;
  for (const TReason& finding : check.findings) findings.push_back(EnglishText(finding));
  EXPECT_FALSE(check.agrees());
  if (refusal.rfind("The image is ", 0) == 0) {
    EXPECT_FALSE(check.complete);
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_EQ(findings[0].substr(0, 30), refusal.substr(0, 30));
    return;
  }
  EXPECT_TRUE(check.complete);
  if (!refusal.empty()) {
    EXPECT_NE(std::find(findings.begin(), findings.end(), refusal), findings.end())
        << edit::CheckReportText(check, GetParam().what);
  }
}

}  // namespace
}  // namespace tolvan::hostile
