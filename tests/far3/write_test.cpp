// Changing an image from its panel: F5 and F6 into it, the overwrite answers, quiet puts,
// F8, saving an F4 edit back, the blank disk from the plugins menu, and the refusals.
// Each image is read back afterwards through the reader, and natively through cbmconvert.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#if !defined(_WIN32)
#include <sys/stat.h>
#include <unistd.h>
#endif
#include <memory>

#include "change_fixtures.h"
#include "d64_builder.h"
#include "dialog_host.h"
#include "dialogs.h"
#include "disk_builder.h"
#include "disk_names.h"
#include "disk_verbs.h"
#include "far3_host.h"
#include "file_layer.h"
#include "file_time.h"
#include "host_file_state.h"
#include "image_editor.h"
#include "linked_exports.h"
#include "new_disk.h"
#include "petscii.h"
#include "scripted_console.h"
#include "t64_builder.h"
#include "uaccess.h"
#include "ufar3.h"

namespace tolvan::far3 {
namespace {

namespace fs = std::filesystem;
using testing::ChangeTheImage;
using testing::Disk;
using testing::FailTheRename;
using testing::HookImage;
using testing::TDialogAnswer;
using testing::TDialogCall;
using testing::TDiskFile;
using testing::Text;
using testing::THostItem;
using testing::TText;
using tolvan::testing::Padded;
using tolvan::testing::Pattern;
using tolvan::testing::ReadHostFile;
using tolvan::testing::TBytes;
using tolvan::testing::TDiskBuilder;
using tolvan::testing::TImageBuilder;
using tolvan::testing::TScratchDir;
using tolvan::testing::TTapeBuilder;
using tolvan::testing::WriteHostFile;
using TNames = std::vector<std::string>;
using TLines = std::vector<std::string>;

TDialogAnswer Button(std::intptr_t index) { return TDialogAnswer::Button(index); }

// What the reader finds on the disk: each entry's name, type byte and contents.
struct TSeen {
  std::string name;
  std::uint8_t type = 0;
  TBytes data;
  bool operator==(const TSeen&) const = default;
};
void PrintTo(const TSeen& seen, std::ostream* out) {
  *out << seen.name << " type " << int(seen.type) << " " << seen.data.size() << " bytes";
}
std::vector<TSeen> Seen(const std::string& path) {
  TD64 image(path);
  std::vector<TSeen> seen;
  for (std::int32_t i = 0; i < image.Count(); ++i) {
    const TDirectoryItem item = image.GetItem(i);
    seen.push_back({item.Name, item.FileType, image.ExtractItem(i)});
  }
  return seen;
}

// Natively, what cbmconvert extracts from the image (its host names: letters in lower
// case, the type as the extension), by name; nothing under Wine.
std::map<std::string, TBytes> Cbmconvert(const std::string& image, const std::string& folder) {
  std::map<std::string, TBytes> files;
#if !defined(_WIN32)
  fs::create_directories(folder);
  const std::string command =
      "cd '" + folder + "' && cbmconvert -N -d '" + image + "' >/dev/null 2>&1";
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
  for (const auto& entry : fs::directory_iterator(folder)) {
    files[entry.path().filename().string()] = ReadHostFile(entry.path().string());
  }
#else
  (void)image;
  (void)folder;
#endif
  return files;
}

const TLines kOverwriteButtons = {"&Overwrite", "&Skip", "Overwrite &all", "S&kip all", "&Cancel"};

void ExpectMessage(const TDialogCall& call, const TGuid& id, const std::string& title,
                   const TLines& lines, const TLines& buttons) {
  EXPECT_FALSE(call.input_box);
  EXPECT_TRUE(testing::SameGuid(call.plugin_id, kPluginGuid));
  EXPECT_TRUE(testing::SameGuid(call.id, id)) << title;
  EXPECT_EQ(call.flags, FMSG_WARNING);
  EXPECT_EQ(call.title, title);
  EXPECT_EQ(call.lines, lines);
  EXPECT_EQ(call.buttons, buttons);
}

class Far3WriteTest : public ::testing::Test {
 protected:
  Far3WriteTest() {
    path_ = dir_.File("disk.d64");
    src_ = dir_.File("src");
    fs::create_directory(src_);
  }
  ~Far3WriteTest() override {
    if (panel_ != nullptr) host_.Close(panel_);
  }

  // The panel opened on an image of these bytes.
  void Open(const TBytes& image) {
    WriteHostFile(path_, image);
    panel_ = host_.OpenFile(path_);
    ASSERT_NE(panel_, nullptr);
    items_ = host_.Refresh(panel_).items;
  }
  // The panel opened afresh on an image of these bytes, nothing said yet: for each case of
  // a table.
  void Reopen(const TBytes& image) {
    if (panel_ != nullptr) host_.Close(panel_);
    Open(image);
    dialogs_.Clear();
  }
  void Source(const std::string& name, const TBytes& data) const {
    WriteHostFile(dir_.File("src/" + name), data);
  }
  std::intptr_t Put(const TNames& names, int move = 0, std::uint64_t op_mode = 0,
                    std::vector<bool>* selected = nullptr) const {
    return host_.PutFiles(panel_, src_, names, move, op_mode, selected);
  }
  TNames Listed() const {
    TNames names;
    for (const THostItem& item : host_.Refresh(panel_).items)
      names.push_back(testing::Utf8(item.name));
    return names;
  }
  std::vector<THostItem> Named(const TNames& names) const {
    return testing::Named(host_.Refresh(panel_).items, names);
  }

  testing::TFar3Host host_{testing::LinkedExports()};
  testing::TScriptedDialogs dialogs_{testing::LinkedExports()};
  testing::TScriptedConsole console_;
  TScratchDir dir_;
  std::string path_;
  std::string src_;
  HANDLE panel_ = nullptr;
  std::vector<THostItem> items_;
};

// The table of the README: what a host name becomes on the disk.
TEST(DiskNamesTest, HostNamesBecomeDiskNames) {
  struct TCase {
    const char* host;
    std::string petscii;
    edit::TFileKind kind;
  };
  const TCase cases[] = {
      {"hello.prg", "HELLO", edit::TFileKind::kPrg},
      {"Notes.SEQ", "NOTES", edit::TFileKind::kSeq},
      {"tool.Usr", "TOOL", edit::TFileKind::kUsr},
      {"gone.DEL", "GONE", edit::TFileKind::kDel},
      {"recs.rel", "RECS", edit::TFileKind::kRel},
      {"readme.txt", "README.TXT", edit::TFileKind::kPrg},
      {"a,b=c*d?e:f\"g", "A-B-C-D-E-F-G", edit::TFileKind::kPrg},
      {"$dir", "-DIR", edit::TFileKind::kPrg},
      {"@x.seq", "-X", edit::TFileKind::kSeq},
      {"#1", "-1", edit::TFileKind::kPrg},
      {"a$b", "A$B", edit::TFileKind::kPrg},
      {"averyveryverylongname.prg", "AVERYVERYVERYLON", edit::TFileKind::kPrg},
      {"x_y~z\\w^v{u}", "X-Y-Z-W-V-U-", edit::TFileKind::kPrg},
      {"caf\xC3\xA9 \xF0\x9F\x98\x80", "CAF- -", edit::TFileKind::kPrg},
      {"\xC2\xA3\xE2\x86\x91\xE2\x86\x90\xCF\x80.prg", "\x5C\x5E\x5F\xFF", edit::TFileKind::kPrg},
      {".prg", "-", edit::TFileKind::kPrg},
      {"1+1=2 [ok]!.usr", "1+1-2 [OK]!", edit::TFileKind::kUsr},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.host);
    const TDiskFileName name = DiskFileNameOf(Text(c.host));
    EXPECT_EQ(name.petscii, c.petscii);
    EXPECT_EQ(name.kind, c.kind);
  }
}

// F5 into a blank, a half-full and a full disk: each file goes in under its disk name, in
// one write, the panel and its info panel show the new state, and cbmconvert reads the
// files back. A file with no room does not go in and says how much it needs.
TEST_F(Far3WriteTest, PutIntoBlankHalfFullAndFullDisks) {
  struct TCase {
    const char* what;
    std::vector<TDiskFile> before;
    std::intptr_t result;
    std::uint32_t free_after;
    std::vector<TLines> said;
  };
  const TCase cases[] = {
      {"blank", {}, 1, 664 - 4 - 1 - 1, {}},
      {"half full", {{"HALF", Pattern(300 * 254, 4)}}, 1, 364 - 6, {}},
      {"full",
       {{"ALL", Pattern(664 * 254 - 2, 4)}},
       0,
       0,
       {{"This file was not put onto the disk:", "HELLO",
         "It needs 4 blocks; the disk has 0 blocks free."},
        {"This file was not put onto the disk:", "NOTES",
         "It needs 1 block; the disk has 0 blocks free."},
        {"This file was not put onto the disk:", "EMPTY",
         "It needs 1 block; the disk has 0 blocks free."}}},
  };
  Source("hello.prg", Pattern(1000, 7));
  Source("Notes.SEQ", Pattern(254, 8));
  Source("empty.usr", {});
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    if (panel_ != nullptr) host_.Close(panel_);
    dialogs_.Clear();
    const TBytes image = Disk(c.before);
    Open(image);
    std::vector<bool> selected;
    EXPECT_EQ(Put({"hello.prg", "Notes.SEQ", "empty.usr"}, 0, 0, &selected), c.result);
    if (c.said.empty()) {
      EXPECT_TRUE(dialogs_.calls().empty());
      EXPECT_EQ(selected, (std::vector<bool>{false, false, false}));
    } else {
      ASSERT_EQ(dialogs_.calls().size(), c.said.size());
      for (std::size_t i = 0; i < c.said.size(); ++i) {
        ExpectMessage(dialogs_.calls()[i], kChangeFailedId, "Copy", c.said[i], {"OK"});
      }
    }
    std::vector<TSeen> expected;
    for (const TDiskFile& file : c.before) expected.push_back({file.name, 0x82, file.data});
    if (c.result == 1) {
      expected.push_back({"HELLO", 0x82, Pattern(1000, 7)});
      expected.push_back({"NOTES", 0x81, Pattern(254, 8)});
      expected.push_back({"EMPTY", 0x83, {}});
    }
    EXPECT_EQ(Seen(path_), expected);
    // The panel reads the image afresh: the new files, and the blocks free on the info panel.
    TNames names;
    for (const TSeen& seen : expected) names.push_back(seen.name);
    EXPECT_EQ(Listed(), names);
    const OpenPanelInfo info = host_.PanelInfo(panel_);
    EXPECT_EQ(info.FreeSize, std::uint64_t{c.free_after} * 254);
    if (c.result == 1) {
      const auto extracted = Cbmconvert(path_, dir_.File(std::string("cbm-") + c.what));
#if !defined(_WIN32)
      EXPECT_EQ(extracted.at("hello.prg"), Pattern(1000, 7));
      EXPECT_EQ(extracted.at("notes.seq"), Pattern(254, 8));
#endif
    } else {
      EXPECT_EQ(ReadHostFile(path_), image);
    }
  }
}

// The overwrite question for a disk file of the same name, and each answer.
TEST_F(Far3WriteTest, OverwriteAnswers) {
  const TBytes old_game = Pattern(20 * 254, 1);
  const TBytes old_other = Pattern(100, 2);
  const TBytes image = Disk({{"GAME", old_game}, {"OTHER", old_other}});
  Source("game.prg", Pattern(10, 3));
  Source("other.prg", Pattern(11, 4));
  struct TCase {
    const char* what;
    std::vector<TDialogAnswer> answers;
    std::size_t questions;
    std::intptr_t result;
    bool game_new;
    bool other_new;
  };
  const TCase cases[] = {
      {"overwrite each", {Button(0), Button(0)}, 2, 1, true, true},
      {"skip, then overwrite", {Button(1), Button(0)}, 2, 0, false, true},
      {"overwrite all", {Button(2)}, 1, 1, true, true},
      {"skip all", {Button(3)}, 1, 0, false, false},
      {"cancel", {Button(4)}, 1, -1, false, false},
      {"Esc", {TDialogAnswer::Esc()}, 1, -1, false, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    Reopen(image);
    dialogs_.Script(c.answers);
    EXPECT_EQ(Put({"game.prg", "other.prg"}), c.result);
    ASSERT_EQ(dialogs_.calls().size(), c.questions);
    ExpectMessage(dialogs_.calls()[0], kReplaceEntryId, "Warning",
                  {"The disk holds a file of this name already:", "GAME", "New: 1 block",
                   "Existing: 20 blocks"},
                  kOverwriteButtons);
    const std::vector<TSeen> expected = {{"GAME", 0x82, c.game_new ? Pattern(10, 3) : old_game},
                                         {"OTHER", 0x82, c.other_new ? Pattern(11, 4) : old_other}};
    EXPECT_EQ(Seen(path_), expected);
    if (!c.game_new && !c.other_new) {
      EXPECT_EQ(ReadHostFile(path_), image);
    }
  }
}

// F6: the host files go only once the image is written, and only those that went in.
TEST_F(Far3WriteTest, MoveDeletesOnlyTheSourcesThatWentIn) {
  Open(Disk({}));
  Source("small.prg", Pattern(100, 1));
  Source("huge.prg", Pattern(200000, 2));
  fs::create_directory(dir_.File("src/sub"));
  std::vector<bool> selected;
  EXPECT_EQ(Put({"small.prg", "huge.prg", "sub"}, 1, 0, &selected), 0);
  EXPECT_FALSE(fs::exists(dir_.File("src/small.prg")));
  EXPECT_EQ(ReadHostFile(dir_.File("src/huge.prg")), Pattern(200000, 2));
  EXPECT_TRUE(fs::is_directory(dir_.File("src/sub")));
  EXPECT_EQ(selected, (std::vector<bool>{false, true, true}));
  ASSERT_EQ(dialogs_.calls().size(), 2u);
  ExpectMessage(dialogs_.calls()[0], kChangeFailedId, "Move",
                {"This file was not put onto the disk:", "HUGE",
                 "It needs 788 blocks; the disk has 663 blocks free."},
                {"OK"});
  ExpectMessage(dialogs_.calls()[1], kChangeFailedId, "Move",
                {"Folders are not put onto a disk; skipped:", "sub"}, {"OK"});
  EXPECT_EQ(Seen(path_), (std::vector<TSeen>{{"SMALL", 0x82, Pattern(100, 1)}}));
}

// The image is written before any source goes: when the write fails, or another program
// changed the image meanwhile, every source of the move stays and the user hears why.

TEST_F(Far3WriteTest, MoveKeepsEverySourceWhenTheImageIsNotWritten) {
  struct TCase {
    const char* what;
    TFileHook hook;
    const char* first_line;
  };
  const TCase cases[] = {
      {"the rename fails", &FailTheRename, "Cannot write the disk image:"},
      {"changed meanwhile", &ChangeTheImage, "The disk image was not changed:"},
  };
  const TBytes image = Disk({});
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    Reopen(image);
    Source("one.prg", Pattern(100, 1));
    Source("two.prg", Pattern(200, 2));
    const TBytes before = ReadHostFile(path_);
    HookImage(path_);
    const TFileHook previous = SetFileHookForTesting(c.hook);
    const std::intptr_t result = Put({"one.prg", "two.prg"}, 1);
    SetFileHookForTesting(previous);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(ReadHostFile(dir_.File("src/one.prg")), Pattern(100, 1));
    EXPECT_EQ(ReadHostFile(dir_.File("src/two.prg")), Pattern(200, 2));
    ASSERT_EQ(dialogs_.calls().size(), 1u);
    EXPECT_EQ(dialogs_.calls()[0].title, "Move");
    ASSERT_FALSE(dialogs_.calls()[0].lines.empty());
    EXPECT_EQ(dialogs_.calls()[0].lines[0], c.first_line);
    if (c.hook == &FailTheRename) {
      EXPECT_EQ(ReadHostFile(path_), before);
    }
    TNames left;
    for (const auto& entry : fs::directory_iterator(dir_.path())) {
      left.push_back(entry.path().filename().string());
    }
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (TNames{"disk.d64", "src"})) << "no temporary file stays";
  }
}

// The source that the hook below changes, as the user may while a later file's question is
// open: after it was read, before the image is compared.
std::string changed_source;
std::uint64_t changed_source_time = 0;

int RewriteTheSource(THookPoint point, const std::string&) {
  if (point == THookPoint::kCompare) {
    TBytes bytes = ReadHostFile(changed_source);
    bytes[0] ^= 0xFF;
    std::fstream(changed_source, std::ios::in | std::ios::out | std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), 1);
  }
  return 0;
}
int ReplaceTheSource(THookPoint point, const std::string&) {
  if (point == THookPoint::kCompare) {
    TBytes bytes = ReadHostFile(changed_source);
    bytes[0] ^= 0xFF;
    WriteHostFile(changed_source + ".new", bytes);
    // Its time as the old one's, so only the file number tells them apart.
    tolvan::testing::SetModificationTime(changed_source + ".new", changed_source_time);
    fs::rename(changed_source + ".new", changed_source);
  }
  return 0;
}

// F6 into the image deletes a source only while it is the very file that was read: one
// that changed since (rewritten in place, or another file renamed over its name with the
// same length and time) stays, and the user hears so. The disk holds it as it was read.
TEST_F(Far3WriteTest, MoveKeepsASourceThatChangedAfterItWasRead) {
  struct TCase {
    const char* what;
    TFileHook hook;
  };
  const TCase cases[] = {{"rewritten in place", &RewriteTheSource},
                         {"another file at its name", &ReplaceTheSource}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    Reopen(Disk({}));
    Source("doc.seq", Pattern(100, 1));
    Source("two.prg", Pattern(200, 2));
    changed_source = src_ + kPathSeparator + "doc.seq";
    ASSERT_TRUE(
        tolvan::testing::SetModificationTime(changed_source, tolvan::testing::kKnownFileTime));
    changed_source_time = tolvan::testing::kKnownFileTime;
    TBytes changed = Pattern(100, 1);
    changed[0] ^= 0xFF;
    const TFileHook previous = SetFileHookForTesting(c.hook);
    const std::intptr_t result = Put({"doc.seq", "two.prg"}, 1);
    SetFileHookForTesting(previous);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(ReadHostFile(changed_source), changed);
    EXPECT_FALSE(fs::exists(dir_.File("src/two.prg")));
    ASSERT_EQ(dialogs_.calls().size(), 1u);
    ExpectMessage(dialogs_.calls()[0], kChangeFailedId, "Move",
                  {"It is on the disk now as it was read; its host file changed since, and stays:",
                   changed_source},
                  {"OK"});
    EXPECT_EQ(Seen(path_),
              (std::vector<TSeen>{{"DOC", 0x81, Pattern(100, 1)}, {"TWO", 0x82, Pattern(200, 2)}}));
  }
}

// A link among the sources puts the file it leads to, whole; a link to a folder is a
// folder. (Natively: Windows makes links only with a right of its own.)
TEST_F(Far3WriteTest, LinksPutWhatTheyLeadTo) {
#if defined(_WIN32)
  GTEST_SKIP() << "no links without the right to make them";
#else
  Open(Disk({}));
  WriteHostFile(dir_.File("real.bin"), Pattern(3000, 5));
  fs::create_directory(dir_.File("folder"));
  fs::create_symlink(dir_.File("real.bin"), dir_.File("src/link.prg"));
  fs::create_directory_symlink(dir_.File("folder"), dir_.File("src/dir.prg"));
  EXPECT_EQ(Put({"link.prg", "dir.prg"}), 0);
  EXPECT_EQ(Seen(path_), (std::vector<TSeen>{{"LINK", 0x82, Pattern(3000, 5)}}));
  ASSERT_EQ(dialogs_.calls().size(), 1u);
  EXPECT_EQ(dialogs_.calls()[0].lines,
            (TLines{"Folders are not put onto a disk; skipped:", "dir.prg"}));
#endif
}

// A copy from another plugin's panel asks nothing, replaces nothing, and says with 0 that
// something did not go in.
TEST_F(Far3WriteTest, QuietPutsReplaceNothing) {
  const TBytes old_game = Pattern(300, 1);
  Open(Disk({{"GAME", old_game}}));
  Source("game.prg", Pattern(10, 3));
  Source("new.prg", Pattern(11, 4));
  Source("more.prg", Pattern(12, 5));
  EXPECT_EQ(Put({"game.prg", "new.prg"}, 0, OPM_SILENT), 0);
  EXPECT_EQ(Put({"more.prg"}, 0, OPM_SILENT), 1);
  EXPECT_TRUE(dialogs_.calls().empty());
  EXPECT_EQ(Seen(path_), (std::vector<TSeen>{{"GAME", 0x82, old_game},
                                             {"NEW", 0x82, Pattern(11, 4)},
                                             {"MORE", 0x82, Pattern(12, 5)}}));
}

// A read-only image is refused before anything is asked, and stays as it was.
TEST_F(Far3WriteTest, ReadOnlyImageIsRefusedBeforeAnyQuestionUnprivileged) {
  const TBytes image = Disk({{"GAME", Pattern(300, 1)}});
  Open(image);
  Source("game.prg", Pattern(10, 3));
  fs::permissions(path_, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  EXPECT_EQ(Put({"game.prg"}), 0);
  EXPECT_EQ(host_.DeleteFiles(panel_, items_), 0);
  const TLines said = {"The disk image was not changed:", path_,
                       "It is read-only, or its folder lets no file be made beside it."};
  ASSERT_EQ(dialogs_.calls().size(), 2u);
  ExpectMessage(dialogs_.calls()[0], kChangeFailedId, "Copy", said, {"OK"});
  ExpectMessage(dialogs_.calls()[1], kChangeFailedId, "Delete", said, {"OK"});
  EXPECT_EQ(ReadHostFile(path_), image);
  fs::permissions(path_, fs::perms::owner_write, fs::perm_options::add);
}

// Through a link the image itself is replaced, beside itself: the link stays a link, the
// folder that holds the link gets nothing. (Skipped where no link can be made: Windows makes
// them only with a right of its own.)
TEST_F(Far3WriteTest, AnImageReachedThroughALinkIsReplacedWhereItIs) {
  WriteHostFile(path_, Disk({}));
  const std::string links = dir_.File("links");
  fs::create_directory(links);
  const std::string link = links + kPathSeparator + "disk.d64";
  std::error_code made;
  fs::create_symlink(path_, link, made);
  if (made) GTEST_SKIP() << "no links here: " << made.message();
  panel_ = host_.OpenFile(link);
  ASSERT_NE(panel_, nullptr);
  Source("game.prg", Pattern(300, 1));
  EXPECT_EQ(Put({"game.prg"}), 1);
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(fs::read_symlink(link), path_);
  EXPECT_EQ(Seen(path_), (std::vector<TSeen>{{"GAME", 0x82, Pattern(300, 1)}}));
  EXPECT_EQ(tolvan::testing::FilesIn(links), TNames{"disk.d64"});
  EXPECT_EQ(tolvan::testing::FilesIn(dir_.path()), (TNames{"disk.d64", "links", "src"}));
}

#if !defined(_WIN32)
// The image keeps its owner, group and permission bits; where the user who changes it could
// not give them to the new image (another user's image that this one may write), or could
// not replace it at all (in a sticky folder), nothing is asked and nothing written. Only
// root makes another user's files: the cases act as nobody for the change alone.
TEST_F(Far3WriteTest, AnImageKeepsItsOwnerOrIsNotChanged) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root gives a file to another user";
  struct TCase {
    const char* what;
    bool as_nobody;
    mode_t folder_mode;
    const char* refusal;  // nothing: changed
  };
  const TCase cases[] = {
      {"root changes it", false, 0755, nullptr},
      {"another user may write it", true, 0777,
       "The disk image's owner or group could not be kept by a change; nothing was written."},
      {"another user's, in a sticky folder", true, 01777,
       "It is read-only, or its folder lets no file be made beside it."},
  };
  constexpr uid_t kNobody = 65534;
  fs::permissions(src_, fs::perms::all);
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    Reopen(Disk({}));
    Source("game.prg", Pattern(300, 1));
    const TBytes image = ReadHostFile(path_);
    ASSERT_EQ(::chown(path_.c_str(), 1234, 5678), 0);
    ASSERT_EQ(::chmod(path_.c_str(), c.as_nobody ? 0666 : 0640), 0);
    ASSERT_EQ(::chmod(dir_.path().c_str(), c.folder_mode), 0);
    if (c.as_nobody) {
      ASSERT_EQ(::setegid(kNobody), 0);
      ASSERT_EQ(::seteuid(kNobody), 0);
    }
    const std::intptr_t result = Put({"game.prg"});
    if (c.as_nobody) {
      ASSERT_EQ(::seteuid(0), 0);
      ASSERT_EQ(::setegid(0), 0);
    }
    ::chmod(dir_.path().c_str(), 0700);
    struct stat st {};
    ASSERT_EQ(::stat(path_.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 1234u);
    EXPECT_EQ(st.st_gid, 5678u);
    EXPECT_EQ(st.st_mode & 07777, c.as_nobody ? 0666u : 0640u);
    if (c.refusal == nullptr) {
      EXPECT_EQ(result, 1);
      EXPECT_EQ(Seen(path_), (std::vector<TSeen>{{"GAME", 0x82, Pattern(300, 1)}}));
      continue;
    }
    EXPECT_EQ(result, 0);
    EXPECT_EQ(ReadHostFile(path_), image);
    ASSERT_EQ(dialogs_.calls().size(), 1u);
    ExpectMessage(dialogs_.calls()[0], kChangeFailedId, "Copy",
                  {"The disk image was not changed:", path_, c.refusal}, {"OK"});
  }
}
#endif

// Windows: the image keeps the attributes a user gave it (system, hidden). Skipped where
// the file system keeps no such attributes (Wine on a file system without extended
// attributes).
TEST_F(Far3WriteTest, AnImageKeepsItsAttributes) {
#if !defined(_WIN32)
  GTEST_SKIP() << "Windows keeps attributes";
#else
  Open(Disk({}));
  constexpr std::uint32_t kHiddenSystem = 0x2 | 0x4;
  if (!tolvan::testing::AddAttributes(path_, kHiddenSystem) ||
      (tolvan::testing::AttributesOf(path_) & kHiddenSystem) != kHiddenSystem) {
    GTEST_SKIP() << "the file system keeps no hidden or system attribute";
  }
  Source("game.prg", Pattern(300, 1));
  EXPECT_EQ(Put({"game.prg"}), 1);
  EXPECT_EQ(tolvan::testing::AttributesOf(path_) & kHiddenSystem, kHiddenSystem);
  EXPECT_EQ(Seen(path_), (std::vector<TSeen>{{"GAME", 0x82, Pattern(300, 1)}}));
#endif
}

// What keeps a change from an image, made by the test and undone when it goes.
using THolder = std::shared_ptr<void>;

// An image that no change may replace is refused before anything is asked (the put would
// ask about GAME), whoever runs the plugin, and stays as it was.
TEST_F(Far3WriteTest, ImagesNoChangeMayReplaceAreRefusedBeforeAnyQuestion) {
  struct TCase {
    const char* what;
    THolder (*hold)(const std::string& path);
    const char* reason;
  };
  const TCase cases[] = {
    {"no write bit, for root too",
     [](const std::string& path) {
       fs::permissions(path,
                       fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                       fs::perm_options::remove);
       return THolder(new std::string(path), [](void* p) {
         fs::permissions(*static_cast<std::string*>(p), fs::perms::owner_write,
                         fs::perm_options::add);
         delete static_cast<std::string*>(p);
       });
     },
     "It is read-only, or its folder lets no file be made beside it."},
    {"a second hard link",
     [](const std::string& path) {
       fs::create_hard_link(path, path + ".other");
       return THolder();
     },
     "The disk image has other names (hard links) that a change would split; nothing was "
     "written."},
    {"another writer holds it",
     [](const std::string& path) {
       return THolder(std::make_shared<TLockedFile>(TLockedFile::Hold(path)));
     },
     "Another program is changing this disk image; nothing was written."},
#if defined(_WIN32)
    {"another program has it open", &tolvan::testing::OpenElsewhere,
     "Another program has this disk image open; nothing was written."},
#endif
  };
  const TBytes image = Disk({{"GAME", Pattern(300, 1)}});
  Source("game.prg", Pattern(10, 3));
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(path_ + ".other");
    Reopen(image);
    {
      const THolder held = c.hold(path_);
      EXPECT_EQ(Put({"game.prg"}), 0);
    }
    ASSERT_EQ(dialogs_.calls().size(), 1u);
    ExpectMessage(dialogs_.calls()[0], kChangeFailedId, "Copy",
                  {"The disk image was not changed:", path_, c.reason}, {"OK"});
    EXPECT_EQ(ReadHostFile(path_), image);
  }
}

// A folder that lets no file be made beside the image refuses the change before anything is
// asked: the put would ask about GAME, the delete whether to delete.
TEST_F(Far3WriteTest, ImageInAFolderThatTakesNoFileIsRefusedBeforeAnyQuestionUnprivileged) {
  const TBytes image = Disk({{"GAME", Pattern(300, 1)}});
  Open(image);
  Source("game.prg", Pattern(10, 3));
  fs::permissions(dir_.path(),
                  fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  // A folder's read-only attribute keeps no file out on Windows: only a file system or an
  // access list does, which the test cannot make there.
  if (std::ofstream(dir_.File("probe"))) {
    fs::remove(dir_.File("probe"));
    fs::permissions(dir_.path(), fs::perms::owner_write, fs::perm_options::add);
    GTEST_SKIP() << "the folder takes files whatever its permissions say";
  }
  const std::intptr_t put = Put({"game.prg"});
  const std::intptr_t deleted = host_.DeleteFiles(panel_, items_);
  fs::permissions(dir_.path(), fs::perms::owner_write, fs::perm_options::add);
  EXPECT_EQ(put, 0);
  EXPECT_EQ(deleted, 0);
  const TLines said = {"The disk image was not changed:", path_,
                       "It is read-only, or its folder lets no file be made beside it."};
  ASSERT_EQ(dialogs_.calls().size(), 2u);
  ExpectMessage(dialogs_.calls()[0], kChangeFailedId, "Copy", said, {"OK"});
  ExpectMessage(dialogs_.calls()[1], kChangeFailedId, "Delete", said, {"OK"});
  EXPECT_EQ(ReadHostFile(path_), image);
}

// F8: the plugin asks, then scratches every file in one write; no and Esc change nothing;
// a quiet delete asks nothing.
TEST_F(Far3WriteTest, DeleteAsksThenScratches) {
  const TBytes image =
      Disk({{"GAME", Pattern(300, 1)}, {"OTHER", Pattern(30, 2)}, {"THIRD", Pattern(3, 3)}});
  struct TCase {
    const char* what;
    TNames names;
    std::uint64_t op_mode;
    std::vector<TDialogAnswer> answers;
    const char* question;  // null: none asked
    std::intptr_t result;
    TNames left;
  };
  const TCase cases[] = {
      {"one", {"GAME"}, 0, {}, "Delete \"GAME\" from disk.d64?", 1, {"OTHER", "THIRD"}},
      {"two", {"GAME", "THIRD"}, 0, {}, "Delete 2 files from disk.d64?", 1, {"OTHER"}},
      {"no",
       {"GAME"},
       0,
       {Button(1)},
       "Delete \"GAME\" from disk.d64?",
       0,
       {"GAME", "OTHER", "THIRD"}},
      {"Esc",
       {"GAME"},
       0,
       {TDialogAnswer::Esc()},
       "Delete \"GAME\" from disk.d64?",
       0,
       {"GAME", "OTHER", "THIRD"}},
      {"quiet", {"OTHER"}, OPM_SILENT, {}, nullptr, 1, {"GAME", "THIRD"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    Reopen(image);
    dialogs_.Script(c.answers);
    EXPECT_EQ(host_.DeleteFiles(panel_, Named(c.names), c.op_mode), c.result);
    if (c.question == nullptr) {
      EXPECT_TRUE(dialogs_.calls().empty());
    } else {
      ASSERT_EQ(dialogs_.calls().size(), 1u);
      ExpectMessage(dialogs_.calls()[0], kDeleteQuestionId, "Delete", {c.question},
                    {"&Delete", "&Cancel"});
    }
    EXPECT_EQ(Listed(), c.left);
    if (c.result == 0) {
      EXPECT_EQ(ReadHostFile(path_), image);
    }
  }
}

// A locked entry is not scratched, and said; the others go.
TEST_F(Far3WriteTest, DeleteRefusesALockedEntry) {
  TBytes image = Disk({{"GAME", Pattern(300, 1)}, {"OTHER", Pattern(30, 2)}});
  image[TImageBuilder::Position(18, 1) + 0x20 + 2] = 0xC2;  // OTHER's slot, locked
  Open(image);
  EXPECT_EQ(host_.DeleteFiles(panel_, Named({"GAME", "OTHER"})), 0);
  ASSERT_EQ(dialogs_.calls().size(), 2u);
  EXPECT_EQ(dialogs_.calls()[1].title, "Delete");
  ASSERT_EQ(dialogs_.calls()[1].lines.size(), 3u);
  EXPECT_EQ(dialogs_.calls()[1].lines[0], "This file was not deleted:");
  EXPECT_EQ(dialogs_.calls()[1].lines[1], "OTHER");
  EXPECT_EQ(Listed(), (TNames{"OTHER"}));
}

// After F4 the host saves the edit from its temporary folder: the entry the file came
// from gets the new bytes, keeping its type and its place.
TEST_F(Far3WriteTest, EditSavedOverTheEntryItCameFrom) {
  Open(Disk({{"GAME", Pattern(300, 1)},
             {"NOTES", Pattern(30, 2), edit::TFileKind::kSeq},
             {"OTHER", Pattern(3, 3)}}));
  const std::string temp = dir_.File("FAR1.tmp");
  fs::create_directory(temp);
  std::vector<THostItem> notes = Named({"NOTES"});
  ASSERT_EQ(host_.GetFiles(panel_, notes, temp, 0, OPM_SILENT | OPM_EDIT), 1);
  const std::string edited = (fs::path(temp) / "NOTES.seq").string();
  for (std::size_t size : {700u, 10u}) {
    SCOPED_TRACE(size);
    WriteHostFile(edited, Pattern(size, 9));
    EXPECT_EQ(host_.PutFiles(panel_, temp, {"NOTES.seq"}, 0, OPM_EDIT), 1);
    EXPECT_EQ(Seen(path_), (std::vector<TSeen>{{"GAME", 0x82, Pattern(300, 1)},
                                               {"NOTES", 0x81, Pattern(size, 9)},
                                               {"OTHER", 0x82, Pattern(3, 3)}}));
  }
  EXPECT_TRUE(dialogs_.calls().empty());
}

// When the entry cannot be found through the extraction, nothing is saved, and the user
// hears why.
TEST_F(Far3WriteTest, EditNotSavedWhereItsEntryIsUnknownOrChanged) {
  Open(Disk({{"GAME", Pattern(300, 1)}, {"NOTES", Pattern(30, 2)}}));
  const std::string temp = dir_.File("FAR2.tmp");
  fs::create_directory(temp);
  WriteHostFile((fs::path(temp) / "STRAY.prg").string(), Pattern(5, 5));
  EXPECT_EQ(host_.PutFiles(panel_, temp, {"STRAY.prg"}, 0, OPM_EDIT), 0);

  std::vector<THostItem> notes = Named({"NOTES"});
  ASSERT_EQ(host_.GetFiles(panel_, notes, temp, 0, OPM_SILENT | OPM_EDIT), 1);
  EXPECT_EQ(host_.DeleteFiles(panel_, Named({"NOTES"}), OPM_SILENT), 1);
  const TBytes after_delete = ReadHostFile(path_);
  WriteHostFile((fs::path(temp) / "NOTES.prg").string(), Pattern(50, 6));
  EXPECT_EQ(host_.PutFiles(panel_, temp, {"NOTES.prg"}, 0, OPM_EDIT), 0);
  EXPECT_EQ(ReadHostFile(path_), after_delete);

  ASSERT_EQ(dialogs_.calls().size(), 2u);
  const TLines reasons[] = {{"It was not extracted from this panel, or not for editing."},
                            {"Its entry on the disk changed since it was extracted."}};
  for (std::size_t i = 0; i < 2; ++i) {
    ExpectMessage(dialogs_.calls()[i], kChangeFailedId, "Save",
                  {"The edited file was not saved into the disk image:", path_, reasons[i][0]},
                  {"OK"});
  }
}

// Inside a D81 sub-directory files are put and deleted on its own directory and BAM, the
// root's left as it was; on a tape nothing is put or deleted, and the user hears why.
TEST_F(Far3WriteTest, WritesInsideASubDirectoryGoToItsOwnDirectory) {
  TDiskBuilder disk(cbm::kD81, 0, "FOLDERS", "F1");
  disk.AddFile(TDiskBuilder::kRoot, Padded("TOP"), Pattern(500, 1));
  const int part = disk.AddPartition(TDiskBuilder::kRoot, Padded("PART"), {10, 0}, 120, true);
  disk.AddFile(part, Padded("INNER"), Pattern(900, 2));
  path_ = dir_.File("folders.d81");
  Open(disk.Bytes());
  Source("new.prg", Pattern(300, 3));
  ASSERT_EQ(host_.SetDirectory(panel_, "PART"), 1);
  const std::vector<THostItem> inner = host_.Refresh(panel_).items;
  EXPECT_EQ(Put({"new.prg"}), 1);
  EXPECT_EQ(host_.DeleteFiles(panel_, testing::Named(inner, {"INNER"})), 1);
  EXPECT_EQ(Listed(), (TNames{"NEW"}));
  const TBytes written = ReadHostFile(path_);
  // Only the partition's tracks 10-12 changed.
  const std::size_t from = 9 * 40 * 256, to = 12 * 40 * 256;
  EXPECT_TRUE(std::equal(written.begin(), written.begin() + from, disk.Bytes().begin()));
  EXPECT_TRUE(std::equal(written.begin() + to, written.end(), disk.Bytes().begin() + to));
  ASSERT_EQ(host_.SetDirectory(panel_, ".."), 1);
  EXPECT_EQ(Listed(), (TNames{"TOP", "PART"}));
  ASSERT_EQ(dialogs_.calls().size(), 1u) << "the delete question only";
  EXPECT_TRUE(testing::SameGuid(dialogs_.calls()[0].id, kDeleteQuestionId));
  dialogs_.Clear();

  TTapeBuilder tape;
  tape.Add("GAME", Pattern(100, 4));
  host_.Close(panel_);
  path_ = dir_.File("tape.t64");
  Open(tape.Build());
  EXPECT_EQ(Put({"new.prg"}), 0);
  EXPECT_EQ(host_.DeleteFiles(panel_, items_), 0);
  EXPECT_EQ(ReadHostFile(path_), tape.Build());
  const char* const titles[] = {"Copy", "Delete"};
  ASSERT_EQ(dialogs_.calls().size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    ExpectMessage(dialogs_.calls()[i], kChangeFailedId, titles[i],
                  {"The disk image was not changed:", path_, "A tape image is only read."}, {"OK"});
  }
}

// F4 where nothing can be saved back (on a tape) opens a read-only file, and a save of it
// anyway is refused with the true reason; at a disk's root and inside a D81 sub-directory
// the file is as writable as any.
TEST_F(Far3WriteTest, EditWhereNothingCanBeSavedIsReadOnly) {
  TDiskBuilder disk(cbm::kD81, 0, "FOLDERS", "F1");
  disk.AddFile(TDiskBuilder::kRoot, Padded("TOP"), Pattern(500, 1));
  const int part = disk.AddPartition(TDiskBuilder::kRoot, Padded("PART"), {10, 0}, 120, true);
  disk.AddFile(part, Padded("INNER"), Pattern(900, 2));
  TTapeBuilder tape;
  tape.Add("GAME", Pattern(100, 4));
  struct TCase {
    const char* image;
    TBytes bytes;
    const char* folder;
    const char* item;
    const char* host_file;
    const char* reason;  // of the refused save; null where the file is writable
  };
  const TCase cases[] = {
      {"folders.d81", disk.Bytes(), nullptr, "TOP", "TOP.prg", nullptr},
      {"folders.d81", disk.Bytes(), "PART", "INNER", "INNER.prg", nullptr},
      {"tape.t64", tape.Build(), nullptr, "GAME", "GAME.prg", "A tape image is only read."},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.item);
    if (panel_ != nullptr) host_.Close(panel_);
    path_ = dir_.File(c.image);
    Open(c.bytes);
    if (c.folder != nullptr) {
      ASSERT_EQ(host_.SetDirectory(panel_, c.folder), 1);
    }
    const TScratchDir temp;
    std::vector<THostItem> items = testing::Named(host_.Refresh(panel_).items, {c.item});
    ASSERT_EQ(host_.GetFiles(panel_, items, temp.path(), 0, OPM_SILENT | OPM_EDIT), 1);
    const fs::path file = fs::path(temp.path()) / c.host_file;
    const bool writable =
        (fs::status(file).permissions() & fs::perms::owner_write) != fs::perms::none;
    EXPECT_EQ(writable, c.reason == nullptr);
    if (c.reason == nullptr) continue;
    fs::permissions(file, fs::perms::owner_write, fs::perm_options::add);
    WriteHostFile(file.string(), Pattern(20, 9));
    dialogs_.Clear();
    EXPECT_EQ(host_.PutFiles(panel_, temp.path(), {c.host_file}, 0, OPM_EDIT), 0);
    EXPECT_EQ(ReadHostFile(path_), c.bytes);
    ASSERT_EQ(dialogs_.calls().size(), 1u);
    ExpectMessage(dialogs_.calls()[0], kChangeFailedId, "Save",
                  {"The edited file was not saved into the disk image:", path_, c.reason}, {"OK"});
  }
}

// F8 on locked files alone says they stay, without asking first.
TEST_F(Far3WriteTest, DeleteOfLockedFilesAloneAsksNothing) {
  TBytes image =
      Disk({{"GAME", Pattern(300, 1)}, {"OTHER", Pattern(3, 3)}, {"MORE", Pattern(9, 4)}});
  image[TImageBuilder::Position(18, 1) + 0x20 + 2] = 0xC2;  // OTHER's slot, locked
  image[TImageBuilder::Position(18, 1) + 0x40 + 2] = 0xC2;  // MORE's too
  Open(image);
  EXPECT_EQ(host_.DeleteFiles(panel_, Named({"OTHER", "MORE"})), 0);
  ASSERT_EQ(dialogs_.calls().size(), 1u);
  ExpectMessage(dialogs_.calls()[0], kChangeFailedId, "Delete",
                {"This file was not deleted:", "OTHER, MORE", "A locked file stays on the disk."},
                {"OK"});
  EXPECT_EQ(ReadHostFile(path_), image);
}

// A D81 with a file, a sub-directory holding three files (one of them in a sub-directory
// of its own), an empty one and a plain partition.
TDiskBuilder FoldersDisk() {
  TDiskBuilder disk(cbm::kD81, 0, "FOLDERS", "F1");
  disk.AddFile(TDiskBuilder::kRoot, Padded("TOP"), Pattern(500, 1));
  const int part = disk.AddPartition(TDiskBuilder::kRoot, Padded("PART"), {10, 0}, 240, true);
  disk.AddFile(part, Padded("INNER"), Pattern(900, 2));
  disk.AddFile(part, Padded("OTHER"), Pattern(90, 3));
  const int deeper = disk.AddPartition(part, Padded("DEEPER"), {12, 0}, 120, true);
  disk.AddFile(deeper, Padded("DEEP"), Pattern(9, 4));
  disk.AddPartition(TDiskBuilder::kRoot, Padded("EMPTY"), {20, 0}, 120, true);
  disk.AddPartition(TDiskBuilder::kRoot, Padded("RAW"), {5, 1}, 10, false);
  return disk;
}

// A host file whose disk name is a folder's or a partition's fails, and nothing is asked,
// not even after Overwrite all; a file's name is asked about as ever.
TEST_F(Far3WriteTest, PutNeverReplacesAFolderOrPartition) {
  const TDiskBuilder disk = FoldersDisk();
  path_ = dir_.File("folders.d81");
  Open(disk.Bytes());
  Source("top.prg", Pattern(30, 5));
  Source("part.prg", Pattern(5, 6));
  Source("raw", Pattern(5, 7));
  dialogs_.Script({Button(2)});  // TOP: Overwrite all
  EXPECT_EQ(Put({"top.prg", "part.prg", "raw"}), 0);
  ASSERT_EQ(dialogs_.calls().size(), 3u);
  EXPECT_TRUE(testing::SameGuid(dialogs_.calls()[0].id, kReplaceEntryId));
  for (std::size_t i = 1; i < 3; ++i) {
    ExpectMessage(dialogs_.calls()[i], kChangeFailedId, "Copy",
                  {"This file was not put onto the disk:", i == 1 ? "PART" : "RAW",
                   "A folder of this name is on the disk."},
                  {"OK"});
  }
  EXPECT_EQ(Listed(), (TNames{"TOP", "PART", "EMPTY", "RAW"}));
  ASSERT_EQ(host_.SetDirectory(panel_, "PART"), 1);
  EXPECT_EQ(Listed(), (TNames{"INNER", "OTHER", "DEEPER"}));

  // Without a user the same: nothing replaced.
  ASSERT_EQ(host_.SetDirectory(panel_, ".."), 1);
  const TBytes before = ReadHostFile(path_);
  dialogs_.Clear();
  EXPECT_EQ(Put({"part.prg"}, 0, OPM_SILENT), 0);
  EXPECT_TRUE(dialogs_.calls().empty());
  EXPECT_EQ(ReadHostFile(path_), before);
}

// F8: the files selected are asked about together, then each folder (with its files
// counted all the way down) and partition apart; Skip keeps one, Cancel keeps everything.
TEST_F(Far3WriteTest, DeleteAsksAboutEachFolderApart) {
  const TDiskBuilder disk = FoldersDisk();
  struct TCase {
    const char* what;
    TNames names;
    std::vector<TDialogAnswer> answers;
    std::vector<std::pair<TGuid, std::string>> asked;
    std::intptr_t result;
    TNames left;
  };
  const std::string part = "Delete the folder \"PART\" and the 3 files in it?";
  const TCase cases[] = {
      {"a folder", {"PART"}, {}, {{kDeleteFolderId, part}}, 1, {"TOP", "EMPTY", "RAW"}},
      {"a file and a folder skipped",
       {"TOP", "PART"},
       {Button(0), Button(1)},
       {{kDeleteQuestionId, "Delete \"TOP\" from folders.d81?"}, {kDeleteFolderId, part}},
       0,
       {"PART", "EMPTY", "RAW"}},
      {"an empty folder and a partition",
       {"EMPTY", "RAW"},
       {},
       {{kDeleteFolderId, "Delete the empty folder \"EMPTY\"?"},
        {kDeleteFolderId, "Delete \"RAW\", a partition of 10 blocks?"}},
       1,
       {"TOP", "PART"}},
      {"cancelled at a folder",
       {"TOP", "RAW", "PART"},
       {Button(0), Button(0), TDialogAnswer::Esc()},
       {{kDeleteQuestionId, "Delete \"TOP\" from folders.d81?"},
        {kDeleteFolderId, part},
        {kDeleteFolderId, "Delete \"RAW\", a partition of 10 blocks?"}},
       0,
       {"TOP", "PART", "EMPTY", "RAW"}},
  };
  path_ = dir_.File("folders.d81");
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    Reopen(disk.Bytes());
    dialogs_.Script(c.answers);
    EXPECT_EQ(host_.DeleteFiles(panel_, Named(c.names)), c.result);
    ASSERT_EQ(dialogs_.calls().size(), c.asked.size());
    for (std::size_t i = 0; i < c.asked.size(); ++i) {
      const bool folder = testing::SameGuid(c.asked[i].first, kDeleteFolderId);
      ExpectMessage(dialogs_.calls()[i], c.asked[i].first, "Delete", {c.asked[i].second},
                    folder ? TLines{"&Delete", "&Skip", "&Cancel"} : TLines{"&Delete", "&Cancel"});
    }
    EXPECT_EQ(Listed(), c.left);
  }
}

// Directory art, entries whose chains run through the header and the directory: other
// files are put and deleted, and a put that would make the directory grow, which would
// change the art's chain, is refused before anything is asked, naming the entry as the
// panel shows it.
TEST_F(Far3WriteTest, DirectoryArtStaysThroughPutsAndDeletes) {
  TDiskBuilder disk(cbm::kD64);
  disk.AddFile(TDiskBuilder::kRoot, Padded("REAL"), Pattern(600, 1));
  disk.AddEntry(TDiskBuilder::kRoot, Padded("\xB0\xB1 ART \xB2"), {18, 0}, 0x82, 2);
  disk.AddEntry(TDiskBuilder::kRoot, Padded("\xA6 DIR"), {18, 1}, 0x82, 1);
  for (int i = 0; i < 4; ++i) {
    disk.AddFile(TDiskBuilder::kRoot, Padded("F" + std::to_string(i)), Pattern(100, 2));
  }
  Open(disk.Bytes());
  Source("new.prg", Pattern(300, 3));
  Source("more.prg", Pattern(30, 4));
  Source("real.prg", Pattern(40, 5));
  EXPECT_EQ(Put({"new.prg"}), 1);
  EXPECT_EQ(host_.DeleteFiles(panel_, Named({"F0"}), OPM_SILENT), 1);
  const std::string art = testing::Utf8(DisplayText("\xB0\xB1 ART \xB2"));
  EXPECT_EQ(Listed(),
            (TNames{"REAL", art, testing::Utf8(DisplayText("\xA6 DIR")), "F1", "F2", "F3", "NEW"}));
  dialogs_.Clear();
  EXPECT_EQ(Put({"more.prg", "new.prg", "real.prg"}), 1);  // one new name, two replaced
  EXPECT_EQ(dialogs_.calls().size(), 2u);

  dialogs_.Clear();
  EXPECT_EQ(Put({"new.prg", "another.prg"}), 0);
  ASSERT_EQ(dialogs_.calls().size(), 1u);
  ExpectMessage(dialogs_.calls()[0], kChangeFailedId, "Copy",
                {"The disk image was not changed:", path_,
                 "The directory has too few free entries for these files, and cannot grow without "
                 "changing \"" +
                     art + "\", whose chain runs through it."},
                {"OK"});
}

// Shift+F6 and Shift+F5 facing another plugin's panel (another image): the host would ask
// its own copy question for that panel, so the plugin takes the key and asks its own for
// the item under the cursor. A plain name renames or copies on this disk, a folder moves
// or copies out; the other image is untouched and both panels are read again. Facing a
// folder, and for F5/F6, the host goes on as it would.
TEST_F(Far3WriteTest, ShiftF6AndShiftF5FacingAnotherPluginPanelAskForTheFileUnderTheCursor) {
  const TBytes image = Disk({{"GAME", Pattern(300, 1)}, {"OTHER", Pattern(30, 2)}});
  const std::string other_path = dir_.File("other.d64");
  const TBytes other_image = Disk({{"ELSE", Pattern(40, 3)}});
  WriteHostFile(other_path, other_image);
  const HANDLE other = host_.OpenFile(other_path);
  ASSERT_NE(other, nullptr);
  const std::string out = dir_.File("out");
  fs::create_directory(out);
  constexpr std::uint16_t kF5 = 0x74, kF6 = 0x75;
  constexpr std::uint32_t kShiftKey = 0x10;
  struct TCase {
    const char* what;
    std::uint16_t key;
    std::uint32_t modifiers;
    bool facing_a_plugin;
    std::vector<TDialogAnswer> answers;
    std::intptr_t result;
    const char* question;  // null: none asked
    TNames listed;
    TNames out_files;
  };
  const TDialogAnswer to_out = TDialogAnswer::Typed(out);
  const TCase cases[] = {
      {"rename",
       kF6,
       kShiftKey,
       true,
       {TDialogAnswer::Typed("DEMO")},
       1,
       "Rename or move \"GAME\" to:",
       {"DEMO", "OTHER"},
       {}},
      {"copy",
       kF5,
       kShiftKey,
       true,
       {TDialogAnswer::Typed("COPY")},
       1,
       "Copy \"GAME\" to:",
       {"GAME", "OTHER", "COPY"},
       {}},
      {"move out",
       kF6,
       kShiftKey,
       true,
       {to_out},
       1,
       "Rename or move \"GAME\" to:",
       {"OTHER"},
       {"GAME.prg"}},
      {"copy out",
       kF5,
       kShiftKey,
       true,
       {to_out},
       1,
       "Copy \"GAME\" to:",
       {"GAME", "OTHER"},
       {"GAME.prg"}},
      {"Esc",
       kF6,
       kShiftKey,
       true,
       {TDialogAnswer::EscInput()},
       1,
       "Rename or move \"GAME\" to:",
       {"GAME", "OTHER"},
       {}},
      {"facing a folder", kF6, kShiftKey, false, {}, 0, nullptr, {"GAME", "OTHER"}, {}},
      {"F6", kF6, 0, true, {}, 0, nullptr, {"GAME", "OTHER"}, {}},
      {"F5", kF5, 0, true, {}, 0, nullptr, {"GAME", "OTHER"}, {}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    Reopen(image);
    fs::remove_all(out);
    fs::create_directory(out);
    dialogs_.SetPanels(c.facing_a_plugin ? other : nullptr, Named({"GAME"})[0]);
    dialogs_.Script(c.answers);
    EXPECT_EQ(host_.PressKey(panel_, c.key, c.modifiers), c.result);
    if (c.question == nullptr) {
      EXPECT_TRUE(dialogs_.calls().empty());
      EXPECT_TRUE(dialogs_.updated().empty());
    } else {
      ASSERT_EQ(dialogs_.calls().size(), 1u);
      EXPECT_TRUE(dialogs_.calls()[0].input_box);
      EXPECT_EQ(dialogs_.calls()[0].lines, TLines{c.question});
      EXPECT_EQ(dialogs_.calls()[0].source, "GAME");
      EXPECT_EQ(dialogs_.updated(), (std::vector<HANDLE>{PANEL_ACTIVE, PANEL_PASSIVE}));
    }
    EXPECT_EQ(Listed(), c.listed);
    EXPECT_EQ(tolvan::testing::FilesIn(out), c.out_files);
    EXPECT_EQ(ReadHostFile(other_path), other_image);
  }
  dialogs_.SetPanels(nullptr, std::nullopt);
  host_.Close(other);
}

// The plugins menu of a folder panel: its first entry writes a blank disk of the format the
// name's extension gives, and never replaces a file.
// The disk's name and ID and its check, chosen where no image panel is active (the host
// gives no panel of ours), change nothing and say where they work.
TEST_F(Far3WriteTest, TheImagePanelsMenuEntriesFromAFolderPanelSayWhereTheyWork) {
  for (const TGuid* entry : {&kDiskLabelMenuGuid, &kCheckDiskMenuGuid}) {
    dialogs_.Clear();
    OpenInfo open{};
    open.StructSize = sizeof open;
    open.OpenFrom = OPEN_PLUGINSMENU;
    open.Guid = entry;
    EXPECT_EQ(host_.exports().open(&open), nullptr);
    ASSERT_EQ(dialogs_.calls().size(), 1u);
    ExpectMessage(dialogs_.calls()[0], kChangeFailedId,
                  entry == &kDiskLabelMenuGuid ? "Disk name and ID" : "Check the disk",
                  {"Open a disk image in a panel first: this works on the image panel."}, {"OK"});
  }
}

TEST_F(Far3WriteTest, BlankDiskFromThePluginsMenu) {
  PluginInfo plugin{};
  plugin.StructSize = sizeof plugin;
  host_.exports().get_plugin_info(&plugin);
  ASSERT_GE(plugin.PluginMenu.Count, 1u);
  EXPECT_TRUE(testing::SameGuid(plugin.PluginMenu.Guids[0], kNewDiskMenuGuid));
  EXPECT_EQ(testing::Utf8(testing::TextAt(plugin.PluginMenu.Strings[0])), "Create a disk image");

  auto choose = [&](std::vector<TDialogAnswer> answers) {
    dialogs_.Clear();
    dialogs_.Script(std::move(answers));
    OpenInfo open{};
    open.StructSize = sizeof open;
    open.OpenFrom = OPEN_PLUGINSMENU;
    open.Guid = &kNewDiskMenuGuid;
    EXPECT_EQ(host_.exports().open(&open), nullptr);
  };
  struct TCase {
    const char* file;
    std::uintmax_t size;
  };
  for (const TCase& c : {TCase{"a.d64", 174848}, TCase{"b.D71", 349696}, TCase{"c.d81", 819200}}) {
    SCOPED_TRACE(c.file);
    const std::string path = dir_.File(c.file);
    choose({TDialogAnswer::Typed(path), TDialogAnswer::Typed("My Disk,ab")});
    ASSERT_EQ(dialogs_.calls().size(), 2u);
    EXPECT_TRUE(dialogs_.calls()[0].input_box);
    EXPECT_EQ(dialogs_.calls()[0].source, "NEW.d64");
    EXPECT_EQ(dialogs_.calls()[1].source, "NEW DISK,01");
    EXPECT_EQ(fs::file_size(path), c.size);
    if (c.size == 174848) {
      TD64 image(path);
      EXPECT_EQ(image.DiskName(), "MY DISK");
      EXPECT_EQ(image.DiskId(), "AB");
      EXPECT_EQ(image.Count(), 0);
      EXPECT_EQ(image.BlocksFree(), std::optional<std::uint32_t>(664));
    }
  }
  // An existing file and a name of no disk format are said at once, and the name is asked
  // again with what was typed; so is a name and ID without an ID. Esc asks no more.
  const std::string existing = dir_.File("a.d64");
  const TBytes kept = ReadHostFile(existing);
  for (const std::string& typed : {existing, dir_.File("d.txt")}) {
    choose({TDialogAnswer::Typed(typed), TDialogAnswer::Button(0), TDialogAnswer::EscInput()});
    ASSERT_EQ(dialogs_.calls().size(), 3u);
    const TLines said =
        typed == existing
            ? TLines{"A file of that name exists already, and is left as it is:", existing}
            : TLines{"The file name must end in .d64, .d71 or .d81:", typed};
    EXPECT_EQ(dialogs_.calls()[1].lines, said);
    EXPECT_TRUE(dialogs_.calls()[2].input_box);
    EXPECT_EQ(dialogs_.calls()[2].source, typed);
  }
  EXPECT_EQ(ReadHostFile(existing), kept);
  choose({TDialogAnswer::Typed(dir_.File("e.d64")), TDialogAnswer::Typed("NO ID"),
          TDialogAnswer::EscInput()});
  ASSERT_EQ(dialogs_.calls().size(), 3u);
  EXPECT_EQ(dialogs_.calls()[2].lines.at(0),
            "Give the disk name, a comma and an ID of 1 or 2 characters:");
  EXPECT_EQ(dialogs_.calls()[2].source, "NO ID");
  EXPECT_FALSE(fs::exists(dir_.File("e.d64")));
  choose({TDialogAnswer::Typed(dir_.File("e.d64")), TDialogAnswer::Typed("NO ID"),
          TDialogAnswer::Typed("NO ID,7")});
  EXPECT_EQ(TD64(dir_.File("e.d64")).DiskName(), "NO ID");
  choose({TDialogAnswer::EscInput()});
  EXPECT_EQ(dialogs_.calls().size(), 1u);
  EXPECT_FALSE(fs::exists(dir_.File("d.txt")));
  // A relative name is taken from the active panel's folder; on a plugin panel, from the
  // folder of the file it was opened on.
  const std::string left = dir_.File("left");
  const std::string right = dir_.File("right");
  fs::create_directory(left);
  fs::create_directory(right);
  dialogs_.SetActivePanel(left);
  choose({TDialogAnswer::Typed("rel.d64"), TDialogAnswer::Typed("REL,01")});
  EXPECT_TRUE(fs::exists(testing::HostPath(left, "rel.d64")));
  dialogs_.SetActivePanel({}, testing::HostPath(right, "disk.d81"));
  choose({TDialogAnswer::Typed("rel.d71"), TDialogAnswer::Typed("REL,01")});
  EXPECT_TRUE(fs::exists(testing::HostPath(right, "rel.d71")));
}

}  // namespace
}  // namespace tolvan::far3
