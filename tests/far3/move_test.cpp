// F6 out of the image panel: the host files written first, then the entries of those copied
// whole scratched in one checked write; what stays in the image, and why, said once. Each
// image is read back through the reader, and once natively through cbmconvert.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>

#include "change_fixtures.h"
#include "d64_builder.h"
#include "dialog_host.h"
#include "dialogs.h"
#include "disk_builder.h"
#include "far3_host.h"
#include "file_layer.h"
#include "image_editor.h"
#include "linked_exports.h"
#include "scripted_console.h"
#include "t64_builder.h"
#include "uaccess.h"

namespace tolvan::far3 {
namespace {

namespace fs = std::filesystem;
using testing::ChangeTheImage;
using testing::Disk;
using testing::FailTheRename;
using testing::HookImage;
using testing::Selection;
using testing::TDialogAnswer;
using testing::THostItem;
using tolvan::testing::FilesIn;
using tolvan::testing::Padded;
using tolvan::testing::Pattern;
using tolvan::testing::ReadHostFile;
using tolvan::testing::TBytes;
using tolvan::testing::TDiskBuilder;
using tolvan::testing::TScratchDir;
using tolvan::testing::TTapeBuilder;
using tolvan::testing::WriteHostFile;
using TNames = std::vector<std::string>;
using TLines = std::vector<std::string>;

const TDialogAnswer kAccept = TDialogAnswer::Accept();
TDialogAnswer Button(std::intptr_t index) { return TDialogAnswer::Button(index); }

// The first entry's type byte of a D64 (track 18, sector 1, slot 0).
constexpr std::size_t kFirstSlotType = 358 * 256 + 2;

// The names the reader finds on a D64, each with its bytes.
std::map<std::string, TBytes> OnDisk(const std::string& path) {
  TD64 image(path);
  std::map<std::string, TBytes> files;
  for (std::int32_t i = 0; i < image.Count(); ++i) {
    files[image.GetItem(i).Name] = image.ExtractItem(i);
  }
  return files;
}

class Far3MoveTest : public ::testing::Test {
 protected:
  Far3MoveTest() {
    out_ = dir_.File("out");
    fs::create_directory(out_);
  }
  ~Far3MoveTest() override {
    if (panel_ != nullptr) host_.Close(panel_);
  }

  // The panel on an image of these bytes, under name; its listing.
  std::vector<THostItem> Open(const TBytes& image, const std::string& name = "disk.d64") {
    if (panel_ != nullptr) host_.Close(panel_);
    path_ = dir_.File(name);
    WriteHostFile(path_, image);
    panel_ = host_.OpenFile(path_);
    EXPECT_NE(panel_, nullptr);
    return panel_ == nullptr ? std::vector<THostItem>{} : host_.Refresh(panel_).items;
  }
  // F6 on items, the copy dialog accepted, then the answers.
  std::intptr_t Move(std::vector<THostItem>& items, std::vector<TDialogAnswer> answers = {}) {
    answers.insert(answers.begin(), kAccept);
    dialogs_.Clear();
    dialogs_.Script(answers);
    return host_.GetFiles(panel_, items, out_, 1);
  }
  // The messages after the copy dialog: each one's lines.
  std::vector<TLines> Said() const {
    std::vector<TLines> said;
    for (std::size_t i = 1; i < dialogs_.calls().size(); ++i) {
      if (dialogs_.calls()[i].title == "Move") said.push_back(dialogs_.calls()[i].lines);
    }
    return said;
  }
  TBytes Out(const std::string& name) const {
    return ReadHostFile((fs::path(out_) / name).string());
  }

  testing::TFar3Host host_{testing::LinkedExports()};
  testing::TScriptedDialogs dialogs_{testing::LinkedExports()};
  testing::TScriptedConsole console_;
  TScratchDir dir_;
  std::string path_;
  std::string out_;
  HANDLE panel_ = nullptr;
};

// F6 on two of three files: both host files hold their bytes, the image holds the third
// only (by our reader, the panel, the info panel and cbmconvert), nothing more is asked or
// said, and the moved items are no longer selected.
TEST_F(Far3MoveTest, MovedFilesLeaveTheImage) {
  std::vector<THostItem> listed = Open(
      Disk({{"GAME", Pattern(3000, 1)}, {"OTHER", Pattern(300, 2)}, {"THIRD", Pattern(30, 3)}}));
  std::vector<THostItem> items = testing::AtPlaces(listed, {0, 2});
  EXPECT_EQ(Move(items), 1);
  EXPECT_EQ(dialogs_.calls().size(), 1u) << "the copy dialog only";
  EXPECT_EQ(FilesIn(out_), (TNames{"GAME.prg", "THIRD.prg"}));
  EXPECT_EQ(Out("GAME.prg"), Pattern(3000, 1));
  EXPECT_EQ(Out("THIRD.prg"), Pattern(30, 3));
  EXPECT_EQ(Selection(items), (std::vector<bool>{false, false}));
  EXPECT_EQ(OnDisk(path_), (std::map<std::string, TBytes>{{"OTHER", Pattern(300, 2)}}));
  const std::vector<THostItem> left = host_.Refresh(panel_).items;
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(testing::Utf8(left[0].name), "OTHER");
  EXPECT_EQ(host_.PanelInfo(panel_).FreeSize, std::uint64_t{664 - 2} * 254);
#if !defined(_WIN32)
  const std::string cbm = dir_.File("cbm");
  fs::create_directory(cbm);
  const std::string command =
      "cd '" + cbm + "' && cbmconvert -N -d '" + path_ + "' >/dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  EXPECT_EQ(FilesIn(cbm), TNames{"other.prg"});
  EXPECT_EQ(ReadHostFile(cbm + "/other.prg"), Pattern(300, 2));
#endif
}

// What is not copied whole stays, and so does a locked file: the others still go, in the
// same write, and the result says that not all went.
TEST_F(Far3MoveTest, WhatIsNotCopiedWholeOrIsLockedStays) {
  struct TCase {
    const char* what;
    bool lock_first;
    std::function<void(const std::string& out)> before;
    std::vector<TDialogAnswer> answers;
    std::vector<TLines> said;
  };
  const std::string game_prg = (fs::path(out_) / "GAME.prg").string();
  const TCase cases[] = {
      {"skipped at the overwrite question",
       false,
       [](const std::string& game) { WriteHostFile(game, {0xEE}); },
       {Button(1)},
       {}},
      {"failed: a folder at its host name",
       false,
       [](const std::string& game) { fs::create_directory(game); },
       {Button(0)},
       {}},
      {"locked",
       true,
       [](const std::string&) {},
       {},
       {{"These were copied, and stay in the disk image:", "GAME",
         "A locked file stays on the disk."}}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(out_);
    fs::create_directory(out_);
    TBytes image = Disk({{"GAME", Pattern(3000, 1)}, {"OTHER", Pattern(300, 2)}});
    if (c.lock_first) image[kFirstSlotType] |= 0x40;
    std::vector<THostItem> items = Open(image);
    c.before(game_prg);
    EXPECT_EQ(Move(items, c.answers), 0);
    EXPECT_EQ(Said(), c.said);
    EXPECT_EQ(Out("OTHER.prg"), Pattern(300, 2));
    if (c.lock_first) {
      EXPECT_EQ(Out("GAME.prg"), Pattern(3000, 1));
    }
    EXPECT_EQ(OnDisk(path_), (std::map<std::string, TBytes>{{"GAME", Pattern(3000, 1)}}));
    EXPECT_EQ(Selection(items), (std::vector<bool>{true, false}));
  }
}

// Two entries of one name give one host file: after Overwrite it holds the later one's
// bytes, and only that entry leaves the disk; the other's bytes are nowhere else.
TEST_F(Far3MoveTest, AnEntryWhoseCopyWasReplacedStays) {
  tolvan::testing::TImageBuilder image;
  image.AddFile(Padded("TWICE"), Pattern(10, 2));
  image.AddFile(Padded("TWICE"), Pattern(20, 4));
  std::vector<THostItem> items = Open(image.Bytes());
  EXPECT_EQ(Move(items, {Button(0)}), 0);
  EXPECT_EQ(Out("TWICE.prg"), Pattern(20, 4));
  EXPECT_EQ(Said(),
            (std::vector<TLines>{{"These were copied, and stay in the disk image:", "TWICE",
                                  "A later file of the same host name replaced its copy."}}));
  EXPECT_EQ(OnDisk(path_), (std::map<std::string, TBytes>{{"TWICE", Pattern(10, 2)}}));
  EXPECT_EQ(Selection(items), (std::vector<bool>{true, false}));
}

// Where the image may not be changed the files are copied all the same, and stay: one
// message says so, and why. Folders and partitions on a changeable disk are copied and
// stay too, while the files beside them go.
TEST_F(Far3MoveTest, ImagesThatCannotChangeAndFoldersKeepWhatWasCopied) {
  TDiskBuilder d81(cbm::kD81, 0, "FOLDERS", "F1");
  d81.AddFile(TDiskBuilder::kRoot, Padded("TOP"), Pattern(500, 1));
  const int part = d81.AddPartition(TDiskBuilder::kRoot, Padded("PART"), {10, 0}, 240, true);
  d81.AddFile(part, Padded("INNER"), Pattern(700, 2));
  d81.AddPartition(TDiskBuilder::kRoot, Padded("RAW"), {30, 5}, 10, false);
  TTapeBuilder tape;
  tape.Add("FIRST", Pattern(100, 3));
  struct TCase {
    const char* what;
    const char* file_name;
    TBytes image;
    const char* folder;  // entered before the move
    TNames written;
    std::vector<TLines> said;  // the image's path stands for "PATH"
    std::size_t left;
  };
  const TCase cases[] = {
      {"a tape",
       "t.t64",
       tape.Build(),
       nullptr,
       {"FIRST.prg"},
       {{"The files were copied; they stay in the disk image, which cannot be changed:", "PATH",
         "A tape image is only read."}},
       1},
      {"a D81's root: a folder and a partition stay, a file goes",
       "r.d81",
       d81.Bytes(),
       nullptr,
       {"PART", "RAW.cbm", "TOP.prg"},
       {{"These were copied, and stay in the disk image:", "PART, RAW",
         "Folders and partitions stay on the disk: only files are moved out."}},
       2},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(out_);
    fs::create_directory(out_);
    Open(c.image, c.file_name);
    if (c.folder != nullptr) {
      ASSERT_EQ(host_.SetDirectory(panel_, c.folder), 1);
    }
    std::vector<THostItem> items = host_.Refresh(panel_).items;
    const TBytes before = ReadHostFile(path_);
    EXPECT_EQ(Move(items), 0);
    EXPECT_EQ(FilesIn(out_), c.written);
    std::vector<TLines> said = c.said;
    for (TLines& lines : said) std::replace(lines.begin(), lines.end(), std::string("PATH"), path_);
    EXPECT_EQ(Said(), said);
    EXPECT_EQ(host_.Refresh(panel_).items.size(), c.left);
    if (c.left == items.size()) {
      EXPECT_EQ(ReadHostFile(path_), before);
      EXPECT_EQ(Selection(items), std::vector<bool>(items.size(), true));
    }
  }
}

// F6 inside a D81 sub-directory: the file goes from that directory, the root keeps its own.
TEST_F(Far3MoveTest, MovingOutOfASubDirectoryScratchesThere) {
  TDiskBuilder d81(cbm::kD81, 0, "FOLDERS", "F1");
  d81.AddFile(TDiskBuilder::kRoot, Padded("TOP"), Pattern(500, 1));
  const int part = d81.AddPartition(TDiskBuilder::kRoot, Padded("PART"), {10, 0}, 240, true);
  d81.AddFile(part, Padded("INNER"), Pattern(700, 2));
  d81.AddFile(part, Padded("STAYS"), Pattern(70, 3));
  Open(d81.Bytes(), "s.d81");
  ASSERT_EQ(host_.SetDirectory(panel_, "PART"), 1);
  std::vector<THostItem> items = testing::Named(host_.Refresh(panel_).items, {"INNER"});
  EXPECT_EQ(Move(items), 1);
  EXPECT_EQ(Said(), std::vector<TLines>{});
  EXPECT_EQ(Out("INNER.prg"), Pattern(700, 2));
  const std::vector<THostItem> left = host_.Refresh(panel_).items;
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(testing::Utf8(left[0].name), "STAYS");
  ASSERT_EQ(host_.SetDirectory(panel_, ".."), 1);
  EXPECT_EQ(host_.Refresh(panel_).items.size(), 2u);
}

// A read-only image: copied, kept, said (run as a user root's rights do not cover).
TEST_F(Far3MoveTest, ReadOnlyImageKeepsWhatWasCopiedUnprivileged) {
  const TBytes image = Disk({{"GAME", Pattern(300, 1)}});
  std::vector<THostItem> items = Open(image);
  fs::permissions(path_, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  EXPECT_EQ(Move(items), 0);
  fs::permissions(path_, fs::perms::owner_write, fs::perm_options::add);
  EXPECT_EQ(Out("GAME.prg"), Pattern(300, 1));
  EXPECT_EQ(Said(),
            (std::vector<TLines>{
                {"The files were copied; they stay in the disk image, which cannot be "
                 "changed:",
                 path_, "It is read-only, or its folder lets no file be made beside it."}}));
  EXPECT_EQ(ReadHostFile(path_), image);
}

// The image is changed only after every host file is written; when its write fails, or
// another program changed it meanwhile, every entry stays, the host copies stay, and one
// message says why.

TEST_F(Far3MoveTest, AnImageNotWrittenKeepsEveryEntryAndTheCopies) {
  struct TCase {
    const char* what;
    TFileHook hook;
  };
  const TCase cases[] = {{"the rename fails", &FailTheRename},
                         {"changed meanwhile", &ChangeTheImage},
                         {"a copy cannot be flushed", &testing::FailTheFlush}};
  const TBytes image = Disk({{"GAME", Pattern(3000, 1)}, {"OTHER", Pattern(300, 2)}});
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(out_);
    fs::create_directory(out_);
    std::vector<THostItem> items = Open(image);
    HookImage(path_);
    const TFileHook previous = SetFileHookForTesting(c.hook);
    const std::intptr_t result = Move(items);
    SetFileHookForTesting(previous);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(Out("GAME.prg"), Pattern(3000, 1));
    EXPECT_EQ(Out("OTHER.prg"), Pattern(300, 2));
    const std::vector<TLines> said = Said();
    ASSERT_EQ(said.size(), 1u);
    ASSERT_EQ(said[0].size(), 3u);
    EXPECT_EQ(said[0][0],
              "The files were copied; they stay in the disk image, which was not written:");
    EXPECT_EQ(said[0][1], path_);
    EXPECT_EQ(Selection(items), (std::vector<bool>{true, true}));
    if (c.hook != &ChangeTheImage) {
      EXPECT_EQ(ReadHostFile(path_), image);
    }
    EXPECT_EQ(FilesIn(dir_.path()), (TNames{"disk.d64", "out"})) << "no temporary file stays";
  }
}

// Each host copy and its folder are on the device before the image that drops the copied
// entries replaces the old one, and that replace's folder right after it.
TEST_F(Far3MoveTest, CopiesAreOnTheDeviceBeforeTheImageDropsTheirEntries) {
  using testing::TFileEvent;
  std::vector<THostItem> items =
      Open(Disk({{"GAME", Pattern(3000, 1)}, {"OTHER", Pattern(300, 2)}}));
  testing::RecordedEvents().clear();
  const TFileHook previous = SetFileHookForTesting(&testing::RecordFlushesAndRenames);
  const std::intptr_t result = Move(items);
  SetFileHookForTesting(previous);
  EXPECT_EQ(result, 1);
  const std::string out = out_ + kPathSeparator;
  const std::vector<TFileEvent> expected = {
    {THookPoint::kFlush, out + "GAME.prg"},
    {THookPoint::kFlush, out + "OTHER.prg"},
    {THookPoint::kFlush, out},
    {THookPoint::kReplace, path_},
#if !defined(_WIN32)
    {THookPoint::kFlush, dir_.path() + kPathSeparator},
#else
    {THookPoint::kFlush, path_},
#endif
  };
  ASSERT_EQ(testing::RecordedEvents().size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(testing::RecordedEvents()[i].point, expected[i].point) << i;
    EXPECT_EQ(testing::RecordedEvents()[i].path, expected[i].path) << i;
  }
}

// A cancelled F6 scratches nothing: the host files written before the cancel stay, and so
// does every entry, still selected.
TEST_F(Far3MoveTest, ACancelledMoveScratchesNothing) {
  const TBytes image = Disk({{"GAME", Pattern(3000, 1)}, {"OTHER", Pattern(300, 2)}});
  std::vector<THostItem> items = Open(image);
  WriteHostFile((fs::path(out_) / "OTHER.prg").string(), {0xEE});
  EXPECT_EQ(Move(items, {Button(4)}), -1);
  EXPECT_EQ(Out("GAME.prg"), Pattern(3000, 1));
  EXPECT_EQ(Out("OTHER.prg"), TBytes{0xEE});
  EXPECT_EQ(Said(), std::vector<TLines>{});
  EXPECT_EQ(ReadHostFile(path_), image);
  EXPECT_EQ(Selection(items), (std::vector<bool>{true, true}));
}

}  // namespace
}  // namespace tolvan::far3
