// The configuration: read from the host's settings when the plugin starts, changed in its
// dialog and kept there, and what each choice changes in the panel and its changes.
#include "configuration.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "change_fixtures.h"
#include "configure_dialog.h"
#include "d64_builder.h"
#include "dialog_host.h"
#include "disk_builder.h"
#include "far3_host.h"
#include "help_topics.h"
#include "image_editor.h"
#include "linked_exports.h"
#include "settings_host.h"
#include "startup_info.h"
#include "uaccess.h"
#include "ufar3.h"

namespace tolvan::far3 {
namespace {

namespace fs = std::filesystem;
using testing::Disk;
using testing::TDialogScript;
using testing::THostItem;
using TValues = std::map<std::string, std::uint64_t>;
using TNames = std::vector<std::string>;
using tolvan::testing::Padded;
using tolvan::testing::Pattern;
using tolvan::testing::TBytes;
using tolvan::testing::TDiskBuilder;
using tolvan::testing::TScratchDir;
using tolvan::testing::WriteHostFile;

const std::string kByType = "By &type: NAME.prg, NAME.seq, NAME.usr ...";
const std::string kPrg = "Always .&prg, as the FAR 1.x plugin";
const std::string kPc64 = "PC&64 files: NAME.p00, NAME.s00 ... for emulators";
const std::string kUpper = "&Upper case and graphics";
const std::string kLower = "&Lower and upper case (after Shift+Commodore)";
const std::string kAsk = "&Ask before deleting";
const std::string kF3 = "F&3 shows a BASIC program as its listing, SEQ as text";

// The columns a text takes: '&' marks a key; UTF-8 continuation bytes take none.
std::intptr_t Columns(const std::string& text) {
  std::intptr_t columns = 0;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    columns += byte != '&' && (byte & 0xC0) != 0x80 ? 1 : 0;
  }
  return columns;
}

// Every item inside the frame (the first item), the frame inside the dialog: nothing drawn on
// the frame or past it.
void ExpectInsideTheFrame(const testing::TShownDialog& shown) {
  ASSERT_FALSE(shown.items.empty());
  const testing::TShownItem& frame = shown.items[0];
  EXPECT_EQ(frame.type, DI_DOUBLEBOX);
  EXPECT_LT(frame.x2, shown.width);
  EXPECT_LT(frame.y2, shown.height);
  for (std::size_t i = 1; i < shown.items.size(); ++i) {
    const testing::TShownItem& item = shown.items[i];
    SCOPED_TRACE(item.text);
    EXPECT_GT(item.y1, frame.y1);
    EXPECT_LT(item.y1, frame.y2);
    // Buttons are centred by the host; the others start at x1, a mark of 4 before the text.
    if (item.type == DI_BUTTON || item.x1 < 0) continue;
    const std::intptr_t marks = item.type == DI_TEXT ? 0 : 4;
    EXPECT_LT(item.x1 + marks + Columns(item.text) - 1, frame.x2);
  }
}

std::intptr_t Configure(const TGuid& guid) {
  ConfigureInfo info{sizeof info, &guid, nullptr};
  return ConfigureW(&info);
}

class Far3ConfigurationTest : public ::testing::Test {
 protected:
  testing::TScriptedDialogs dialogs_{testing::LinkedExports()};
  testing::THostSettings settings_{testing::LinkedExports()};
};

// What the plugin starts with: each value stored, and the default for one missing or out
// of its range.
TEST_F(Far3ConfigurationTest, ReadFromTheSettingsAtStart) {
  struct TCase {
    const char* what;
    TValues stored;
    TConfiguration expected;
  };
  const TCase cases[] = {
      {"nothing stored", {}, {}},
      {"each value",
       {{"HostNames", 2}, {"CharacterSet", 1}, {"AskBeforeDeleting", 0}, {"F3ShowsViews", 1}},
       {THostNames::kPc64, TCharacterSet::kLowerUpper, false, true}},
      {"always .prg", {{"HostNames", 1}}, {THostNames::kPrg, TCharacterSet::kUpperGraphics, true}},
      {"out of range",
       {{"HostNames", 3}, {"CharacterSet", 2}, {"AskBeforeDeleting", 2}, {"F3ShowsViews", 2}},
       {}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    settings_.values() = c.stored;
    settings_.Restart();
    EXPECT_EQ(CurrentConfiguration(), c.expected);
    EXPECT_EQ(settings_.open_handles(), 0);
  }
}

// The dialog shows the configuration in force; OK keeps what was chosen in the settings,
// which a restart reads again; Esc, Cancel and OK with nothing changed keep nothing. The
// configuration menu's line and Alt+Shift+F9 in the panel (an all-zero Guid) open the same.
TEST_F(Far3ConfigurationTest, TheDialogKeepsWhatWasChosen) {
  struct TCase {
    const char* what;
    TGuid guid;
    TDialogScript script;
    std::intptr_t result;
    TValues stored;
  };
  const TValues before = {{"CharacterSet", 1}};
  const TCase cases[] = {
      {"OK",
       kConfigureMenuGuid,
       {{kPc64, kUpper, kAsk, kF3}, "OK"},
       1,
       {{"HostNames", 2}, {"CharacterSet", 0}, {"AskBeforeDeleting", 0}, {"F3ShowsViews", 1}}},
      {"from the panel",
       TGuid{},
       {{kPrg}, "OK"},
       1,
       {{"HostNames", 1}, {"CharacterSet", 1}, {"AskBeforeDeleting", 1}, {"F3ShowsViews", 0}}},
      {"Cancel", kConfigureMenuGuid, {{kPc64}, "&Cancel"}, 0, before},
      {"Esc", kConfigureMenuGuid, {{kPc64}, ""}, 0, before},
      {"OK unchanged", kConfigureMenuGuid, {{kLower}, "OK"}, 0, before},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    settings_.values() = before;
    settings_.Restart();
    settings_.Script(c.script);
    EXPECT_EQ(Configure(c.guid), c.result);
    ASSERT_FALSE(settings_.dialogs().empty());
    const testing::TShownDialog& shown = settings_.dialogs().back();
    EXPECT_TRUE(testing::SameGuid(shown.plugin_id, kPluginGuid));
    EXPECT_TRUE(testing::SameGuid(shown.id, kConfigureDialogId));
    EXPECT_EQ(shown.help_topic, "Config");
    ExpectInsideTheFrame(shown);
    TNames checked;
    for (const testing::TShownItem& item : shown.items) {
      if (item.checked) checked.push_back(item.text);
    }
    EXPECT_EQ(checked, (TNames{kByType, kLower, kAsk}));
    EXPECT_EQ(settings_.values(), c.stored);
    const TConfiguration now = CurrentConfiguration();
    settings_.Restart();
    EXPECT_EQ(CurrentConfiguration(), now);
    EXPECT_EQ(settings_.open_handles(), 0);
  }
}

// A host without settings: the dialog's choice holds until the plugin starts again.
TEST(Far3ConfigurationNoSettingsTest, ADialogWithoutSettingsKeepsTheChoiceInMemory) {
  testing::THostSettings settings(testing::LinkedExports());
  settings.Script({{kLower}, "OK"});
  PluginStartupInfo startup = StartupInfo();
  FarStandardFunctions functions = StandardFunctions();
  startup.FSF = &functions;
  startup.SettingsControl = nullptr;
  testing::LinkedExports().set_startup_info(&startup);
  EXPECT_EQ(Configure(kConfigureMenuGuid), 1);
  EXPECT_EQ(CurrentConfiguration().character_set, TCharacterSet::kLowerUpper);
  EXPECT_TRUE(settings.values().empty());
}

class Far3ConfiguredPanelTest : public Far3ConfigurationTest {
 protected:
  Far3ConfiguredPanelTest() {
    path_ = dir_.File("disk.d64");
    fs::create_directory(dir_.File("src"));
  }
  ~Far3ConfiguredPanelTest() override {
    if (panel_ != nullptr) host_.Close(panel_);
  }
  void Configured(TValues values) {
    settings_.values() = std::move(values);
    settings_.Restart();
  }
  void Open(const TBytes& image) {
    WriteHostFile(path_, image);
    panel_ = host_.OpenFile(path_);
    ASSERT_NE(panel_, nullptr);
  }
  TNames Listed() const {
    TNames names;
    for (const THostItem& item : host_.Refresh(panel_).items) {
      names.push_back(testing::Utf8(item.name));
    }
    return names;
  }
  // The disk's names as their bytes.
  TNames OnDisk() const {
    TD64 image(path_);
    TNames names;
    for (std::int32_t i = 0; i < image.Count(); ++i) names.push_back(image.GetItem(i).Name);
    return names;
  }

  testing::TFar3Host host_{testing::LinkedExports()};
  TScratchDir dir_;
  std::string path_;
  HANDLE panel_ = nullptr;
};

// The character set shows the names, and a put maps a host name back through it.
TEST_F(Far3ConfiguredPanelTest, TheCharacterSetShowsAndPutsNames) {
  struct TCase {
    const char* what;
    TValues values;
    TNames listed;
    TNames on_disk;
  };
  const TCase cases[] = {
      {"upper case and graphics",
       {},
       {"HELLO",
        "\xE2\x99\xA0"
        "ELLO",
        "NOTES"},
       {"HELLO",
        "\xC1"
        "ELLO",
        "NOTES"}},
      {"lower and upper case",
       {{"CharacterSet", 1}},
       {"hello", "Aello", "Notes"},
       {"HELLO",
        "\xC1"
        "ELLO",
        "\xCE"
        "OTES"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    Configured(c.values);
    Open(Disk({{"HELLO", Pattern(10, 1)},
               {"\xC1"
                "ELLO",
                Pattern(10, 2)}}));
    WriteHostFile(dir_.File("src/Notes.seq"), Pattern(20, 3));
    EXPECT_EQ(host_.PutFiles(panel_, dir_.File("src"), {"Notes.seq"}), 1);
    EXPECT_EQ(Listed(), c.listed);
    EXPECT_EQ(OnDisk(), c.on_disk);
    host_.Close(panel_);
    panel_ = nullptr;
  }
}

// A panel already open shows its title and info lines in the set chosen since, not in the
// one it showed them in before.
TEST_F(Far3ConfiguredPanelTest, AChangedSetRedrawsTheTitleAndInfoLines) {
  Open(Disk({{"HELLO", Pattern(10, 1)}}));
  const auto name_line = [&] {
    for (const testing::TInfoLine& line : testing::InfoLinesOf(host_.PanelInfo(panel_))) {
      if (testing::Utf8(line.text) == "Name") return testing::Utf8(line.data);
    }
    return std::string();
  };
  const std::string upper_title = testing::Utf8(host_.Title(panel_));
  const std::string upper_name = name_line();
  settings_.Script({{kLower}, "OK"});
  ASSERT_EQ(Configure(kConfigureMenuGuid), 1);
  const std::string lower_title = testing::Utf8(host_.Title(panel_));
  EXPECT_NE(lower_title, upper_title);
  EXPECT_EQ(lower_title, "games [01]");
  EXPECT_NE(name_line(), upper_name);
  EXPECT_EQ(name_line(), "games");
}

// PC64 files for a copy the user asks for: the header with the exact name, then the bytes;
// the viewer's and the editor's copies are the bytes alone, named by type.
TEST_F(Far3ConfiguredPanelTest, Pc64FilesForTheUserBytesForTheViewer) {
  Configured({{"HostNames", 2}});
  const TBytes data = Pattern(300, 7);
  Open(Disk({{"\xC1" "B:C", data, edit::TFileKind::kSeq}}));
  struct TCase {
    const char* what;
    std::uint64_t op_mode;
    const char* host_name;
    bool header;
  };
  const TCase cases[] = {
      {"F5", 0, "_B_C.s00", true},
      {"F3", OPM_SILENT | OPM_VIEW, "_B_C.seq", false},
      {"F4", OPM_SILENT | OPM_EDIT, "_B_C.seq", false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string out = dir_.File(std::string("out-") + c.what);
    fs::create_directory(out);
    std::vector<THostItem> items = host_.Refresh(panel_).items;
    ASSERT_EQ(host_.GetFiles(panel_, items, out, 0, c.op_mode), 1);
    const TBytes written = tolvan::testing::ReadHostFile(out + "/" + c.host_name);
    TBytes expected;
    if (c.header) {
      const std::string header("C64File\0\xC1" "B:C\0\0\0\0\0\0\0\0\0\0\0\0\0\0", 26);
      expected.assign(header.begin(), header.end());
    }
    expected.insert(expected.end(), data.begin(), data.end());
    EXPECT_EQ(written, expected);
  }
}

// F8 asks first unless the configuration says not to; a folder or partition is asked about
// either way.
TEST_F(Far3ConfiguredPanelTest, AskBeforeDeletingOrNot) {
  TDiskBuilder d81(cbm::kD81, 0, "FOLDERS", "F1");
  d81.AddFile(TDiskBuilder::kRoot, Padded("GAME"), Pattern(300, 1));
  d81.AddPartition(TDiskBuilder::kRoot, Padded("RAW"), {5, 1}, 10, false);
  d81.AddFile(TDiskBuilder::kRoot, Padded("OTHER"), Pattern(30, 2));
  for (const bool ask : {true, false}) {
    SCOPED_TRACE(ask ? "ask" : "do not ask");
    Configured({{"AskBeforeDeleting", ask ? 1u : 0u}});
    Open(Disk({{"GAME", Pattern(300, 1)}, {"OTHER", Pattern(30, 2)}}));
    dialogs_.Clear();
    EXPECT_EQ(host_.DeleteFiles(panel_, testing::Named(host_.Refresh(panel_).items, {"GAME"})), 1);
    EXPECT_EQ(dialogs_.Titles(),
              ask ? std::vector<std::string>{"Message Delete"} : std::vector<std::string>{});
    EXPECT_EQ(Listed(), (TNames{"OTHER"}));
    host_.Close(panel_);

    path_ = dir_.File("folders.d81");
    Open(d81.Bytes());
    dialogs_.Clear();
    EXPECT_EQ(
        host_.DeleteFiles(panel_, testing::Named(host_.Refresh(panel_).items, {"GAME", "RAW"})), 1);
    const std::vector<std::string> asked(ask ? 2 : 1, "Message Delete");
    EXPECT_EQ(dialogs_.Titles(), asked);
    EXPECT_EQ(Listed(), (TNames{"OTHER"}));
    host_.Close(panel_);
    panel_ = nullptr;
    path_ = dir_.File("disk.d64");
  }
}

}  // namespace
}  // namespace tolvan::far3
