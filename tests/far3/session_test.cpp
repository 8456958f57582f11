// The whole call sequence of FAR 3 on the linked front end: loading, analyse and open,
// panel info, listings and refreshes with UserData kept by the host, close.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "change_fixtures.h"
#include "configure_dialog.h"
#include "d64_builder.h"
#include "far3_host.h"
#include "file_layer.h"
#include "file_time.h"
#include "item_identity.h"
#include "linked_exports.h"
#include "listing.h"
#include "panel_registry.h"
#include "startup_info.h"
#include "ufar3.h"
#include "version.h"

namespace tolvan::far3 {
namespace {

using testing::Text;
using testing::THostItem;
using testing::TRefresh;
using testing::TText;
using tolvan::testing::Padded;
using tolvan::testing::Pattern;
using tolvan::testing::TImageBuilder;
using tolvan::testing::TScratchDir;

class SessionTest : public ::testing::Test {
 protected:
  SessionTest() {
    image_.AddFile(Padded("GAME"), Pattern(600, 1));
    image_.AddFile(Padded("NOTES"), Pattern(10, 2), 0x81);
    image_.AddFile(Padded("\xC1\xD3 LOCKED"), Pattern(300, 3), 0xC2);
    image_.AddEntry(Padded("SPLAT"), {0, 0}, 0x02, 3);
    path_ = dir_.File("disk.d64");
    image_.WriteTo(path_);
  }

  testing::TFar3Host host_{testing::LinkedExports()};
  TScratchDir dir_;
  TImageBuilder image_{35, "MY \xD3 DISK", "2A"};
  std::string path_;
};

TEST_F(SessionTest, GlobalInfoNamesThePluginAndItsVersions) {
  GlobalInfo info{};
  info.StructSize = sizeof info;
  host_.exports().get_global_info(&info);
  EXPECT_EQ(info.StructSize, sizeof(GlobalInfo));
  EXPECT_EQ(std::memcmp(&info.Guid, &kPluginGuid, sizeof(TGuid)), 0);
  const TGuid zero{};
  EXPECT_NE(std::memcmp(&info.Guid, &zero, sizeof(TGuid)), 0);
  EXPECT_EQ(testing::TextAt(info.Title), Text("tolvan"));
  const TText description = testing::TextAt(info.Description);
  EXPECT_FALSE(description.empty());
  EXPECT_EQ(description.find(TChar('\n')), TText::npos) << "one line";
  EXPECT_FALSE(testing::TextAt(info.Author).empty());
  EXPECT_EQ(info.Version.Major, TOLVAN_VERSION_MAJOR);
  EXPECT_EQ(info.Version.Minor, TOLVAN_VERSION_MINOR);
  EXPECT_EQ(info.Version.Revision, TOLVAN_VERSION_PATCH);
  EXPECT_EQ(info.Version.Stage, VS_RELEASE);
  // No newer than the records need: the host checks Major, Minor, then Build.
  EXPECT_EQ(info.MinFarVersion.Major, 3u);
  EXPECT_EQ(info.MinFarVersion.Minor, 0u);
  EXPECT_EQ(info.MinFarVersion.Revision, 0u);
  EXPECT_EQ(info.MinFarVersion.Build, 3596u);
  EXPECT_EQ(info.Instance, nullptr);
}

std::intptr_t TOLVAN_FAR3_WINAPI FakeMessage(const TGuid*, const TGuid*, std::uint64_t,
                                             const TChar*, const TChar* const*, std::size_t,
                                             std::intptr_t) {
  return 7;
}

// The standard functions' slots after StructSize, each one pointer wide.
constexpr std::size_t kFunctionSlots =
    (sizeof(FarStandardFunctions) - sizeof(std::size_t)) / sizeof(void*);
void** SlotsOf(const FarStandardFunctions* functions) {
  return reinterpret_cast<void**>(
      const_cast<std::uint8_t*>(reinterpret_cast<const std::uint8_t*>(functions)) +
      sizeof(std::size_t));
}

// The host's records live only during the call; the copy keeps what the host gave up to
// the smaller of the two sizes, and its own copy of the standard functions.
TEST_F(SessionTest, StartupInfoIsCopiedUpToTheSmallerSize) {
  int marker = 0;
  struct TCase {
    std::size_t startup_size;
    std::size_t functions_size;
  };
  for (const TCase c : {TCase{sizeof(PluginStartupInfo), sizeof(FarStandardFunctions)},
                        TCase{sizeof(PluginStartupInfo) + 64, sizeof(FarStandardFunctions) + 64},
                        TCase{offsetof(PluginStartupInfo, FSF), sizeof(FarStandardFunctions)},
                        TCase{sizeof(PluginStartupInfo), sizeof(void*) * 3}}) {
    SCOPED_TRACE(c.startup_size);
    {
      // A bigger record from a newer host: the bytes past ours are never read.
      std::vector<std::uint8_t> functions_bytes(sizeof(FarStandardFunctions) + 64, 0xEE);
      auto* functions = reinterpret_cast<FarStandardFunctions*>(functions_bytes.data());
      functions->StructSize = c.functions_size;
      for (std::size_t i = 0; i < kFunctionSlots; ++i) SlotsOf(functions)[i] = &marker;
      std::vector<std::uint8_t> startup_bytes(sizeof(PluginStartupInfo) + 64, 0xEE);
      auto* startup = reinterpret_cast<PluginStartupInfo*>(startup_bytes.data());
      std::memset(startup, 0, sizeof *startup);
      startup->StructSize = c.startup_size;
      startup->Message = &FakeMessage;
      startup->FSF = functions;
      startup->FreeScreen = &marker;
      host_.exports().set_startup_info(startup);
      std::fill(startup_bytes.begin(), startup_bytes.end(), 0xDD);
      std::fill(functions_bytes.begin(), functions_bytes.end(), 0xDD);
    }
    const PluginStartupInfo kept = StartupInfo();
    EXPECT_EQ(kept.StructSize, c.startup_size);
    EXPECT_EQ(kept.Message, &FakeMessage);
    EXPECT_EQ(kept.Message(nullptr, nullptr, 0, nullptr, nullptr, 0, 0), 7);
    const bool has_all = c.startup_size >= sizeof(PluginStartupInfo);
    EXPECT_EQ(kept.FreeScreen, has_all ? &marker : nullptr);
    if (c.startup_size <= offsetof(PluginStartupInfo, FSF)) {
      EXPECT_EQ(kept.FSF, nullptr);
      continue;
    }
    ASSERT_NE(kept.FSF, nullptr);
    EXPECT_EQ(kept.FSF->StructSize, c.functions_size);
    const std::size_t copied =
        (std::min(c.functions_size, sizeof(FarStandardFunctions)) - sizeof(std::size_t)) /
        sizeof(void*);
    for (std::size_t i = 0; i < kFunctionSlots; ++i) {
      EXPECT_EQ(SlotsOf(kept.FSF)[i], i < copied ? &marker : nullptr) << i;
    }
  }
  host_.exports().set_startup_info(nullptr);  // ignored
  EXPECT_EQ(StartupInfo().Message, &FakeMessage);
}

TEST_F(SessionTest, PluginInfoOffersTheBlankDiskTheViewsTheDisksVerbsAndTheConfiguration) {
  PluginInfo info{};
  info.StructSize = sizeof info;
  host_.exports().get_plugin_info(&info);
  EXPECT_EQ(info.StructSize, sizeof(PluginInfo));
  EXPECT_EQ(info.Flags, PF_NONE);
  ASSERT_EQ(info.PluginMenu.Count, 6u);
  std::vector<std::string> entries;
  for (std::size_t i = 0; i < info.PluginMenu.Count; ++i) {
    entries.push_back(testing::Utf8(testing::TextAt(info.PluginMenu.Strings[i])));
  }
  EXPECT_EQ(entries,
            (std::vector<std::string>{"Create a disk image", "View as BASIC listing",
                                      "View as PETSCII text", "Directory as the C64 lists it",
                                       "Disk name and ID", "Check the disk"}));
  EXPECT_EQ(info.DiskMenu.Count, 0u);
  ASSERT_EQ(info.PluginConfig.Count, 1u);
  EXPECT_EQ(std::memcmp(info.PluginConfig.Guids, &kConfigureMenuGuid, sizeof(TGuid)), 0);
  EXPECT_EQ(testing::Utf8(testing::TextAt(info.PluginConfig.Strings[0])), "tolvan");
  EXPECT_EQ(info.CommandPrefix, nullptr);
  host_.exports().get_plugin_info(nullptr);
}

struct TAnalyseCase {
  const char* name;
  bool accepted;
};

TEST_F(SessionTest, AnalyseAcceptsTheImageExtensionsInAnyCase) {
  const TAnalyseCase cases[] = {{"/x/disk.d64", true},
                                {"C:\\x\\DISK.D64", true},
                                {"a.D64", true},
                                {"a.d64", true},
                                {"\xD0\xB4\xD0\xB8\xD1\x81\xD0\xBA.d64", true},
                                {".d64", true},
                                {"disk.d64.txt", false},
                                {"disk.d6", false},
                                {"disk.d64 ", false},
                                {"disk_d64", false},
                                {"d64", false},
                                {"", false},
                                {"disk.d71", true},
                                {"DISK.D71", true},
                                {"disk.D81", true},
                                {"tape.t64", true},
                                {"TAPE.T64", true},
                                {"disk.d8", false},
                                {"disk.d81.zip", false},
                                {"tape_t64", false},
                                {"disk.g64", false},
                                {"disk.d64\\x.prg", false}};
  const std::size_t live = LiveAnalysed();
  for (const TAnalyseCase& c : cases) {
    SCOPED_TRACE(c.name);
    HANDLE analysed = host_.Analyse(Text(c.name));
    EXPECT_EQ(analysed != nullptr, c.accepted);
    if (analysed == nullptr) continue;
    CloseAnalyseInfo close{sizeof(CloseAnalyseInfo), analysed, nullptr};
    host_.exports().close_analyse(&close);
  }
  EXPECT_EQ(LiveAnalysed(), live) << "CloseAnalyseW frees each handle";

  AnalyseInfo no_name{};
  no_name.StructSize = sizeof no_name;
  EXPECT_EQ(host_.exports().analyse(&no_name), nullptr);
  EXPECT_EQ(host_.exports().analyse(nullptr), nullptr);
  const TText name = Text("disk.d64");
  AnalyseInfo too_small{};
  too_small.StructSize = sizeof(AnalyseInfo) - 1;
  too_small.FileName = name.c_str();
  EXPECT_EQ(host_.exports().analyse(&too_small), nullptr);
  EXPECT_EQ(LiveAnalysed(), live);
}

// The host never closes an analyse handle it passed to OpenW, whatever OpenW does.
TEST_F(SessionTest, OpenTakesTheAnalyseHandleOnEveryPath) {
  const std::size_t live = LiveAnalysed();
  const TText path = Text(path_);
  HANDLE analysed = host_.Analyse(path);
  ASSERT_NE(analysed, nullptr);
  EXPECT_EQ(LiveAnalysed(), live + 1);
  HANDLE panel = host_.OpenAnalysed(path, analysed);
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(LiveAnalysed(), live);
  // The same handle again is no longer live: nothing opens.
  EXPECT_EQ(host_.OpenAnalysed(path, analysed), nullptr);
  // An image that cannot be read still opens (its listing fails later), and takes the handle.
  const TText missing = Text(dir_.File("missing.d64"));
  HANDLE missing_panel = host_.OpenAnalysed(missing, host_.Analyse(missing));
  EXPECT_NE(missing_panel, nullptr);
  EXPECT_EQ(LiveAnalysed(), live);
  EXPECT_EQ(host_.Refresh(missing_panel).result, 0);
  // Handles this library never gave, and records that are not an analyse request.
  EXPECT_EQ(host_.OpenAnalysed(path, reinterpret_cast<HANDLE>(std::uintptr_t{0x7777})), nullptr);
  EXPECT_EQ(host_.OpenAnalysed(path, nullptr), nullptr);
  OpenInfo from_menu{};
  from_menu.StructSize = sizeof from_menu;
  from_menu.OpenFrom = OPEN_PLUGINSMENU;
  EXPECT_EQ(host_.exports().open(&from_menu), nullptr);
  EXPECT_EQ(host_.exports().open(nullptr), nullptr);
  OpenInfo no_data = from_menu;
  no_data.OpenFrom = OPEN_ANALYSE;
  EXPECT_EQ(host_.exports().open(&no_data), nullptr);
  host_.Close(panel);
  host_.Close(missing_panel);
}

TEST_F(SessionTest, PanelHandlesAreNeverTheHostsSpecialValues) {
  const std::size_t live = LivePanels();
  std::vector<HANDLE> panels;
  for (int i = 0; i < 50; ++i) {
    HANDLE panel = host_.OpenFile(path_);
    ASSERT_NE(panel, nullptr);
    EXPECT_NE(panel, reinterpret_cast<HANDLE>(std::intptr_t{-1}));
    EXPECT_NE(panel, reinterpret_cast<HANDLE>(std::intptr_t{-2}));
    for (HANDLE other : panels) ASSERT_NE(panel, other);
    panels.push_back(panel);
  }
  EXPECT_EQ(LivePanels(), live + 50);
  for (HANDLE panel : panels) host_.Close(panel);
  EXPECT_EQ(LivePanels(), live);
  // A closed handle is dead for good.
  EXPECT_EQ(host_.Refresh(panels[0]).result, 0);
  EXPECT_TRUE(host_.Title(panels[0]).empty());
}

TEST_F(SessionTest, PanelInfoDescribesTheImage) {
  HANDLE panel = host_.OpenFile(path_);
  ASSERT_NE(panel, nullptr);
  const OpenPanelInfo info = host_.PanelInfo(panel);
  EXPECT_EQ(info.StructSize, sizeof(OpenPanelInfo));
  EXPECT_EQ(info.hPanel, panel);
  // The builder's BAM is all zeros: a full disk, whose free size is known to be none.
  EXPECT_EQ(info.Flags, OPIF_ADDDOTS | OPIF_SHOWPRESERVECASE | OPIF_USEFREESIZE);
  EXPECT_EQ(testing::TextAt(info.HostFile), Text(path_));
  ASSERT_NE(info.CurDir, nullptr);
  EXPECT_EQ(testing::TextAt(info.CurDir), TText());
  EXPECT_EQ(testing::TextAt(info.PanelTitle), Text("MY \xE2\x99\xA5 DISK [2A]"));
  // The modes that show type and blocks.
  ASSERT_GE(info.PanelModesNumber, 6u);
  ASSERT_NE(info.PanelModesArray, nullptr);
  for (std::size_t mode : {3u, 5u}) {
    const TText columns = testing::TextAt(info.PanelModesArray[mode].ColumnTypes);
    EXPECT_NE(columns.find(Text("C0,C1")), TText::npos) << mode;
    EXPECT_EQ(info.PanelModesArray[mode].Flags & PMFLAGS_CASECONVERSION, 0u);
  }
  EXPECT_EQ(info.FreeSize, 0u);
  EXPECT_EQ(info.InfoLinesNumber, 8u);  // info_test.cpp has what they say
  host_.Close(panel);
}

// The host keeps the pointers of its last call; an earlier title stays readable too.
TEST_F(SessionTest, TitleStaysWhereItWasWhileItHoldsAndAfterItChanges) {
  HANDLE panel = host_.OpenFile(path_);
  const TChar* first = host_.PanelInfo(panel).PanelTitle;
  const TChar* again = host_.PanelInfo(panel).PanelTitle;
  EXPECT_EQ(first, again) << "an unchanged title keeps its storage";
  TImageBuilder(35, "RENAMED", "9Z").WriteTo(path_);
  const TChar* changed = host_.PanelInfo(panel).PanelTitle;
  EXPECT_EQ(testing::TextAt(changed), Text("RENAMED [9Z]"));
  EXPECT_EQ(testing::TextAt(first), Text("MY \xE2\x99\xA5 DISK [2A]"));
  // An image that cannot be read gives no title, and nothing that was handed out goes.
  tolvan::testing::WriteHostFile(path_, {1, 2, 3});
  EXPECT_EQ(testing::TextAt(host_.PanelInfo(panel).PanelTitle), TText());
  EXPECT_EQ(testing::TextAt(changed), Text("RENAMED [9Z]"));
  EXPECT_EQ(host_.Refresh(panel).result, 0);
  host_.Close(panel);
}

// Every item is dated by the image file, the disk having no dates of its own; the blocks
// stand right-aligned in their column, as the sizes do.
TEST_F(SessionTest, ListingShowsNamesSizesTypesBlocksAndTheImagesDate) {
  HANDLE panel = host_.OpenFile(path_);
  ASSERT_TRUE(tolvan::testing::SetModificationTime(path_, tolvan::testing::kKnownFileTime));
  const TRefresh refresh = host_.Refresh(panel);
  ASSERT_EQ(refresh.result, 1);
  struct TExpected {
    const char* name;
    std::uint64_t size;
    const char* description;
    const char* type;
    const char* blocks;
  };
  const TExpected expected[] = {
      {"GAME", 600, "PRG     3 blocks", "PRG", "     3"},
      {"NOTES", 10, "SEQ     1 block", "SEQ", "     1"},
      {"\xE2\x99\xA0\xE2\x99\xA5 LOCKED", 300, "PRG<    2 blocks", "PRG<", "     2"},
      {"SPLAT", 0, "*PRG    3 blocks", "*PRG", "     3"},
  };
  ASSERT_EQ(refresh.items.size(), std::size(expected));  // no "..": the host adds it
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    const THostItem& item = refresh.items[i];
    SCOPED_TRACE(expected[i].name);
    EXPECT_EQ(item.name, Text(expected[i].name));
    EXPECT_EQ(item.size, expected[i].size);
    EXPECT_EQ(item.description, Text(expected[i].description));
    EXPECT_EQ(item.columns, (std::vector<TText>{Text(expected[i].type), Text(expected[i].blocks)}));
    EXPECT_EQ(item.attributes, kAttributeArchive);
    for (std::uint64_t time : item.times) EXPECT_EQ(time, tolvan::testing::kKnownFileTime);
    EXPECT_EQ(item.flags, 0u);
    EXPECT_EQ(item.user_data.FreeData, nullptr) << "nothing for the host to free";
    const std::optional<TItemIdentity> identity = DecodeIdentity(item.user_data.Data);
    ASSERT_TRUE(identity.has_value());
    EXPECT_EQ(identity->index, static_cast<std::int32_t>(i));
  }
  EXPECT_EQ(DecodeIdentity(refresh.items[0].user_data.Data)->start, MakeTrackSector(1, 0));
  host_.Close(panel);
}

// Two images of the same size: the first listed, the second written over it by another
// program; a second in the host's time units.
struct TRewrite {
  tolvan::testing::TBytes first = testing::Disk({{"GAME", Pattern(600, 1)}});
  tolvan::testing::TBytes second = testing::Disk({{"OTHER", Pattern(600, 4)}});
  static constexpr std::uint64_t kSecond = 10000000;
};

// A panel lists from the reading it kept while the image file keeps its stamp, and reads
// again once another program rewrote the file at the same size, or the plugin changed it.
TEST_F(SessionTest, ARedrawReadsTheImageAgainOnceItWasRewritten) {
  using tolvan::testing::kKnownFileTime;
  using tolvan::testing::SetModificationTime;
  const auto [first, second] = TRewrite{};
  constexpr std::uint64_t kSecond = TRewrite::kSecond;
  struct TCase {
    const char* what;
    bool old_image;  // dated long ago, or written just now
    // After the first listing: the image rewritten, and the time it is given then (0: the
    // time the image had when it was listed).
    std::uint64_t time_after;
    bool put;  // the plugin puts a file in rather than another program rewriting it
  };
  const TCase cases[] = {
      {"same size, a new time", true, kKnownFileTime + kSecond, false},
      {"same size and time, listed within two seconds of its last change", false, 0, false},
      {"the plugin's own put, the time set back", true, 0, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    tolvan::testing::WriteHostFile(path_, first);
    if (c.old_image) {
      ASSERT_TRUE(SetModificationTime(path_, kKnownFileTime));
    }
    const std::uint64_t listed_time = *TFile::OpenForReading(path_).ModificationTime();
    HANDLE panel = host_.OpenFile(path_);
    ASSERT_EQ(host_.Refresh(panel).items.size(), 1u);
    if (c.old_image) {
      // Unchanged: the panel's reading serves the next redraw, with no read of the file.
      const std::uint64_t reads = ReadCallCount();
      EXPECT_EQ(host_.Refresh(panel).items.size(), 1u);
      EXPECT_FALSE(testing::TextAt(host_.PanelInfo(panel).PanelTitle).empty());
      EXPECT_EQ(ReadCallCount(), reads);
    }
    if (c.put) {
      tolvan::testing::WriteHostFile(dir_.File("NEW.prg"), Pattern(30, 5));
      ASSERT_EQ(host_.PutFiles(panel, dir_.path(), {"NEW.prg"}, 0, OPM_SILENT), 1);
    } else {
      tolvan::testing::WriteHostFile(path_, second);
    }
    ASSERT_TRUE(SetModificationTime(path_, c.time_after != 0 ? c.time_after : listed_time));
    const TRefresh after = host_.Refresh(panel);
    std::vector<TText> names;
    for (const THostItem& item : after.items) names.push_back(item.name);
    EXPECT_EQ(names, c.put ? (std::vector<TText>{Text("GAME"), Text("NEW")})
                           : std::vector<TText>{Text("OTHER")});
    host_.Close(panel);
  }
}

// A put takes the image from the panel's reading only while the file keeps the stamp it
// was read with, settled: else it reads the file again. A rewrite that keeps even the
// stamp is caught by the save's compare with the file, which then writes nothing.
TEST_F(SessionTest, APutAfterAnotherProgramRewroteTheImageChangesTheNewBytes) {
  const auto [first, second] = TRewrite{};
  struct TCase {
    const char* what;
    bool old_image;       // dated long ago, or written just now
    std::uint64_t later;  // the rewrite's time after the listed one
    bool written;         // whether the put goes onto the rewritten image
  };
  const TCase cases[] = {
      {"same size, a new time", true, TRewrite::kSecond, true},
      {"same size and time, listed within two seconds of its last change", false, 0, true},
      {"same size and time, the time set back", true, 0, false},
  };
  tolvan::testing::WriteHostFile(dir_.File("NEW.prg"), Pattern(30, 5));
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    tolvan::testing::WriteHostFile(path_, first);
    if (c.old_image) {
      ASSERT_TRUE(tolvan::testing::SetModificationTime(path_, tolvan::testing::kKnownFileTime));
    }
    const std::uint64_t listed_time = *TFile::OpenForReading(path_).ModificationTime();
    HANDLE panel = host_.OpenFile(path_);
    ASSERT_EQ(host_.Refresh(panel).items.size(), 1u);
    tolvan::testing::WriteHostFile(path_, second);
    ASSERT_TRUE(tolvan::testing::SetModificationTime(path_, listed_time + c.later));
    EXPECT_EQ(host_.PutFiles(panel, dir_.path(), {"NEW.prg"}, 0, OPM_SILENT), c.written ? 1 : 0);
    if (c.written) {
      std::vector<TText> names;
      for (const THostItem& item : host_.Refresh(panel).items) names.push_back(item.name);
      EXPECT_EQ(names, (std::vector<TText>{Text("OTHER"), Text("NEW")}));
    } else {
      EXPECT_EQ(tolvan::testing::ReadHostFile(path_), second);
    }
    host_.Close(panel);
  }
}

// A copy takes the panel's reading too, and so only while the file keeps its stamp.
TEST_F(SessionTest, ACopyAfterAnotherProgramRewroteTheImageCopiesTheNewBytes) {
  using tolvan::testing::kKnownFileTime;
  tolvan::testing::WriteHostFile(path_, testing::Disk({{"GAME", Pattern(600, 1)}}));
  ASSERT_TRUE(tolvan::testing::SetModificationTime(path_, kKnownFileTime));
  HANDLE panel = host_.OpenFile(path_);
  std::vector<THostItem> items = host_.Refresh(panel).items;
  ASSERT_EQ(items.size(), 1u);
  TScratchDir out;
  ASSERT_EQ(host_.GetFiles(panel, items, out.path()), 1);
  // The same entry, at the same place, with other bytes; the time a second on.
  tolvan::testing::WriteHostFile(path_, testing::Disk({{"GAME", Pattern(600, 2)}}));
  ASSERT_TRUE(tolvan::testing::SetModificationTime(path_, kKnownFileTime + 10000000));
  std::filesystem::remove(out.File("GAME.prg"));
  ASSERT_EQ(host_.GetFiles(panel, items, out.path()), 1);
  EXPECT_EQ(tolvan::testing::ReadHostFile(out.File("GAME.prg")), Pattern(600, 2));
  host_.Close(panel);
}

TEST_F(SessionTest, EmptyDiskListsNothingAndSucceeds) {
  TImageBuilder(35, "EMPTY", "00").WriteTo(path_);
  HANDLE panel = host_.OpenFile(path_);
  const TRefresh refresh = host_.Refresh(panel);
  EXPECT_EQ(refresh.result, 1);
  EXPECT_TRUE(refresh.items.empty());
  host_.Close(panel);
}

// Every array handed out is freed by FreeFindDataW with its pointer, and by nothing else.
TEST_F(SessionTest, FreeFindDataFreesExactlyTheArrayItIsGiven) {
  HANDLE panel = host_.OpenFile(path_);
  const std::size_t live = LiveListings();
  GetFindDataInfo a{};
  a.StructSize = sizeof a;
  a.hPanel = panel;
  GetFindDataInfo b = a;
  ASSERT_EQ(host_.exports().get_find_data(&a), 1);
  ASSERT_EQ(host_.exports().get_find_data(&b), 1);
  EXPECT_NE(a.PanelItem, b.PanelItem);
  EXPECT_EQ(LiveListings(), live + 2);
  // A pointer not handed out, or a null one, frees nothing.
  PluginPanelItem stranger{};
  FreeFindDataInfo free_info{sizeof(FreeFindDataInfo), panel, &stranger, 1, nullptr};
  host_.exports().free_find_data(&free_info);
  free_info.PanelItem = nullptr;
  host_.exports().free_find_data(&free_info);
  host_.exports().free_find_data(nullptr);
  EXPECT_EQ(LiveListings(), live + 2);
  // Closing the panel leaves arrays the host still holds (a search keeps its own).
  host_.Close(panel);
  EXPECT_EQ(testing::TextAt(b.PanelItem[0].FileName), Text("GAME"));
  free_info.PanelItem = a.PanelItem;
  free_info.ItemsNumber = a.ItemsNumber;
  host_.exports().free_find_data(&free_info);
  EXPECT_EQ(LiveListings(), live + 1);
  free_info.PanelItem = b.PanelItem;
  host_.exports().free_find_data(&free_info);
  host_.exports().free_find_data(&free_info);  // twice: the second time frees nothing
  EXPECT_EQ(LiveListings(), live);
}

// FAR's sequence: the host copies each refresh's items, frees the plugin's array, and
// later hands its copies, UserData and all, to GetFilesW; the plugin's arrays are gone.
TEST_F(SessionTest, RefreshesKeepUserDataWithTheHostAndCopiesWorkFromIt) {
  const std::size_t live = LiveListings();
  HANDLE panel = host_.OpenFile(path_);
  ASSERT_NE(panel, nullptr);
  host_.PanelInfo(panel);
  TRefresh first = host_.Refresh(panel);
  for (int round = 0; round < 5; ++round) {
    host_.PanelInfo(panel);
    TRefresh again = host_.Refresh(panel);
    ASSERT_EQ(again.items.size(), first.items.size());
    for (std::size_t i = 0; i < first.items.size(); ++i) {
      EXPECT_EQ(again.items[i].user_data.Data, first.items[i].user_data.Data);
    }
  }
  EXPECT_EQ(LiveListings(), live);
  TScratchDir out;
  std::vector<THostItem> selected = testing::Named(first.items, {"GAME", "NOTES"});
  EXPECT_EQ(host_.GetFiles(panel, selected, out.path()), 1);
  EXPECT_EQ(tolvan::testing::ReadHostFile(out.File("GAME.prg")), Pattern(600, 1));
  EXPECT_EQ(tolvan::testing::ReadHostFile(out.File("NOTES.seq")), Pattern(10, 2));
  host_.Close(panel);
}

TEST_F(SessionTest, CallsOnHandlesNotLiveFailQuietly) {
  const HANDLE stranger = reinterpret_cast<HANDLE>(std::uintptr_t{0x7777});
  EXPECT_EQ(host_.Refresh(stranger).result, 0);
  const OpenPanelInfo info = host_.PanelInfo(stranger);
  EXPECT_EQ(testing::TextAt(info.PanelTitle), TText());
  EXPECT_EQ(info.HostFile, nullptr);
  std::vector<THostItem> none;
  TScratchDir out;
  EXPECT_EQ(host_.GetFiles(stranger, none, out.path()), 0);
  host_.Close(stranger);
  host_.Close(nullptr);
  host_.exports().close_panel(nullptr);
  host_.exports().get_open_panel_info(nullptr);
  EXPECT_EQ(host_.exports().get_find_data(nullptr), 0);
  EXPECT_EQ(host_.exports().get_files(nullptr), 0);
  host_.exports().close_analyse(nullptr);
  CloseAnalyseInfo close{sizeof(CloseAnalyseInfo), stranger, nullptr};
  host_.exports().close_analyse(&close);
}

}  // namespace
}  // namespace tolvan::far3
