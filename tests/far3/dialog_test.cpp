// What the plugin asks and tells the user through the host's Message and InputBox: the
// copy dialog, the overwrite question, the failures, the refusals, and the calls that
// must ask nothing.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "d64_builder.h"
#include "dialog_host.h"
#include "dialogs.h"
#include "far3_host.h"
#include "linked_exports.h"
#include "panel_registry.h"
#include "scripted_console.h"
#include "uaccess.h"
#include "ufar3.h"

namespace tolvan::far3 {
namespace {

namespace fs = std::filesystem;
using testing::HostPath;
using testing::Selection;
using testing::TDialogAnswer;
using testing::TDialogCall;
using testing::Text;
using testing::THostItem;
using testing::TText;
using tolvan::testing::FilesIn;
using tolvan::testing::Padded;
using tolvan::testing::Pattern;
using tolvan::testing::ReadHostFile;
using tolvan::testing::TBytes;
using tolvan::testing::TImageBuilder;
using tolvan::testing::TScratchDir;
using tolvan::testing::WriteHostFile;
using TNames = std::vector<std::string>;
using TLines = std::vector<std::string>;

const TDialogAnswer kAccept = TDialogAnswer::Accept();
TDialogAnswer Button(std::intptr_t index) { return TDialogAnswer::Button(index); }

const TLines kOverwriteButtons = {"&Overwrite", "&Skip", "Overwrite &all", "S&kip all", "&Cancel"};
const TLines kFailureButtons = {"&Skip", "S&kip all", "&Cancel"};
// The system's words for a file that is not there, as the file layer gives them.
void ExpectMissingFileReason(const std::string& reason, const std::string& path) {
#if defined(_WIN32)
  EXPECT_FALSE(reason.empty());
  EXPECT_EQ(reason.find("Windows error"), std::string::npos) << "the system's text: " << reason;
#else
  EXPECT_EQ(reason, std::strerror(ENOENT));
#endif
  EXPECT_EQ(reason.find(fs::path(path).filename().string()), std::string::npos) << reason;
}

// The message every call must carry: the plugin's id, a help topic, a warning box.
void ExpectMessage(const TDialogCall& call, const TGuid& id, const std::string& title,
                   const TLines& lines, const TLines& buttons) {
  EXPECT_FALSE(call.input_box);
  EXPECT_TRUE(testing::SameGuid(call.plugin_id, kPluginGuid));
  EXPECT_TRUE(testing::SameGuid(call.id, id)) << title;
  EXPECT_EQ(call.flags, FMSG_WARNING);
  EXPECT_FALSE(call.help_topic.empty());
  EXPECT_EQ(call.title, title);
  EXPECT_EQ(call.lines, lines);
  EXPECT_EQ(call.buttons, buttons);
}

class Far3DialogTest : public ::testing::Test {
 protected:
  Far3DialogTest() {
    image_.AddFile(Padded("GAME"), Pattern(5000, 1));
    image_.AddFile(Padded("TWICE"), Pattern(10, 2));
    image_.AddFile(Padded("con"), Pattern(30, 3));
    image_.AddFile(Padded("\xC1/\x5C:"), Pattern(40, 5));
    image_.AddFile(Padded("ONE"), Pattern(1, 6));
    image_.AddFile(Padded("NIL"), {});
    path_ = dir_.File("disk.d64");
    image_.WriteTo(path_);
    out_ = dir_.File("out");
    fs::create_directory(out_);
    panel_ = host_.OpenFile(path_);
    items_ = host_.Refresh(panel_).items;
  }
  ~Far3DialogTest() override { host_.Close(panel_); }

  // The items at places in the listing, as the host holds them.
  std::vector<THostItem> At(std::initializer_list<std::size_t> places) const {
    return testing::AtPlaces(items_, places);
  }
  TBytes Out(const std::string& name) const { return ReadHostFile(HostPath(out_, name)); }

  std::intptr_t Delete(std::uint64_t op_mode) const {
    std::vector<PluginPanelItem> listed(1);
    listed[0].FileName = items_[0].name.c_str();
    listed[0].UserData = items_[0].user_data;
    listed[0].Flags = PPIF_SELECTED;
    DeleteFilesInfo del{};
    del.StructSize = sizeof del;
    del.hPanel = panel_;
    del.PanelItem = listed.data();
    del.ItemsNumber = listed.size();
    del.OpMode = op_mode;
    return host_.exports().delete_files(&del);
  }
  std::intptr_t Put(std::uint64_t op_mode, int move) const {
    std::vector<PluginPanelItem> records(1);
    const TText name = Text("source.prg");
    records[0].FileName = name.c_str();
    const TText source = Text(dir_.path());
    PutFilesInfo put{};
    put.StructSize = sizeof put;
    put.hPanel = panel_;
    put.PanelItem = records.data();
    put.ItemsNumber = records.size();
    put.Move = move;
    put.SrcPath = source.c_str();
    put.OpMode = op_mode;
    return host_.exports().put_files(&put);
  }

  testing::TFar3Host host_{testing::LinkedExports()};
  testing::TScriptedDialogs dialogs_{testing::LinkedExports()};
  // A wide screen, so that the paths stand whole, and time that stands still.
  testing::TScriptedConsole console_;
  TScratchDir dir_;
  TImageBuilder image_;
  std::string path_;
  std::string out_;
  HANDLE panel_ = nullptr;
  std::vector<THostItem> items_;
};

// F5 and F6: the copy dialog shows the one file's name as listed, or the count, and the
// other panel's folder; Enter copies there.
TEST_F(Far3DialogTest, CopyDialogOffersTheHostsFolder) {
  EXPECT_TRUE(dialogs_.calls().empty()) << "a readable image opens without a word";
  struct TCase {
    std::vector<std::size_t> places;
    int move;
    const char* subtitle;
    TNames host_names;
  };
  const TCase cases[] = {
      {{0, 1, 2}, 0, "Copy 3 files to:", {"GAME.prg", "TWICE.prg", "_con.prg"}},
      {{3}, 0, "Copy \"\xE2\x99\xA0/\xC2\xA3:\" to:", {"____.prg"}},
      {{5}, 0, "Copy \"NIL\" to:", {"NIL.prg"}},
      // Last: the move takes GAME out of the image, asking nothing more.
      {{0}, 1, "Move \"GAME\" to:", {"GAME.prg"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.subtitle);
    fs::remove_all(out_);
    fs::create_directory(out_);
    dialogs_.Clear();
    dialogs_.Script({kAccept});
    std::vector<THostItem> items;
    for (std::size_t place : c.places) items.push_back(items_.at(place));
    EXPECT_EQ(host_.GetFiles(panel_, items, out_, c.move), 1);
    ASSERT_EQ(dialogs_.calls().size(), 1u);
    const TDialogCall& call = dialogs_.calls()[0];
    EXPECT_TRUE(call.input_box);
    EXPECT_TRUE(testing::SameGuid(call.plugin_id, kPluginGuid));
    EXPECT_TRUE(testing::SameGuid(call.id, kCopyDialogId));
    EXPECT_EQ(call.title, c.move != 0 ? "Move" : "Copy");
    EXPECT_EQ(call.lines, TLines{c.subtitle});
    EXPECT_EQ(call.source, out_);
    EXPECT_EQ(call.history, "Copy");
    EXPECT_EQ(call.flags, FIB_BUTTONS | FIB_EDITPATH | FIB_NOUSELASTHISTORY | FIB_NOAMPERSAND);
    EXPECT_EQ(call.help_topic, c.move != 0 ? "MoveOut" : "CopyOut");
    EXPECT_GE(call.dest_size, 32768u) << "room for the longest path";
    EXPECT_EQ(FilesIn(out_).size(), c.places.size());
    EXPECT_EQ(Selection(items), std::vector<bool>(c.places.size(), false));
    for (std::size_t i = 0; i < c.places.size(); ++i) {
      EXPECT_EQ(Out(c.host_names[i]).size(), items_[c.places[i]].size) << c.host_names[i];
    }
  }
}

// The folder typed is where the files go, and the host reads it back after the call from
// storage that outlives it.
TEST_F(Far3DialogTest, EditedDestinationIsWhereTheFilesGoAndTheHostReadsItBack) {
  const std::string other = dir_.File("other");
  struct TCase {
    const char* what;
    std::string typed;
    std::string kept;  // what the host reads back
  };
  std::vector<TCase> cases = {
      {"as typed", other, other},
      {"quoted, with spaces around", "  \"" + other + "\" ", other},
      {"with a separator at the end", HostPath(other, ""), HostPath(other, "")}};
#if defined(_WIN32)
  // The long form's '?' is no wildcard.
  cases.push_back({"in the long form", "\\\\?\\" + other, "\\\\?\\" + other});
#endif
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(other);
    fs::create_directory(other);
    dialogs_.Script({TDialogAnswer::Typed(c.typed)});
    std::vector<THostItem> items = At({0, 2});
    std::string read_back;
    EXPECT_EQ(host_.GetFiles(panel_, items, out_, 0, OPM_NONE, &read_back), 1);
    EXPECT_EQ(FilesIn(other), (TNames{"GAME.prg", "_con.prg"}));
    EXPECT_EQ(ReadHostFile(HostPath(other, "GAME.prg")), Pattern(5000, 1));
    EXPECT_EQ(FilesIn(out_), TNames{});
    EXPECT_EQ(read_back, c.kept);
  }
  // The folder offered, typed again, is no change: the host's own string stays.
  dialogs_.Script({TDialogAnswer::Typed(out_)});
  std::vector<THostItem> items = At({1});
  EXPECT_EQ(host_.GetFiles(panel_, items, out_), 1);
  EXPECT_EQ(Out("TWICE.prg"), Pattern(10, 2));
}

TEST_F(Far3DialogTest, EscAtTheCopyDialogCopiesNothing) {
  for (int move : {0, 1}) {
    SCOPED_TRACE(move);
    dialogs_.Clear();
    dialogs_.Script({TDialogAnswer::EscInput()});
    std::vector<THostItem> items = At({0, 1, 2});
    EXPECT_EQ(host_.GetFiles(panel_, items, out_, move), -1);
    EXPECT_EQ(FilesIn(out_), TNames{});
    EXPECT_EQ(Selection(items), (std::vector<bool>{true, true, true}));
    EXPECT_EQ(dialogs_.Titles(), TNames{move != 0 ? "InputBox Move" : "InputBox Copy"})
        << "nothing more after Esc";
  }
}

// Said with the full path the destination was read as: a wildcard makes no folder name,
// even where a search for it would find one ("o?t" matches "out").
TEST_F(Far3DialogTest, DestinationThatHoldsNoFolderIsSaidSoAndNothingIsCopied) {
  WriteHostFile(dir_.File("a file"), {1, 2, 3});
  struct TCase {
    std::string typed;
    const char* first_line;
    std::string shown;
  };
  const TCase cases[] = {
      {dir_.File("nowhere"), "The folder does not exist:", dir_.File("nowhere")},
      {HostPath(dir_.File("nowhere"), "deeper"),
       "The folder does not exist:", HostPath(dir_.File("nowhere"), "deeper")},
      {dir_.File("a file"), "This is not a folder:", dir_.File("a file")},
      {"*", "This is not a valid folder name:", dir_.File("*")},
      {"o?t", "This is not a valid folder name:", dir_.File("o?t")},
      {dir_.File("*"), "This is not a valid folder name:", dir_.File("*")},
      {HostPath(out_, "*"), "This is not a valid folder name:", HostPath(out_, "*")},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.typed);
    dialogs_.Clear();
    dialogs_.Script({TDialogAnswer::Typed(c.typed)});
    std::vector<THostItem> items = At({0, 1});
    std::string read_back;
    EXPECT_EQ(host_.GetFiles(panel_, items, out_, 0, OPM_NONE, &read_back), 0);
    ASSERT_EQ(dialogs_.calls().size(), 2u);
    ExpectMessage(dialogs_.calls()[1], kNoFolderId, "Error",
                  {c.first_line, c.shown, "Nothing was copied."}, {"OK"});
    EXPECT_EQ(Selection(items), (std::vector<bool>{true, true}));
    EXPECT_EQ(FilesIn(out_), TNames{});
    EXPECT_EQ(FilesIn(dir_.path()), (TNames{"a file", "disk.d64", "out"}));
    EXPECT_EQ(ReadHostFile(dir_.File("a file")), (TBytes{1, 2, 3}));
  }
}

// A relative destination is taken from the folder that holds the image, not from the
// process's current folder; the full path is what is asked about and what the host reads
// back.
TEST_F(Far3DialogTest, RelativeDestinationIsTakenFromTheImagesFolder) {
  const std::string image_folder = dir_.File("a");
  fs::create_directory(image_folder);
  image_.WriteTo(HostPath(image_folder, "disk.d64"));
  fs::create_directory(dir_.File("b"));
  fs::create_directory(HostPath(image_folder, "sub"));
  // The files must not land beside the process's current folder either.
  const fs::path saved = fs::current_path();
  fs::current_path(out_);
  const HANDLE panel = host_.OpenFile(HostPath(image_folder, "disk.d64"));
  std::vector<THostItem> listed = host_.Refresh(panel).items;
  struct TCase {
    std::string typed;
    std::string full;  // as the system makes it full
    std::string folder;
  };
#if defined(_WIN32)
  const std::string up = dir_.File("b");
#else
  const std::string up = HostPath(image_folder, "../b");
#endif
  std::vector<TCase> cases = {
      {"../b", up, dir_.File("b")},
      {"sub", HostPath(image_folder, "sub"), HostPath(image_folder, "sub")},
  };
#if defined(_WIN32)
  cases.push_back({"..\\b", up, dir_.File("b")});
  cases.push_back({"sub\\..\\..\\b\\", dir_.File("b") + "\\", dir_.File("b")});
#endif
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.typed);
    for (const std::string& folder : {dir_.File("b"), HostPath(image_folder, "sub")}) {
      for (const auto& entry : fs::directory_iterator(folder)) fs::remove(entry.path());
    }
    WriteHostFile(HostPath(c.folder, "TWICE.prg"), {0xEE});
    dialogs_.Clear();
    dialogs_.Script({TDialogAnswer::Typed(c.typed), Button(0)});
    std::vector<THostItem> items = testing::AtPlaces(listed, {0, 1});
    std::string read_back;
    EXPECT_EQ(host_.GetFiles(panel, items, out_, 0, OPM_NONE, &read_back), 1);
    EXPECT_EQ(read_back, c.full);
    ASSERT_EQ(dialogs_.calls().size(), 2u);
    ExpectMessage(dialogs_.calls()[1], kOverwriteId, "Warning",
                  {"The file already exists:", HostPath(c.full, "TWICE.prg"), "New:      10 bytes",
                   "Existing:   1 byte"},
                  kOverwriteButtons);
    EXPECT_EQ(FilesIn(c.folder), (TNames{"GAME.prg", "TWICE.prg"}));
    EXPECT_EQ(ReadHostFile(HostPath(c.folder, "TWICE.prg")), Pattern(10, 2));
    EXPECT_EQ(FilesIn(out_), TNames{});
  }
  // A relative folder that is not there is said with its full path.
  dialogs_.Clear();
  dialogs_.Script({TDialogAnswer::Typed("../nowhere")});
  std::vector<THostItem> items = testing::AtPlaces(listed, {0});
  std::string read_back;
  EXPECT_EQ(host_.GetFiles(panel, items, out_, 0, OPM_NONE, &read_back), 0);
#if defined(_WIN32)
  const std::string nowhere = dir_.File("nowhere");
#else
  const std::string nowhere = HostPath(image_folder, "../nowhere");
#endif
  ASSERT_EQ(dialogs_.calls().size(), 2u);
  ExpectMessage(dialogs_.calls()[1], kNoFolderId, "Error",
                {"The folder does not exist:", nowhere, "Nothing was copied."}, {"OK"});
  EXPECT_EQ(read_back, nowhere);
  host_.Close(panel);
  fs::current_path(saved);
  EXPECT_EQ(FilesIn(out_), TNames{});
}

#if defined(_WIN32)
// A bare drive, "C:", is that drive's current folder, as the system reads it: the files
// go there, not to the drive's root. The drive is the scratch folder's (under Wine C:, the
// prefix's own; Z:, the whole file system, behaves alike).
TEST_F(Far3DialogTest, BareDriveIsTheDrivesCurrentFolder) {
  const std::string drive = dir_.path().substr(0, 2);
  if (drive.size() < 2 || drive[1] != ':') GTEST_SKIP() << "no drive letter: " << dir_.path();
  // A name that no file at the drive's root carries.
  TImageBuilder image;
  image.AddFile(Padded("TOLVAN BARE"), Pattern(300, 4));
  image.WriteTo(dir_.File("bare.d64"));
  const std::string at_root = drive + "\\TOLVAN BARE.prg";
  ASSERT_FALSE(fs::exists(at_root)) << "left over: " << at_root;
  const std::string current = dir_.File("current");
  fs::create_directory(current);
  const fs::path saved = fs::current_path();
  fs::current_path(current);
  const HANDLE panel = host_.OpenFile(dir_.File("bare.d64"));
  std::vector<THostItem> items = host_.Refresh(panel).items;
  dialogs_.Script({TDialogAnswer::Typed(drive)});
  std::string read_back;
  EXPECT_EQ(host_.GetFiles(panel, items, out_, 0, OPM_NONE, &read_back), 1);
  host_.Close(panel);
  fs::current_path(saved);
  const bool written_at_root = fs::exists(at_root);
  fs::remove(at_root);
  EXPECT_FALSE(written_at_root) << "written at the drive's root";
  EXPECT_EQ(FilesIn(current), TNames{"TOLVAN BARE.prg"});
  EXPECT_EQ(ReadHostFile(HostPath(current, "TOLVAN BARE.prg")), Pattern(300, 4));
  EXPECT_EQ(read_back, current + "\\");
  EXPECT_EQ(dialogs_.Titles(), TNames{"InputBox Copy"});
}
#endif

TEST_F(Far3DialogTest, OverwriteQuestionNamesTheFileAndBothSizes) {
  struct TCase {
    std::size_t place;
    const char* host_name;
    std::size_t existing;
    TLines sizes;
  };
  const TCase cases[] = {
      {0, "GAME.prg", 20, {"New:      5000 bytes", "Existing:   20 bytes"}},
      {4, "ONE.prg", 1234, {"New:          1 byte", "Existing: 1234 bytes"}},
      {1, "TWICE.prg", 0, {"New:      10 bytes", "Existing:  0 bytes"}},
      {5, "NIL.prg", 20, {"New:       0 bytes", "Existing: 20 bytes"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.host_name);
    WriteHostFile(HostPath(out_, c.host_name), TBytes(c.existing, 0xEE));
    dialogs_.Clear();
    dialogs_.Script({kAccept, Button(0)});
    std::vector<THostItem> items = At({c.place});
    EXPECT_EQ(host_.GetFiles(panel_, items, out_), 1);
    ASSERT_EQ(dialogs_.calls().size(), 2u);
    TLines lines = {"The file already exists:", HostPath(out_, c.host_name)};
    lines.insert(lines.end(), c.sizes.begin(), c.sizes.end());
    ExpectMessage(dialogs_.calls()[1], kOverwriteId, "Warning", lines, kOverwriteButtons);
    EXPECT_EQ(Out(c.host_name).size(), items_[c.place].size) << "replaced";
  }
}

// Each answer, and the "all" answers applied to the rest of the call. GAME, con and the
// graphics name stand in the folder already; TWICE does not.
TEST_F(Far3DialogTest, EachAnswerToTheOverwriteQuestion) {
  struct TCase {
    const char* what;
    std::vector<TDialogAnswer> answers;
    std::intptr_t result;
    std::vector<bool> replaced;  // GAME, con, the graphics name
    bool twice_written;
    std::vector<bool> selected;  // GAME, TWICE, con, the graphics name
  };
  const bool T = true, F = false;
  const TCase cases[] = {
      {"overwrite each", {Button(0), Button(0), Button(0)}, 1, {T, T, T}, T, {F, F, F, F}},
      {"skip each", {Button(1), Button(1), Button(1)}, 0, {F, F, F}, T, {T, F, T, T}},
      {"skip, overwrite, skip", {Button(1), Button(0), Button(1)}, 0, {F, T, F}, T, {T, F, F, T}},
      {"overwrite all", {Button(2)}, 1, {T, T, T}, T, {F, F, F, F}},
      {"skip all", {Button(3)}, 0, {F, F, F}, T, {T, F, T, T}},
      {"skip, then overwrite all", {Button(1), Button(2)}, 0, {F, T, T}, T, {T, F, F, F}},
      {"overwrite, then skip all", {Button(0), Button(3)}, 0, {T, F, F}, T, {F, F, T, T}},
      {"cancel", {Button(4)}, -1, {F, F, F}, F, {T, T, T, T}},
      {"Esc", {TDialogAnswer::Esc()}, -1, {F, F, F}, F, {T, T, T, T}},
      {"overwrite, then cancel", {Button(0), Button(4)}, -1, {T, F, F}, T, {F, F, T, T}},
  };
  const char* const existing[] = {"GAME.prg", "_con.prg", "____.prg"};
  const TBytes copies[] = {Pattern(5000, 1), Pattern(30, 3), Pattern(40, 5)};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(out_);
    fs::create_directory(out_);
    for (const char* name : existing) WriteHostFile(HostPath(out_, name), {0xEE, 0xEE});
    dialogs_.Clear();
    std::vector<TDialogAnswer> script = {kAccept};
    script.insert(script.end(), c.answers.begin(), c.answers.end());
    dialogs_.Script(script);
    std::vector<THostItem> items = At({0, 1, 2, 3});
    EXPECT_EQ(host_.GetFiles(panel_, items, out_), c.result);
    // One question for each existing file reached, in order, until an "all" or a cancel.
    ASSERT_EQ(dialogs_.calls().size(), 1 + c.answers.size());
    for (std::size_t i = 0; i < c.answers.size(); ++i) {
      const TDialogCall& question = dialogs_.calls()[1 + i];
      EXPECT_TRUE(testing::SameGuid(question.id, kOverwriteId));
      ASSERT_GE(question.lines.size(), 2u);
      EXPECT_EQ(question.lines[1], HostPath(out_, existing[i]));
    }
    for (std::size_t i = 0; i < std::size(existing); ++i) {
      EXPECT_EQ(Out(existing[i]), c.replaced[i] ? copies[i] : TBytes({0xEE, 0xEE})) << existing[i];
    }
    EXPECT_EQ(fs::exists(HostPath(out_, "TWICE.prg")), c.twice_written);
    EXPECT_EQ(Selection(items), c.selected);
    EXPECT_EQ(FilesIn(out_).size(), c.twice_written ? 4u : 3u) << "no temporary file left";
  }
}

#ifndef _WIN32
// A link at the name counts as a file there, even one that leads nowhere; it is replaced.
TEST_F(Far3DialogTest, LinkAtTheNameIsAskedAbout) {
  fs::create_symlink(dir_.File("nowhere"), HostPath(out_, "GAME.prg"));
  dialogs_.Script({kAccept, Button(0)});
  std::vector<THostItem> items = At({0});
  EXPECT_EQ(host_.GetFiles(panel_, items, out_), 1);
  EXPECT_EQ(dialogs_.Titles(), (TNames{"InputBox Copy", "Message Warning"}));
  EXPECT_FALSE(fs::is_symlink(HostPath(out_, "GAME.prg")));
  EXPECT_EQ(Out("GAME.prg"), Pattern(5000, 1));
  EXPECT_FALSE(fs::exists(dir_.File("nowhere")));
}
#endif

// A folder at two host names: no file to replace, so no question about one; each write
// fails at once with the reason, and the user goes on, stops asking, or cancels.
TEST_F(Far3DialogTest, EachAnswerAfterAWriteFails) {
#if defined(_WIN32)
  const std::string reason = "It is a folder";
#else
  const std::string reason = std::strerror(EISDIR);
#endif
  struct TCase {
    const char* what;
    std::vector<TDialogAnswer> answers;
    std::intptr_t result;
    bool twice_written;
    std::vector<bool> selected;  // GAME, TWICE, con
  };
  const TCase cases[] = {
      {"skip each", {Button(0), Button(0)}, 0, true, {true, false, true}},
      {"skip all", {Button(1)}, 0, true, {true, false, true}},
      {"cancel", {Button(2)}, -1, false, {true, true, true}},
      {"Esc", {TDialogAnswer::Esc()}, -1, false, {true, true, true}},
  };
  const char* const folders[] = {"GAME.prg", "_con.prg"};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(out_);
    fs::create_directory(out_);
    for (const char* name : folders) {
      fs::create_directory(HostPath(out_, name));
      WriteHostFile(HostPath(HostPath(out_, name), "inside"), {4});
    }
    dialogs_.Clear();
    std::vector<TDialogAnswer> script = {kAccept};
    script.insert(script.end(), c.answers.begin(), c.answers.end());
    dialogs_.Script(script);
    std::vector<THostItem> items = At({0, 1, 2});
    EXPECT_EQ(host_.GetFiles(panel_, items, out_), c.result);
    ASSERT_EQ(dialogs_.calls().size(), 1 + c.answers.size());
    for (std::size_t i = 0; i < c.answers.size(); ++i) {
      ExpectMessage(dialogs_.calls()[1 + i], kCopyFailedId, "Error",
                    {"Cannot write the file", HostPath(out_, folders[i]), reason}, kFailureButtons);
    }
    EXPECT_EQ(fs::exists(HostPath(out_, "TWICE.prg")), c.twice_written);
    EXPECT_EQ(Selection(items), c.selected);
    for (const char* name : folders) {
      EXPECT_EQ(ReadHostFile(HostPath(HostPath(out_, name), "inside")), TBytes{4});
    }
  }
}

// An image that cannot be read when the copy starts: said with the reason, nothing written.
TEST_F(Far3DialogTest, UnreadableImageIsSaidWithTheReason) {
  struct TCase {
    const char* what;
    void (*spoil)(const std::string& path);
  };
  const TCase cases[] = {
      {"gone", [](const std::string& path) { fs::remove(path); }},
      {"cut short",
       [](const std::string& path) {
         WriteHostFile(path, {0x01, 0x02});
       }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    image_.WriteTo(path_);
    c.spoil(path_);
    dialogs_.Clear();
    dialogs_.Script({kAccept});
    std::vector<THostItem> items = At({0, 1});
    EXPECT_EQ(host_.GetFiles(panel_, items, out_), 0);
    ASSERT_EQ(dialogs_.calls().size(), 2u);
    const TDialogCall& warning = dialogs_.calls()[1];
    ASSERT_EQ(warning.lines.size(), 3u);
    const std::string reason = warning.lines[2];
    ExpectMessage(warning, kUnreadableImageId, "Error",
                  {"Cannot read the disk image", path_, reason}, {"OK"});
    if (std::string(c.what) == "gone") {
      ExpectMissingFileReason(reason, path_);
    } else {
      EXPECT_EQ(reason, "It ends inside its header or directory");
    }
    EXPECT_EQ(FilesIn(out_), TNames{});
    EXPECT_EQ(Selection(items), (std::vector<bool>{true, true}));
  }
}

// The image was written anew since the listing: an item that no longer stands where it was
// listed is a failure the user hears of, and the others are copied.
TEST_F(Far3DialogTest, ImageChangedSinceTheListingIsAskedAbout) {
  TImageBuilder changed;
  changed.AddFile(Padded("OTHER"), Pattern(5000, 7));
  changed.AddFile(Padded("TWICE"), Pattern(10, 2));
  changed.WriteTo(path_);
  dialogs_.Script({kAccept, Button(0)});
  std::vector<THostItem> items = At({0, 1});
  EXPECT_EQ(host_.GetFiles(panel_, items, out_), 0);
  ASSERT_EQ(dialogs_.calls().size(), 2u);
  ExpectMessage(dialogs_.calls()[1], kCopyFailedId, "Error",
                {"Cannot read the disk image", path_,
                 "It has changed since it was listed: Ctrl+R reads it again"},
                kFailureButtons);
  EXPECT_EQ(FilesIn(out_), TNames{"TWICE.prg"});
  EXPECT_EQ(Selection(items), (std::vector<bool>{true, false}));
}

// Whatever else the mode says, a silent call asks nothing and does what it always did:
// replaces host files, fails quietly, refuses quietly. So does a search (OPM_FIND). (A call
// with OPM_SILENT alone copies into another panel: panel_copy_test.)
TEST_F(Far3DialogTest, SilentCallsAskNothing) {
  for (std::uint64_t mode : {OPM_SILENT | OPM_VIEW, OPM_SILENT | OPM_EDIT,
                             OPM_SILENT | OPM_VIEW | OPM_QUICKVIEW, OPM_SILENT | OPM_FIND, OPM_FIND,
                             OPM_SILENT | OPM_DESCR, OPM_SILENT | OPM_TOPLEVEL}) {
    SCOPED_TRACE(mode);
    image_.WriteTo(path_);
    WriteHostFile(HostPath(out_, "GAME.prg"), {0xEE});
    std::vector<THostItem> items = At({0});
    EXPECT_EQ(host_.GetFiles(panel_, items, out_, 0, mode), 1);
    EXPECT_EQ(Out("GAME.prg"), Pattern(5000, 1));
    EXPECT_EQ(host_.GetFiles(panel_, items, out_, 1, mode), 1);
    // A quiet move takes the file out of the image; one for viewing, editing or a search
    // only copies.
    const bool moves = (mode & (OPM_VIEW | OPM_EDIT | OPM_QUICKVIEW | OPM_FIND)) == 0;
    EXPECT_EQ(host_.Refresh(panel_).items.size(), moves ? 5u : 6u);
    image_.WriteTo(path_);
    EXPECT_EQ(host_.GetFiles(panel_, items, dir_.File("nowhere"), 0, mode), 0);
    fs::create_directory(HostPath(out_, "TWICE.prg"));
    std::vector<THostItem> twice = At({1});
    EXPECT_EQ(host_.GetFiles(panel_, twice, out_, 0, mode), 0);
    fs::remove(HostPath(out_, "TWICE.prg"));
    // A quiet delete goes ahead unasked; a put of a file that is not there fails unsaid.
    EXPECT_EQ(Delete(mode), 1);
    EXPECT_EQ(Put(mode, 1), 0);
    fs::remove(path_);
    EXPECT_EQ(host_.GetFiles(panel_, items, out_, 0, mode), 0);
    const TText missing = Text(path_);
    const std::size_t panels = LivePanels();
    HANDLE opened = host_.OpenAnalysed(missing, host_.Analyse(missing), mode);
    EXPECT_NE(opened, nullptr) << "opens as it always did; its listing fails";
    host_.Close(opened);
    EXPECT_EQ(LivePanels(), panels);
    EXPECT_EQ(dialogs_.Titles(), TNames{});
  }
}

// A host that gives no Message or no InputBox, or a record too short to hold them: the
// plugin does as it would without a user.
TEST(Far3NoDialogsTest, HostWithoutDialogsIsAskedNothing) {
  struct TCase {
    const char* what;
    testing::TGiven given;
    std::size_t struct_size;
  };
  const TCase cases[] = {
      {"Message only", testing::TGiven::kMessageOnly, sizeof(PluginStartupInfo)},
      {"InputBox only", testing::TGiven::kInputBoxOnly, sizeof(PluginStartupInfo)},
      {"record ends before InputBox", testing::TGiven::kBoth,
       offsetof(PluginStartupInfo, InputBox)},
      {"record ends before Message", testing::TGiven::kBoth, offsetof(PluginStartupInfo, Message)},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    testing::TFar3Host host(testing::LinkedExports());
    testing::TScriptedDialogs dialogs(testing::LinkedExports(), c.given, c.struct_size);
    TScratchDir dir;
    TImageBuilder image;
    image.AddFile(Padded("GAME"), Pattern(500, 1));
    image.WriteTo(dir.File("disk.d64"));
    fs::create_directory(dir.File("out"));
    WriteHostFile(dir.File("out/GAME.prg"), {0xEE});
    HANDLE panel = host.OpenFile(dir.File("disk.d64"));
    std::vector<THostItem> items = host.Refresh(panel).items;
    EXPECT_EQ(host.GetFiles(panel, items, dir.File("out"), 1), 1);
    EXPECT_EQ(ReadHostFile(dir.File("out/GAME.prg")), Pattern(500, 1));
    const TText missing = Text(dir.File("missing.d64"));
    HANDLE opened = host.OpenAnalysed(missing, host.Analyse(missing));
    EXPECT_NE(opened, nullptr);
    host.Close(opened);
    host.Close(panel);
    EXPECT_EQ(dialogs.Titles(), TNames{});
  }
}

// Images that cannot be read, as Enter meets them.
struct TUnreadable {
  const char* what;
  TBytes bytes;  // empty: no file at all
};

std::vector<TUnreadable> UnreadableImages(const TBytes& whole) {
  TBytes directory_cut = whole;
  directory_cut.resize(tolvan::TrackOffsets[18] + 256 + 100);
  return {{"missing", {}},
          {"cut inside the header", {0x01, 0x02}},
          {"cut inside the directory", directory_cut},
          {"a text file renamed", tolvan::testing::BytesOf("READ ME\r\nA note, not a disk.\r\n")}};
}

// Enter (or Ctrl+PgDn) on an image that cannot be read: the user hears why, once, no panel
// opens, and the host is told to stop there rather than run the file; the analyse handle
// goes all the same.
TEST_F(Far3DialogTest, OpeningAnUnreadableImageSaysWhyAndStops) {
  for (const TUnreadable& c : UnreadableImages(image_.Bytes())) {
    for (std::uint64_t op_mode : {OPM_NONE, OPM_PGDN}) {
      SCOPED_TRACE(std::string(c.what) + (op_mode == OPM_PGDN ? ", Ctrl+PgDn" : ""));
      const std::string path = dir_.File("bad.d64");
      fs::remove(path);
      if (!c.bytes.empty()) WriteHostFile(path, c.bytes);
      dialogs_.Clear();
      const std::size_t analysed = LiveAnalysed();
      const std::size_t panels = LivePanels();
      const TText name = Text(path);
      EXPECT_EQ(host_.OpenAnalysed(name, host_.Analyse(name, op_mode), op_mode), PANEL_STOP);
      EXPECT_EQ(LiveAnalysed(), analysed);
      EXPECT_EQ(LivePanels(), panels);
      ASSERT_EQ(dialogs_.calls().size(), 1u);
      const TDialogCall& warning = dialogs_.calls()[0];
      ASSERT_EQ(warning.lines.size(), 3u);
      ExpectMessage(warning, kUnreadableImageId, "Error",
                    {"Cannot read the disk image", path, warning.lines[2]}, {"OK"});
      if (c.bytes.empty()) {
        ExpectMissingFileReason(warning.lines[2], path);
      } else {
        EXPECT_EQ(warning.lines[2], "It ends inside its header or directory");
      }
    }
  }
}

// With no user to tell (a silent call, a search), the same images open as they always
// did, without a word: no PANEL_STOP, which would stop the host for a reason it never
// showed. The listing then fails, and the host closes the panel.
TEST_F(Far3DialogTest, OpeningAnUnreadableImageWithoutAUserSaysNothing) {
  for (const TUnreadable& c : UnreadableImages(image_.Bytes())) {
    for (std::uint64_t op_mode : {OPM_SILENT, OPM_FIND, OPM_SILENT | OPM_FIND}) {
      SCOPED_TRACE(std::string(c.what) + " " + std::to_string(op_mode));
      const std::string path = dir_.File("bad.d64");
      fs::remove(path);
      if (!c.bytes.empty()) WriteHostFile(path, c.bytes);
      const std::size_t panels = LivePanels();
      const TText name = Text(path);
      HANDLE opened = host_.OpenAnalysed(name, host_.Analyse(name, op_mode), op_mode);
      EXPECT_NE(opened, nullptr);
      EXPECT_NE(opened, PANEL_STOP);
      EXPECT_EQ(host_.Refresh(opened, op_mode).result, 0);
      host_.Close(opened);
      EXPECT_EQ(LivePanels(), panels);
    }
  }
  EXPECT_EQ(dialogs_.Titles(), TNames{});
}

}  // namespace
}  // namespace tolvan::far3
