// F5 and F6 between two image panels, as the host makes them (the source extracts into a
// temporary folder, the target puts from there, the source deletes after a move), and what
// a host file keeps of its entry: the type's extension, PC64 files' exact names.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "d64_builder.h"
#include "dialog_host.h"
#include "dialogs.h"
#include "disk_builder.h"
#include "disk_image.h"
#include "far3_host.h"
#include "host_names.h"
#include "image_change.h"
#include "image_editor.h"
#include "linked_exports.h"
#include "t64_builder.h"

namespace tolvan::far3 {
namespace {

namespace fs = std::filesystem;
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

// An entry exactly: its name bytes, type byte, record length and contents.
struct TExact {
  std::string name;
  std::uint8_t type = 0x82;
  std::uint8_t record_length = 0;
  TBytes data;
  bool operator==(const TExact&) const = default;
};
void PrintTo(const TExact& e, std::ostream* out) {
  *out << '"';
  for (const char c : e.name) {
    const auto b = static_cast<unsigned char>(c);
    if (b >= 0x20 && b < 0x7F) {
      *out << c;
    } else {
      *out << "\\x" << std::hex << int(b) << std::dec;
    }
  }
  *out << "\" type " << int(e.type) << " record " << int(e.record_length) << ", "
       << e.data.size() << " bytes";
}

// What the reader finds in the directory of the image at path (inside folder, when given).
std::vector<TExact> ExactEntries(const std::string& path, TImageKind kind,
                                 std::int32_t folder = -1) {
  std::unique_ptr<TDiskImage> image = OpenDiskImage(path, kind);
  if (folder >= 0) {
    EXPECT_TRUE(image->EnterFolder(folder));
  }
  std::vector<TExact> entries;
  for (std::size_t i = 0; i < image->Items().size(); ++i) {
    const auto at = static_cast<std::int32_t>(i);
    const TEntryBytes bytes = image->EntryBytes(at);
    entries.push_back({bytes.name, bytes.type, bytes.record_length, image->ExtractItem(at)});
  }
  return entries;
}

edit::TFileKind KindOf(std::uint8_t type) {
  switch (type & 0x0F) {
    case 0:
      return edit::TFileKind::kDel;
    case 1:
      return edit::TFileKind::kSeq;
    case 3:
      return edit::TFileKind::kUsr;
    case 4:
      return edit::TFileKind::kRel;
    default:
      return edit::TFileKind::kPrg;
  }
}

// A disk of format holding files, as the drive's DOS writes them.
TBytes DiskOf(const cbm::TDiskFormat& format, const std::vector<TExact>& files) {
  edit::TImageEditor editor(
      edit::TImageEditor::BlankImage(format, format.Tracks, "SOURCE", "S1"), format);
  for (const TExact& f : files) {
    const edit::TAddResult added = editor.Add(edit::TNewFile{
        f.name, KindOf(f.type), f.data, f.record_length, (f.type & 0x40) != 0});
    EXPECT_TRUE(added.added) << f.name;
  }
  return editor.Bytes();
}

// A file of each type, names with graphics and shifted characters (a shifted space inside
// one, a space in front of another), one whose name can be no Windows file name, a REL file
// and a locked one.
const std::vector<TExact>& DiskFiles() {
  static const std::vector<TExact> files = {
      {"\xC1GAME\x5C\xFF", 0x82, 0, Pattern(600, 1)},
      {"SOUND:FX", 0x81, 0, Pattern(300, 2)},
      {"A\xA0" "B", 0x83, 0, Pattern(100, 3)},
      {"GONE", 0x80, 0, Pattern(40, 4)},
      {"RECS", 0x84, 20, Pattern(600, 5)},
      {"KEPT", 0xC2, 0, Pattern(254, 6)},
      {" LEAD", 0x82, 0, Pattern(10, 7)},
  };
  return files;
}

class Far3PanelCopyTest : public ::testing::Test {
 protected:
  ~Far3PanelCopyTest() override {
    for (HANDLE panel : panels_) host_.Close(panel);
  }
  HANDLE Open(const std::string& path) {
    HANDLE panel = host_.OpenFile(path);
    EXPECT_NE(panel, nullptr) << path;
    panels_.push_back(panel);
    return panel;
  }

  testing::TFar3Host host_{testing::LinkedExports()};
  testing::TScriptedDialogs dialogs_{testing::LinkedExports()};
  TScratchDir dir_;
  std::vector<HANDLE> panels_;
};

// Every pair of disk formats, a tape and a D81 sub-directory as sources: each file goes
// onto the target with its exact name bytes, type, record length, locked flag and bytes.
// Another plugin as the target finds each file under its item's name in the temporary
// folder, where that can be a Windows file name.
TEST_F(Far3PanelCopyTest, EveryFileGoesOntoTheOtherDiskExactly) {
  struct TSource {
    const char* what;
    const char* name;
    TBytes image;
    const char* folder;  // entered first, when given
    std::vector<TExact> expected;
    std::size_t host_files;  // what another plugin finds in the temporary folder
  };
  std::vector<TSource> sources;
  for (const cbm::TDiskFormat* format : {&cbm::kD64, &cbm::kD71, &cbm::kD81}) {
    sources.push_back({format->Name, format == &cbm::kD64   ? "source.d64"
                                     : format == &cbm::kD71 ? "source.d71"
                                                            : "source.d81",
                       DiskOf(*format, DiskFiles()), nullptr, DiskFiles(),
                       DiskFiles().size() - 1});
  }
  TTapeBuilder tape;
  tape.Add("TAPE\xA0GAME", Pattern(500, 8), 0x0801);
  sources.push_back({"tape", "source.t64", tape.Build(), nullptr,
                     {{"TAPE GAME", 0x82, 0, [] {
                         TBytes bytes = {0x01, 0x08};
                         const TBytes data = Pattern(500, 8);
                         bytes.insert(bytes.end(), data.begin(), data.end());
                         return bytes;
                       }()}},
                     1});
  TDiskBuilder sub(cbm::kD81, 0, "SOURCE", "S1");
  const int inside = sub.AddPartition(TDiskBuilder::kRoot, Padded("PART"), {41, 0}, 120, true);
  sub.AddFile(inside, Padded("\xC1SUB"), Pattern(700, 9), 0x82);
  sub.AddFile(inside, Padded("SUBSEQ"), Pattern(30, 10), 0xC1);
  sources.push_back({"D81 sub-directory", "sub.d81", sub.Bytes(), "PART",
                     {{"\xC1SUB", 0x82, 0, Pattern(700, 9)}, {"SUBSEQ", 0xC1, 0, Pattern(30, 10)}},
                     2});

  for (const TSource& source : sources) {
    for (const char* target_name : {"target.d64", "target.d71", "target.d81"}) {
      SCOPED_TRACE(std::string(source.what) + " onto " + target_name);
      const std::string source_path = dir_.File(source.name);
      WriteHostFile(source_path, source.image);
      const std::string target_path = dir_.File(target_name);
      const cbm::TDiskFormat& target_format = *DiskFormatOfName(target_path);
      WriteHostFile(target_path, edit::TImageEditor::BlankImage(target_format, target_format.Tracks,
                                                                "TARGET", "T1"));
      HANDLE from = Open(source_path);
      HANDLE to = Open(target_path);
      if (source.folder != nullptr) {
        ASSERT_EQ(host_.SetDirectory(from, source.folder), 1);
      }
      std::vector<THostItem> items = host_.Refresh(from).items;
      std::erase_if(items, [](const THostItem& item) { return item.name == testing::Text(".."); });
      ASSERT_EQ(items.size(), source.expected.size());
      const TScratchDir temp;
      dialogs_.Clear();
      const testing::TFar3Host::TPanelCopy copy =
          host_.CopyBetweenPanels(from, to, items, temp.path());
      EXPECT_EQ(copy.get, 1);
      EXPECT_EQ(copy.put, 1);
      EXPECT_TRUE(dialogs_.calls().empty());
      EXPECT_EQ(FilesIn(temp.path()).size(), source.host_files);
      EXPECT_EQ(ExactEntries(target_path, *KindOfFileName(target_path)), source.expected);
      // The source is as it was.
      EXPECT_EQ(ReadHostFile(source_path), source.image);
#if !defined(_WIN32)
      if (source.expected.size() == DiskFiles().size()) {
        // cbmconvert reads the REL file back with its record length.
        const std::string out = dir_.File("pc64");
        fs::remove_all(out);
        fs::create_directory(out);
        const std::string command =
            "cd '" + out + "' && cbmconvert -P -d '" + target_path + "' >/dev/null 2>&1";
        EXPECT_EQ(std::system(command.c_str()), 0);
        const TBytes recs = ReadHostFile(out + "/recs.r00");
        ASSERT_GT(recs.size(), 0x19u);
        EXPECT_EQ(recs[0x19], 20);
      }
#endif
      for (HANDLE panel : panels_) host_.Close(panel);
      panels_.clear();
    }
  }
}

// F6 between two disks scratches from the source only when every file went onto the
// target: a file skipped at the overwrite question, or one that does not fit, keeps every
// entry on the source, and the target says which did not go in.
TEST_F(Far3PanelCopyTest, AMoveScratchesOnlyWhenEveryFileWentIn) {
  const std::vector<TExact> files = {{"GAME", 0x82, 0, Pattern(600, 1)},
                                     {"NOTES", 0x81, 0, Pattern(300, 2)},
                                     {"RECS", 0x84, 20, Pattern(600, 5)}};
  const TBytes source_image = DiskOf(cbm::kD81, files);
  struct TCase {
    const char* what;
    std::vector<TExact> on_target;
    std::vector<TDialogAnswer> answers;
    std::intptr_t put;
    std::vector<std::string> source_left;
    std::vector<std::string> target_names;
  };
  const TExact old_notes = {"NOTES", 0x81, 0, Pattern(10, 9)};
  const TExact filler = {"FILLER", 0x82, 0, Pattern(663 * 254, 3)};
  const TCase cases[] = {
      {"all go in", {}, {}, 1, {}, {"GAME", "NOTES", "RECS"}},
      {"overwritten", {old_notes}, {TDialogAnswer::Button(0)}, 1, {}, {"NOTES", "GAME", "RECS"}},
      {"one skipped",
       {old_notes},
       {TDialogAnswer::Button(1)},
       0,
       {"GAME", "NOTES", "RECS"},
       {"NOTES", "GAME", "RECS"}},
      {"too full", {filler}, {TDialogAnswer::Button(0)}, 0, {"GAME", "NOTES", "RECS"}, {"FILLER"}},
  };
  fs::create_directory(dir_.File("temp"));
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string source_path = dir_.File("source.d81");
    const std::string target_path = dir_.File("target.d64");
    WriteHostFile(source_path, source_image);
    WriteHostFile(target_path, DiskOf(cbm::kD64, c.on_target));
    HANDLE from = Open(source_path);
    HANDLE to = Open(target_path);
    std::vector<THostItem> items = host_.Refresh(from).items;
    dialogs_.Clear();
    dialogs_.Script(c.answers);
    const testing::TFar3Host::TPanelCopy copy =
        host_.CopyBetweenPanels(from, to, items, dir_.File("temp"), true);
    EXPECT_EQ(copy.put, c.put);
    EXPECT_EQ(copy.del.has_value(), c.put == 1);
    std::vector<std::string> left, target;
    for (const TExact& e : ExactEntries(source_path, TImageKind::kD81)) left.push_back(e.name);
    for (const TExact& e : ExactEntries(target_path, TImageKind::kD64)) target.push_back(e.name);
    EXPECT_EQ(left, c.source_left);
    EXPECT_EQ(target, c.target_names);
    // What did not fit is said, each file on its own.
    std::size_t said = 0;
    for (const testing::TDialogCall& call : dialogs_.calls()) {
      said += call.lines.at(0) == "This file was not put onto the disk:";
    }
    EXPECT_EQ(said, c.target_names == std::vector<std::string>{"FILLER"} ? 3u : 0u);
    fs::remove_all(dir_.File("temp"));
    fs::create_directory(dir_.File("temp"));
    for (HANDLE panel : panels_) host_.Close(panel);
    panels_.clear();
  }
}

// A round trip through a folder: each file copied out ends in its type's extension, and put
// back it has that type again. A host .rel file is refused, saying why.
TEST_F(Far3PanelCopyTest, TheTypeSurvivesAFolder) {
  const std::vector<TExact> files = {{"GAME", 0x82, 0, Pattern(600, 1)},
                                     {"NOTES", 0x81, 0, Pattern(300, 2)},
                                     {"TOOL", 0x83, 0, Pattern(100, 3)},
                                     {"GONE", 0x80, 0, Pattern(40, 4)},
                                     {"RECS", 0x84, 20, Pattern(600, 5)}};
  const std::string source_path = dir_.File("source.d64");
  WriteHostFile(source_path, DiskOf(cbm::kD64, files));
  HANDLE from = Open(source_path);
  std::vector<THostItem> items = host_.Refresh(from).items;
  const std::string out = dir_.File("out");
  fs::create_directory(out);
  ASSERT_EQ(host_.GetFiles(from, items, out), 1);
  const std::vector<std::string> names = {"GAME.prg", "GONE.del", "NOTES.seq", "RECS.rel",
                                          "TOOL.usr"};
  EXPECT_EQ(FilesIn(out), names);
  const std::string target_path = dir_.File("target.d64");
  WriteHostFile(target_path, DiskOf(cbm::kD64, {}));
  HANDLE to = Open(target_path);
  dialogs_.Clear();
  std::vector<bool> selected;
  EXPECT_EQ(host_.PutFiles(to, out, names, 0, 0, &selected), 0);
  EXPECT_EQ(selected, (std::vector<bool>{false, false, false, true, false}));
  std::vector<TExact> back = files;
  back.pop_back();
  std::swap(back[1], back[3]);  // in the order put: GAME, GONE, NOTES, TOOL
  std::swap(back[2], back[3]);
  EXPECT_EQ(ExactEntries(target_path, TImageKind::kD64), back);
  ASSERT_EQ(dialogs_.calls().size(), 1u);
  EXPECT_EQ(dialogs_.calls()[0].lines,
            (std::vector<std::string>{"This file was not put onto the disk:", "RECS",
                                      "A host .rel file does not say its record length; copy REL "
                                      "files between two disk panels, or as a PC64 .R00 file."}));
}

// PC64 files go onto the disk under the header's exact name, with the extension's type and
// an R00's record length; their data follow the header. A file whose header is not one is
// put under its whole host name.
TEST_F(Far3PanelCopyTest, Pc64FilesKeepTheirExactName) {
  auto pc64 = [](const std::string& name, std::uint8_t pad, std::uint8_t record_length,
                 const TBytes& data) {
    TBytes bytes = {'C', '6', '4', 'F', 'i', 'l', 'e', 0};
    for (std::size_t i = 0; i < 16; ++i) {
      bytes.push_back(i < name.size() ? static_cast<std::uint8_t>(name[i]) : pad);
    }
    bytes.push_back(0);
    bytes.push_back(record_length);
    bytes.insert(bytes.end(), data.begin(), data.end());
    return bytes;
  };
  const std::string src = dir_.File("src");
  fs::create_directory(src);
  WriteHostFile(src + "/hello.p00", pc64("\xC1HELLO:1", 0xA0, 0, Pattern(50, 1)));
  WriteHostFile(src + "/notes.S01", pc64("NOTES", 0x00, 0, Pattern(60, 2)));
  WriteHostFile(src + "/recs.r00", pc64("RECS", 0x00, 20, Pattern(600, 3)));
  WriteHostFile(src + "/gone.d00", pc64("GONE", 0xA0, 0, Pattern(5, 4)));
  WriteHostFile(src + "/plain.p00", Pattern(30, 5));
  const std::string target_path = dir_.File("target.d81");
  WriteHostFile(target_path, DiskOf(cbm::kD81, {}));
  HANDLE to = Open(target_path);
  EXPECT_EQ(host_.PutFiles(to, src, {"hello.p00", "notes.S01", "recs.r00", "gone.d00", "plain.p00"}),
            1);
  EXPECT_EQ(ExactEntries(target_path, TImageKind::kD81),
            (std::vector<TExact>{{"\xC1HELLO:1", 0x82, 0, Pattern(50, 1)},
                                 {"NOTES", 0x81, 0, Pattern(60, 2)},
                                 {"RECS", 0x84, 20, Pattern(600, 3)},
                                 {"GONE", 0x80, 0, Pattern(5, 4)},
                                 {"PLAIN.P00", 0x82, 0, Pattern(30, 5)}}));
#if !defined(_WIN32)
  // Those cbmconvert writes (names padded with 0xA0) go back exactly as they were.
  const std::string source_path = dir_.File("source.d64");
  const std::vector<TExact> files = {{"\xC1" "BC DEF", 0x82, 0, Pattern(70, 6)},
                                     {"TEXT", 0x81, 0, Pattern(300, 7)},
                                     {"RECORDS", 0x84, 30, Pattern(900, 8)}};
  WriteHostFile(source_path, DiskOf(cbm::kD64, files));
  const std::string made = dir_.File("made");
  fs::create_directory(made);
  const std::string command =
      "cd '" + made + "' && cbmconvert -P -d '" + source_path + "' >/dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0);
  const std::vector<std::string> names = FilesIn(made);
  ASSERT_EQ(names.size(), 3u);
  const std::string again_path = dir_.File("again.d64");
  WriteHostFile(again_path, DiskOf(cbm::kD64, {}));
  HANDLE again = Open(again_path);
  EXPECT_EQ(host_.PutFiles(again, made, names), 1);
  std::vector<TExact> put = ExactEntries(again_path, TImageKind::kD64);
  std::sort(put.begin(), put.end(), [](const TExact& a, const TExact& b) { return a.name < b.name; });
  std::vector<TExact> expected = files;
  std::sort(expected.begin(), expected.end(),
            [](const TExact& a, const TExact& b) { return a.name < b.name; });
  EXPECT_EQ(put, expected);
#endif
}

}  // namespace
}  // namespace tolvan::far3

namespace tolvan::far3 {
namespace {

// Host names by the entry's type, or always .prg, as the configuration chooses; and which
// panel names another plugin finds as host files.
TEST(HostNamesTest, TheTypeGivesTheExtension) {
  struct TCase {
    const char* name;
    std::uint8_t type;
    bool partition;
    const char* by_type;
    const char* always_prg;
  };
  const TCase cases[] = {
      {"GAME", 0x82, false, "GAME.prg", "GAME.prg"},
      {"NOTES", 0x81, false, "NOTES.seq", "NOTES.prg"},
      {"TOOL", 0xC3, false, "TOOL.usr", "TOOL.prg"},
      {"RECS", 0x84, false, "RECS.rel", "RECS.prg"},
      {"GONE", 0x80, false, "GONE.del", "GONE.prg"},
      {"ODD", 0x8A, false, "ODD.prg", "ODD.prg"},
      {"TEXT.SEQ", 0x81, false, "TEXT.SEQ", "TEXT.SEQ.prg"},
      {"X.", 0x81, false, "X..seq", "X..prg"},
      {"CON", 0x81, false, "_CON.seq", "_CON.prg"},
      {"A:B", 0x01, false, "A_B.seq", "A_B.prg"},
      {"PART", 0x85, true, "PART.cbm", "PART.cbm"},
  };
  for (const TCase& c : cases) {
    TDirectoryItem entry;
    entry.Name = c.name;
    entry.FileType = c.type;
    entry.Partition = c.partition;
    EXPECT_EQ(HostFileNameOf(entry, THostNames::kByType), c.by_type) << c.name;
    EXPECT_EQ(HostFileNameOf(entry, THostNames::kPrg), c.always_prg) << c.name;
  }
  for (const char* name : {"GAME", "A B", "\xE2\x99\xA0NOTE", "x.y"}) {
    EXPECT_TRUE(IsHarmlessHostName(testing::Text(name))) << name;
  }
  for (const char* name : {"", "SOUND:FX", "A/B", "A\\B", "Q?", "*", "END.", "END ", "nul",
                           "COM1.txt", "<x>", "a|b", "\"q\""}) {
    EXPECT_FALSE(IsHarmlessHostName(testing::Text(name))) << name;
  }
}

}  // namespace
}  // namespace tolvan::far3
