// F3 with the configuration's choice on: a BASIC program as its listing and a SEQ file as
// text, UTF-8 with its mark; any other file, F4 and copying give the bytes.
#include <gtest/gtest.h>

#include <filesystem>

#include "configuration.h"
#include "d64_builder.h"
#include "dialog_host.h"
#include "far3_host.h"
#include "linked_exports.h"

namespace tolvan::far3 {
namespace {

namespace fs = std::filesystem;
using testing::THostItem;
using tolvan::testing::BytesOf;
using tolvan::testing::FilesIn;
using tolvan::testing::Padded;
using tolvan::testing::ReadHostFile;
using tolvan::testing::TBytes;
using tolvan::testing::TImageBuilder;
using tolvan::testing::TScratchDir;
using TNames = std::vector<std::string>;

// 10 PRINT "HI", from 0x0801.
const TBytes kProgram = {0x01, 0x08, 0x0C, 0x08, 0x0A, 0x00, 0x99, 0x20,
                         0x22, 'H',  'I',  0x22, 0x00, 0x00, 0x00};
// The bytes differ from the text expected of them: the SEQ case below wants 0x93 as {clr}, 0x0D as
// a line feed and 0xC1 as U+2660.
const TBytes kText = {0x93, 'H', 'I', 0x0D, 0xC1};
// Stored as a PRG like kProgram but holding no BASIC program, so F3 has to fall back to the bytes.
const TBytes kCode = {0x00, 0xC0, 0x60};

// Each test starts with a panel open on a disk of four files. The order of the AddFile calls is
// the place the cases use: 0 PROGRAM, 1 NOTES, 2 CODE, 3 USER. NOTES and USER hold the same bytes,
// so only the type, 0x81 or 0x83, can make their views differ.
class Far3ViewTest : public ::testing::Test {
 protected:
  Far3ViewTest() {
    testing::GiveStartup(testing::LinkedExports(), nullptr, nullptr);
    image_.AddFile(Padded("PROGRAM"), kProgram);
    image_.AddFile(Padded("NOTES"), kText, 0x81);
    image_.AddFile(Padded("CODE"), kCode);
    image_.AddFile(Padded("USER"), kText, 0x83);
    path_ = dir_.File("disk.d64");
    image_.WriteTo(path_);
    panel_ = host_.OpenFile(path_);
    items_ = host_.Refresh(panel_).items;
  }
  // The panel is closed here, while host_ and the scratch folder still exist, since members go
  // after this body. The default configuration is put back so that the choices of one test do not
  // reach the next.
  ~Far3ViewTest() override {
    host_.Close(panel_);
    KeepConfiguration(TConfiguration{});
  }

  // What GetFilesW leaves in a fresh folder for the item at place: the one file's name and
  // bytes.
  std::pair<std::string, TBytes> Extract(std::size_t place, std::uint64_t op_mode) {
    // The counter gives out1, out2 and so on; in a shared folder the files of earlier cases would
    // be counted too.
    const std::string out = dir_.File("out" + std::to_string(++outs_));
    fs::create_directory(out);
    std::vector<THostItem> items = testing::AtPlaces(items_, {place});
    EXPECT_EQ(host_.GetFiles(panel_, items, out, 0, op_mode), 1);
    const TNames files = FilesIn(out);
    // A wrong number of files comes back as a name such as "(0 files)", which fails the caller's
    // comparison and shows the count, and files[0] is never read from an empty list.
    if (files.size() != 1) return {"(" + std::to_string(files.size()) + " files)", {}};
    return {files[0], ReadHostFile((fs::path(out) / files[0]).string())};
  }

  testing::TFar3Host host_{testing::LinkedExports()};
  TScratchDir dir_;
  TImageBuilder image_;
  std::string path_;
  HANDLE panel_ = nullptr;
  std::vector<THostItem> items_;
  int outs_ = 0;
};

TEST_F(Far3ViewTest, F3ShowsListingsAndTextWhenConfigured) {
  const TBytes mark = {0xEF, 0xBB, 0xBF};
  // Puts the UTF-8 mark before the expected text, as a view has it; the rows that expect plain
  // bytes go without it.
  auto marked = [&](const std::string& text) {
    TBytes bytes = mark;
    const TBytes t = BytesOf(text);
    bytes.insert(bytes.end(), t.begin(), t.end());
    return bytes;
  };
  struct TCase {
    const char* what;
    bool configured;
    TCharacterSet set;
    std::size_t place;
    std::uint64_t op_mode;
    std::string name;
    TBytes bytes;
  };
  const std::uint64_t kF3 = OPM_SILENT | OPM_VIEW;
  const std::uint64_t kF4 = OPM_SILENT | OPM_EDIT;
  // Only the first row has the choice off. The quick view row also changes the character set, so
  // the same program is expected in lower case. The last row has neither OPM_VIEW nor OPM_EDIT,
  // and its name is expected without an extension: NOTES, not NOTES.seq.
  const std::vector<TCase> cases = {
      {"off: the bytes", false, TCharacterSet::kUpperGraphics, 0, kF3, "PROGRAM.prg", kProgram},
      {"a program's listing", true, TCharacterSet::kUpperGraphics, 0, kF3, "PROGRAM.prg.txt",
       marked("10 PRINT \"HI\"\n")},
      {"quick view too", true, TCharacterSet::kLowerUpper, 0, kF3 | OPM_QUICKVIEW,
       "PROGRAM.prg.txt", marked("10 print \"hi\"\n")},
      {"a SEQ file's text", true, TCharacterSet::kUpperGraphics, 1, kF3, "NOTES.seq.txt",
       marked("{clr}HI\n\u2660")},
      {"no BASIC program", true, TCharacterSet::kUpperGraphics, 2, kF3, "CODE.prg", kCode},
      {"a USR file", true, TCharacterSet::kUpperGraphics, 3, kF3, "USER.usr", kText},
      {"F4", true, TCharacterSet::kUpperGraphics, 0, kF4, "PROGRAM.prg", kProgram},
      {"a copy", true, TCharacterSet::kUpperGraphics, 1, OPM_SILENT, "NOTES", kText},
  };
  for (const TCase& c : cases) {
    // Built anew for each case, so no setting carries over from the row before.
    TConfiguration configuration;
    configuration.f3_shows_views = c.configured;
    configuration.character_set = c.set;
    KeepConfiguration(configuration);
    // The host lists the panel again after the configuration changed.
    items_ = host_.Refresh(panel_).items;
    const auto [name, bytes] = Extract(c.place, c.op_mode);
    EXPECT_EQ(name, c.name) << c.what;
    EXPECT_EQ(bytes, c.bytes) << c.what;
  }
}

}  // namespace
}  // namespace tolvan::far3
