// Every image kind in the FAR 3 panel: the title, the format line and the free size, the
// listing and its copies; the sizes a D71 or D81 must have; a D81's sub-directories as
// folders, entered, left and copied into new host folders; its plain partitions as files.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>

#include "dialog_host.h"
#include "disk_builder.h"
#include "far3_host.h"
#include "linked_exports.h"
#include "panel_registry.h"
#include "scripted_console.h"
#include "t64_builder.h"

namespace tolvan::far3 {
namespace {

namespace fs = std::filesystem;
using testing::Text;
using testing::THostItem;
using testing::TText;
using tolvan::testing::Padded;
using tolvan::testing::Pattern;
using tolvan::testing::ReadHostFile;
using tolvan::testing::TBytes;
using tolvan::testing::TDiskBuilder;
using tolvan::testing::TScratchDir;
using tolvan::testing::TTapeBuilder;
using tolvan::testing::WriteHostFile;
using TNames = std::vector<std::string>;

TNames NamesIn(const std::string& folder) {
  TNames names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string() + (entry.is_directory() ? "/" : ""));
  }
  std::sort(names.begin(), names.end());
  return names;
}

// The data of an info line by its label; nothing when there is no such line.
std::optional<std::string> InfoData(const OpenPanelInfo& info, const std::string& label) {
  for (const testing::TInfoLine& line : testing::InfoLinesOf(info)) {
    if (line.text == Text(label)) return testing::Utf8(line.data);
  }
  return std::nullopt;
}

// "NAME" for a file, "NAME/" for a folder, "NAME TYPE" with the type column.
TNames Listed(const std::vector<THostItem>& items) {
  TNames names;
  for (const THostItem& item : items) {
    const bool folder = (item.attributes & kAttributeDirectory) != 0;
    names.push_back(testing::Utf8(item.name) + (folder ? "/" : "") + " " +
                    testing::Utf8(item.columns.at(0)));
  }
  return names;
}

TBytes WithStart(std::uint16_t start, const TBytes& data) {
  TBytes file = {static_cast<std::uint8_t>(start), static_cast<std::uint8_t>(start >> 8)};
  file.insert(file.end(), data.begin(), data.end());
  return file;
}

class Far3FormatsTest : public ::testing::Test {
 protected:
  Far3FormatsTest() { testing::GiveStartup(testing::LinkedExports(), nullptr, nullptr); }

  HANDLE Open(const std::string& name, const TBytes& bytes) {
    path_ = dir_.File(name);
    WriteHostFile(path_, bytes);
    return host_.OpenFile(path_);
  }
  std::string Title(HANDLE panel) { return testing::Utf8(host_.Title(panel)); }
  std::string CurDir(HANDLE panel) {
    return testing::Utf8(testing::TextAt(host_.PanelInfo(panel).CurDir));
  }

  testing::TFar3Host host_{testing::LinkedExports()};
  TScratchDir dir_;
  std::string path_;
};

struct TFormatCase {
  const char* what;
  const char* file_name;
  std::function<TBytes()> image;
  const char* title;
  const char* format;
  std::optional<std::uint32_t> blocks_free;
  TNames listed;
  // The host files a copy of every item gives: name, bytes.
  std::vector<std::pair<std::string, TBytes>> files;
};

TEST_F(Far3FormatsTest, EachFormatShowsWhatItsDriveShows) {
  const TBytes one = Pattern(3000, 1);
  const TBytes two = Pattern(70000, 2);
  const TBytes tape_two = Pattern(20000, 2);
  const auto disk = [&](const cbm::TDiskFormat& format, int tracks, const cbm::TBamRun* run) {
    return [&format, tracks, run, &one, &two] {
      TDiskBuilder b(format, tracks, "GAMES", "G1", run);
      b.AddFile(TDiskBuilder::kRoot, Padded("ONE"), one);
      b.AddFile(TDiskBuilder::kRoot, Padded("TWO"), two, 0x81);
      return b.Bytes();
    };
  };
  const auto blocks = [](std::uint32_t free_blank) {
    return free_blank - 12 - 276;  // ONE's and TWO's blocks
  };
  const std::vector<std::pair<std::string, TBytes>> disk_files = {{"ONE.prg", one},
                                                                  {"TWO.seq", two}};
  const TFormatCase cases[] = {
      {"35-track D64",
       "a.d64",
       disk(cbm::kD64, 35, nullptr),
       "GAMES [G1]",
       "1541 (D64), 35 tracks",
       blocks(664),
       {"ONE PRG", "TWO SEQ"},
       disk_files},
      {"40-track D64 with a SpeedDOS BAM",
       "b.D64",
       disk(cbm::kD64, 40, &cbm::kSpeedDosRun),
       "GAMES [G1]",
       "1541 (D64), 40 tracks",
       blocks(749),
       {"ONE PRG", "TWO SEQ"},
       disk_files},
      {"40-track D64 with a DolphinDOS BAM",
       "c.d64",
       disk(cbm::kD64, 40, &cbm::kDolphinDosRun),
       "GAMES [G1]",
       "1541 (D64), 40 tracks",
       blocks(749),
       {"ONE PRG", "TWO SEQ"},
       disk_files},
      {"42-track D64",
       "d.d64",
       disk(cbm::kD64, 42, nullptr),
       "GAMES [G1]",
       "1541 (D64), 42 tracks",
       blocks(664),
       {"ONE PRG", "TWO SEQ"},
       disk_files},
      {"D71",
       "e.D71",
       disk(cbm::kD71, 0, nullptr),
       "GAMES [G1]",
       "1571 (D71), 70 tracks",
       blocks(1328),
       {"ONE PRG", "TWO SEQ"},
       disk_files},
      {"D81",
       "f.d81",
       disk(cbm::kD81, 0, nullptr),
       "GAMES [G1]",
       "1581 (D81), 80 tracks",
       3160 - 12 - 276,
       {"ONE PRG", "TWO SEQ"},
       disk_files},
      {"T64",
       "g.T64",
       [&] {
         TTapeBuilder tape;
         tape.name = "MY TAPE";
         tape.Add("FIRST", one);
         tape.AddFree();
         tape.Add("SECOND", tape_two, 0x2000);
         return tape.Build();
       },
       "MY TAPE",
       "T64 tape",
       std::nullopt,
       {"FIRST PRG", "SECOND PRG"},
       {{"FIRST.prg", WithStart(0x0801, one)}, {"SECOND.prg", WithStart(0x2000, tape_two)}}},
  };
  for (const TFormatCase& c : cases) {
    SCOPED_TRACE(c.what);
    HANDLE panel = Open(c.file_name, c.image());
    ASSERT_NE(panel, nullptr);
    const OpenPanelInfo info = host_.PanelInfo(panel);
    EXPECT_EQ(testing::Utf8(testing::TextAt(info.PanelTitle)), c.title);
    EXPECT_EQ(InfoData(info, "Format"), c.format);
    EXPECT_EQ(InfoData(info, "Blocks free"),
              c.blocks_free ? std::optional(std::to_string(*c.blocks_free)) : std::nullopt);
    EXPECT_EQ(info.FreeSize, c.blocks_free.value_or(0) * std::uint64_t{254});
    EXPECT_EQ((info.Flags & OPIF_USEFREESIZE) != 0, c.blocks_free.has_value());
    const bool tape = c.blocks_free == std::nullopt;
    EXPECT_EQ(InfoData(info, "ID").has_value(), !tape) << "a tape has a name only";
    testing::TRefresh refresh = host_.Refresh(panel);
    ASSERT_EQ(refresh.result, 1);
    EXPECT_EQ(Listed(refresh.items), c.listed);
    const std::string out = dir_.File(std::string("out-") + c.file_name);
    fs::create_directory(out);
    EXPECT_EQ(host_.GetFiles(panel, refresh.items, out), 1);
    TNames written;
    for (const auto& [name, bytes] : c.files) {
      written.push_back(name);
      EXPECT_EQ(ReadHostFile(out + "/" + name), bytes) << name;
    }
    EXPECT_EQ(NamesIn(out), written);
    host_.Close(panel);
  }
}

// A D71 or D81 of another size says what it should be; a D64 of any size is read as far
// as it goes.
TEST_F(Far3FormatsTest, DisksOfTheWrongSizeSayWhatWasExpected) {
  struct TSizeCase {
    const char* file_name;
    std::size_t size;
    const char* reason;  // nothing: the panel opens
  };
  const TSizeCase cases[] = {
      {"short.d71", 349696 - 256,
       "Not a D71 image: a D71 image is 349,696 bytes, or 351,062 with its error table; this "
       "file is 349,440 bytes."},
      {"long.D81", 819200 + 1,
       "Not a D81 image: a D81 image is 819,200 bytes, or 822,400 with its error table; this "
       "file is 819,201 bytes."},
      {"odd.d64", 174848 + 100, nullptr},
  };
  testing::TScriptedDialogs dialogs(testing::LinkedExports());
  for (const TSizeCase& c : cases) {
    SCOPED_TRACE(c.file_name);
    TBytes bytes =
        TDiskBuilder(c.reason == nullptr ? cbm::kD64 : cbm::kD81, 0, "SIZED", "SZ").Bytes();
    bytes.resize(c.size);
    path_ = dir_.File(c.file_name);
    WriteHostFile(path_, bytes);
    dialogs.Clear();
    const TText name = Text(path_);
    const std::size_t panels = LivePanels();
    HANDLE panel = host_.OpenAnalysed(name, host_.Analyse(name));
    if (c.reason == nullptr) {
      ASSERT_NE(panel, PANEL_STOP);
      EXPECT_EQ(Title(panel), "SIZED [SZ]");
      host_.Close(panel);
      continue;
    }
    EXPECT_EQ(panel, PANEL_STOP);
    EXPECT_EQ(LivePanels(), panels);
    ASSERT_EQ(dialogs.calls().size(), 1u);
    EXPECT_EQ(dialogs.calls()[0].lines, (TNames{"Cannot read the disk image", path_, c.reason}));
    // Without a user nothing is said: the panel opens, and its listing fails.
    dialogs.Clear();
    HANDLE silent = host_.OpenAnalysed(name, host_.Analyse(name, OPM_SILENT), OPM_SILENT);
    ASSERT_NE(silent, nullptr);
    ASSERT_NE(silent, PANEL_STOP);
    EXPECT_EQ(host_.Refresh(silent, OPM_SILENT).result, 0);
    host_.Close(silent);
    EXPECT_TRUE(dialogs.calls().empty());
  }
}

// A D81 with a sub-directory PART (a file, and a nested SUB with a file), a plain
// partition RAW, and BROKEN, formatted as a sub-directory but with its BAM marks gone.
class Far3FolderTest : public Far3FormatsTest {
 protected:
  Far3FolderTest() {
    disk_.AddFile(TDiskBuilder::kRoot, Padded("TOP"), Pattern(500, 1));
    const int part = disk_.AddPartition(TDiskBuilder::kRoot, Padded("PART"), {10, 0}, 240, true);
    disk_.AddFile(part, Padded("INNER"), Pattern(9000, 2));
    const int sub = disk_.AddPartition(part, Padded("SUB"), {12, 0}, 120, true);
    disk_.AddFile(sub, Padded("DEEP"), Pattern(300, 3));
    disk_.AddPartition(TDiskBuilder::kRoot, Padded("RAW"), {30, 5}, 10, false);
    disk_.AddPartition(TDiskBuilder::kRoot, Padded("BROKEN"), {50, 0}, 120, true);
    disk_.SetByte(disk_.Position(50, 1) + 2, 0);
    part_free_ = static_cast<std::uint32_t>(disk_.BlocksFree(part));
    panel_ = Open("folders.d81", disk_.Bytes());
  }
  ~Far3FolderTest() override { host_.Close(panel_); }

  // The panel's title, CurDir and listing, in one line each.
  std::string Where() { return Title(panel_) + " | " + CurDir(panel_); }
  TNames Listing() { return Listed(host_.Refresh(panel_).items); }

  TDiskBuilder disk_{cbm::kD81, 0, "FOLDERS", "F1"};
  std::uint32_t part_free_ = 0;
  HANDLE panel_ = nullptr;
};

TEST_F(Far3FolderTest, SubDirectoriesAreFoldersToEnterAndLeave) {
  EXPECT_EQ(Where(), "FOLDERS [F1] | ");
  EXPECT_EQ(Listing(), (TNames{"TOP PRG", "PART/ CBM", "RAW CBM", "BROKEN CBM"}));

  // Only a sub-directory the reader enters is entered; the panel stays where it was.
  for (const char* refused : {"RAW", "BROKEN", "TOP", "NONE", "..", "", "PART\\NONE"}) {
    EXPECT_EQ(host_.SetDirectory(panel_, refused), 0) << refused;
    EXPECT_EQ(Where(), "FOLDERS [F1] | ") << refused;
  }

  ASSERT_EQ(host_.SetDirectory(panel_, "PART"), 1);
  EXPECT_EQ(Where(), "FOLDERS [F1]/PART | PART");
  EXPECT_EQ(Listing(), (TNames{"INNER PRG", "SUB/ CBM"}));
  const OpenPanelInfo info = host_.PanelInfo(panel_);
  EXPECT_EQ(InfoData(info, "Blocks free"), std::to_string(part_free_));
  EXPECT_EQ(info.FreeSize, part_free_ * std::uint64_t{254});

  ASSERT_EQ(host_.SetDirectory(panel_, "SUB"), 1);
  EXPECT_EQ(Where(), "FOLDERS [F1]/PART/SUB | PART\\SUB");
  EXPECT_EQ(Listing(), (TNames{"DEEP PRG"}));
  ASSERT_EQ(host_.SetDirectory(panel_, ".."), 1);
  EXPECT_EQ(Where(), "FOLDERS [F1]/PART | PART");
  ASSERT_EQ(host_.SetDirectory(panel_, "\\"), 1);
  EXPECT_EQ(Where(), "FOLDERS [F1] | ");

  // A search walks down and back; the host hands a CurDir back as a path.
  ASSERT_EQ(host_.SetDirectory(panel_, "PART", OPM_FIND | OPM_SILENT), 1);
  ASSERT_EQ(host_.SetDirectory(panel_, "SUB", OPM_FIND | OPM_SILENT), 1);
  ASSERT_EQ(host_.SetDirectory(panel_, "/", OPM_FIND | OPM_SILENT), 1);
  ASSERT_EQ(host_.SetDirectory(panel_, "PART\\SUB"), 1);
  EXPECT_EQ(Where(), "FOLDERS [F1]/PART/SUB | PART\\SUB");
  ASSERT_EQ(host_.SetDirectory(panel_, "\\PART"), 1);
  EXPECT_EQ(Where(), "FOLDERS [F1]/PART | PART");
}

// The folder the panel stands in is checked on every call: once the image no longer has
// it where it was, the listing fails (the host closes the panel), and ".." still leads out.
TEST_F(Far3FolderTest, AFolderThatIsGoneFailsTheListing) {
  ASSERT_EQ(host_.SetDirectory(panel_, "PART"), 1);
  TDiskBuilder other(cbm::kD81, 0, "FOLDERS", "F1");
  other.AddFile(TDiskBuilder::kRoot, Padded("TOP"), Pattern(500, 1));
  other.AddPartition(TDiskBuilder::kRoot, Padded("MOVED"), {10, 0}, 240, true);
  other.WriteTo(path_);
  EXPECT_EQ(host_.Refresh(panel_).result, 0);
  EXPECT_EQ(host_.SetDirectory(panel_, "SUB"), 0);
  ASSERT_EQ(host_.SetDirectory(panel_, ".."), 1);
  EXPECT_EQ(Listing(), (TNames{"TOP PRG", "MOVED/ CBM"}));
}

TEST_F(Far3FolderTest, FoldersCopyIntoNewHostFoldersAndPartitionsAsTheirBlocks) {
  const std::string out = dir_.File("out");
  fs::create_directory(out);
  std::vector<THostItem> items = host_.Refresh(panel_).items;
  ASSERT_EQ(host_.GetFiles(panel_, items, out), 1);
  EXPECT_EQ(NamesIn(out), (TNames{"BROKEN.cbm", "PART/", "RAW.cbm", "TOP.prg"}));
  EXPECT_EQ(NamesIn(out + "/PART"), (TNames{"INNER.prg", "SUB/"}));
  EXPECT_EQ(NamesIn(out + "/PART/SUB"), (TNames{"DEEP.prg"}));
  EXPECT_EQ(ReadHostFile(out + "/PART/INNER.prg"), Pattern(9000, 2));
  EXPECT_EQ(ReadHostFile(out + "/PART/SUB/DEEP.prg"), Pattern(300, 3));
  const auto raw = static_cast<std::ptrdiff_t>(disk_.Position(30, 5));
  EXPECT_EQ(ReadHostFile(out + "/RAW.cbm"),
            TBytes(disk_.Bytes().begin() + raw, disk_.Bytes().begin() + raw + 10 * 256));
  EXPECT_EQ(ReadHostFile(out + "/BROKEN.cbm").size(), 120u * 256);

  // A folder of that name is there now: it is never written into, and the copy fails.
  ASSERT_TRUE(fs::remove(out + "/PART/INNER.prg"));
  std::vector<THostItem> part = testing::Named(items, {"PART"});
  part.at(0).selected = true;
  EXPECT_EQ(host_.GetFiles(panel_, part, out), 0);
  EXPECT_TRUE(part.at(0).selected) << "the folder not copied stays selected";
  EXPECT_EQ(NamesIn(out + "/PART"), (TNames{"SUB/"}));
#if !defined(_WIN32)
  // Nor is a link followed, a dangling one neither.
  const std::string linked = dir_.File("linked");
  fs::create_directory(linked);
  fs::create_directory_symlink(dir_.File("elsewhere"), linked + "/PART");
  EXPECT_EQ(host_.GetFiles(panel_, part, linked), 0);
  EXPECT_FALSE(fs::exists(dir_.File("elsewhere")));
#endif

  // From inside a folder its files copy as any others.
  ASSERT_EQ(host_.SetDirectory(panel_, "PART"), 1);
  const std::string inner = dir_.File("inner");
  fs::create_directory(inner);
  std::vector<THostItem> listed = host_.Refresh(panel_).items;
  ASSERT_EQ(host_.GetFiles(panel_, listed, inner), 1);
  EXPECT_EQ(NamesIn(inner), (TNames{"INNER.prg", "SUB/"}));
}

// With a user, a folder name that is taken is a failure to tell, with the reason, and the
// usual choice of skipping it, the rest likewise, or cancelling.
TEST_F(Far3FolderTest, ATakenFolderNameIsAFailureTheUserHears) {
  const std::string out = dir_.File("out");
  fs::create_directories(out + "/PART");
  testing::TScriptedDialogs dialogs(testing::LinkedExports());
  dialogs.Script({testing::TDialogAnswer::Accept(), testing::TDialogAnswer::Button(0)});
  std::vector<THostItem> items = testing::Named(host_.Refresh(panel_).items, {"PART", "TOP"});
  EXPECT_EQ(host_.GetFiles(panel_, items, out), 0);
  ASSERT_EQ(dialogs.calls().size(), 2u);
  const testing::TDialogCall& failure = dialogs.calls()[1];
  EXPECT_EQ(failure.buttons, (TNames{"&Skip", "S&kip all", "&Cancel"}));
  ASSERT_GE(failure.lines.size(), 3u);
  EXPECT_EQ(failure.lines[0], "Cannot write the file");
  EXPECT_EQ(failure.lines[1], (fs::path(out) / "PART").string());
  EXPECT_EQ(NamesIn(out), (TNames{"PART/", "TOP.prg"})) << "the others go on";
}

// A long copy's progress counts the files inside the folders copied, and shows each file.
TEST_F(Far3FolderTest, ProgressCountsTheFilesInsideFolders) {
  const std::string out = dir_.File("out");
  fs::create_directory(out);
  testing::TScriptedDialogs dialogs(testing::LinkedExports());
  testing::TScriptedConsole console(testing::kWideScreen, 600);  // every file drawn
  dialogs.Script({testing::TDialogAnswer::Accept()});
  std::vector<THostItem> items = testing::Named(host_.Refresh(panel_).items, {"TOP", "PART"});
  ASSERT_EQ(host_.GetFiles(panel_, items, out), 1);
  TNames shown;
  std::uint64_t total = 0;
  for (const testing::TProgressCall& call : dialogs.progress()) {
    if (call.kind == testing::TProgressCall::TKind::kMessage) {
      shown.push_back(call.message.lines.at(0) + " " + call.message.lines.at(1));
    }
    if (call.kind == testing::TProgressCall::TKind::kValue) total = call.total;
  }
  const fs::path root(out);
  EXPECT_EQ(shown,
            (TNames{"Copying file 1 of 3: " + (root / "TOP.prg").string(),
                    "Copying file 2 of 3: " + (root / "PART" / "INNER.prg").string(),
                    "Copying file 3 of 3: " + (root / "PART" / "SUB" / "DEEP.prg").string()}));
  EXPECT_EQ(total, 500u + 9000u + 300u);
}

// Sub-directories as deep as a 1581 nests them, each a track smaller than its parent: the
// panel goes all the way down and back, and a copy of the outermost makes every folder.
TEST_F(Far3FormatsTest, FoldersNestAsDeepAsADiskHoldsThem) {
  TDiskBuilder disk(cbm::kD81, 0, "NESTED", "N1");
  constexpr int kLevels = 38;
  int dir = TDiskBuilder::kRoot;
  std::string path;
  std::string title = "NESTED [N1]";
  for (int level = 1; level <= kLevels; ++level) {
    const std::string name = "L" + std::to_string(level);
    // From track 41 with 40 tracks; each next one from the track after its parent's start.
    dir = disk.AddPartition(dir, Padded(name), {40 + level, 0}, (41 - level) * 40, true);
    ASSERT_GE(dir, 0) << name;
    path += (path.empty() ? "" : "/") + name;
    title += "/" + name;
  }
  disk.AddFile(dir, Padded("DEEP"), Pattern(100, 9));
  HANDLE panel = Open("nested.d81", disk.Bytes());
  for (int level = 1; level <= kLevels; ++level) {
    ASSERT_EQ(host_.SetDirectory(panel, "L" + std::to_string(level)), 1) << level;
  }
  EXPECT_EQ(Title(panel), title);
  EXPECT_EQ(Listed(host_.Refresh(panel).items), (TNames{"DEEP PRG"}));
  ASSERT_EQ(host_.SetDirectory(panel, "\\"), 1);
  const std::string out = dir_.File("out");
  fs::create_directory(out);
  std::vector<THostItem> top = host_.Refresh(panel).items;
  ASSERT_EQ(host_.GetFiles(panel, top, out), 1);
  EXPECT_EQ(ReadHostFile(out + "/" + path + "/DEEP.prg"), Pattern(100, 9));
  host_.Close(panel);
}

}  // namespace
}  // namespace tolvan::far3
