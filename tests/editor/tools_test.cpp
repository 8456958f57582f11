// Images the editor writes, read back by other programs: cbmconvert extracts every file
// (its bytes as put), and cc1541 lists the disk with the blocks free that the BAM gives.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>

#include "d64_builder.h"
#include "editor_images.h"
#include "image_editor.h"

namespace tolvan::edit::testing {
namespace {

namespace fs = std::filesystem;
using tolvan::testing::ReadHostFile;
using tolvan::testing::TScratchDir;
using tolvan::testing::WriteHostFile;

// Runs command in folder; gives its output, and fails the test when it exits non-zero.
std::string Run(const std::string& folder, const std::string& command) {
  const std::string out = folder + "/.out";
  const int status =
      std::system(("cd '" + folder + "' && " + command + " >'" + out + "' 2>&1").c_str());
  std::ifstream in(out);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  fs::remove(out);
  EXPECT_EQ(status, 0) << command << ":\n" << text;
  return text;
}

struct TPut {
  std::string name;  // upper-case letters and digits: cbmconvert's host name is in lower case
  TFileKind kind;
  TBytes data;
};

std::string HostName(const TPut& put) {
  std::string name;
  for (const char c : put.name)
    name.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  return name + (put.kind == TFileKind::kSeq   ? ".seq"
                 : put.kind == TFileKind::kUsr ? ".usr"
                                               : ".prg");
}

// Writes the image, has cbmconvert extract it and cc1541 list it, and checks both against
// the files and the BAM. (cc1541 -m: names that its loader hashes alike are no fault.)
void CheckWithTheTools(const TFormatCase& c, const TBytes& image, const std::vector<TPut>& files) {
  TScratchDir dir;
  const std::string name = std::string("disk.") + c.format->Extension;
  WriteHostFile(dir.File(name), image);
  fs::create_directory(dir.File("out"));
  Run(dir.File("out"), "cbmconvert -N -d ../" + name);
  std::size_t extracted = 0;
  for (const auto& entry : fs::directory_iterator(dir.File("out"))) {
    (void)entry;
    ++extracted;
  }
  EXPECT_EQ(extracted, files.size());
  for (const TPut& put : files) {
    const std::string host = dir.File("out/" + HostName(put));
    ASSERT_TRUE(fs::exists(host)) << HostName(put);
    EXPECT_EQ(ReadHostFile(host), put.data) << HostName(put);
  }

  const std::string listing = Run(dir.path(), "cc1541 -m " + name);
  std::smatch free;
  ASSERT_TRUE(std::regex_search(listing, free, std::regex("([0-9]+) blocks free"))) << listing;
  EXPECT_EQ(std::stoul(free[1]), Cc1541BlocksFree(image, *c.format)) << listing;
  EXPECT_EQ(BamDisagreement(image, *c.format), "");
}

class ToolsTest : public ::testing::TestWithParam<TFormatCase> {};

TEST_P(ToolsTest, FilesOfEverySizeAndAnEditedDiskReadBack) {
  const TFormatCase& c = GetParam();
  TImageEditor editor(Blank(c), *c.format);
  std::vector<TPut> files;
  for (const std::size_t n : {0u, 1u, 254u, 255u, 508u, 509u, 30000u}) {
    files.push_back({"S" + std::to_string(n), n % 2 ? TFileKind::kSeq : TFileKind::kPrg,
                     Data(n, static_cast<std::uint8_t>(n))});
  }
  files.push_back({"GONE", TFileKind::kUsr, Data(3000, 9)});
  for (const TPut& put : files) ASSERT_TRUE(editor.Add(put.name, put.kind, put.data).added);
  // Scratch, a put into the freed blocks, and a saved edit.
  editor.Scratch(*editor.Find("GONE"));
  files.pop_back();
  files.push_back({"AFTER", TFileKind::kUsr, Data(2000, 10)});
  ASSERT_TRUE(editor.Add(files.back().name, files.back().kind, files.back().data).added);
  files[1].data = Data(5000, 11);
  ASSERT_TRUE(editor.Replace(1, files[1].data).added);
  CheckWithTheTools(c, editor.Bytes(), files);
}

TEST_P(ToolsTest, DiskFilledExactlyReadsBack) {
  const TFormatCase& c = GetParam();
  TImageEditor editor(Blank(c), *c.format);
  const std::vector<TPut> files = {{"ALL", TFileKind::kPrg, Data(c.blank_free * 254, 3)}};
  ASSERT_TRUE(editor.Add(files[0].name, files[0].kind, files[0].data).added);
  CheckWithTheTools(c, editor.Bytes(), files);
}

TEST_P(ToolsTest, FullDirectoryReadsBack) {
  const TFormatCase& c = GetParam();
  TImageEditor editor(Blank(c), *c.format);
  std::vector<TPut> files;
  for (std::size_t i = 0; i < c.dir_order.size() * 8; ++i) {
    files.push_back(
        {"F" + std::to_string(i), TFileKind::kPrg, Data(i % 3, static_cast<std::uint8_t>(i))});
    ASSERT_TRUE(editor.Add(files.back().name, files.back().kind, files.back().data).added);
  }
  CheckWithTheTools(c, editor.Bytes(), files);
}

// The files a copy between two disks keeps exactly: REL files (one side sector, and several),
// a locked file and a DEL file. cbmconvert's PC64 files give each one's name, type and
// record length, and its bytes; the side sectors list the data chain in order, as the
// drive reads the records through them; the editor loads the disk again.
TEST_P(ToolsTest, RelLockedAndDelFilesReadBack) {
  const TFormatCase& c = GetParam();
  TImageEditor editor(Blank(c), *c.format);
  struct TExact {
    const char* name;
    const char* host;  // cbmconvert -P's name for it
    TFileKind kind;
    std::size_t size;
    std::uint8_t record_length;
    bool locked;
  };
  const TExact files[] = {
      {"RECORDS", "records.r00", TFileKind::kRel, 600, 20, false},
      {"BIG", "big.r00", TFileKind::kRel, 121 * 254 + 7, 254, true},
      {"KEPT", "kept.p00", TFileKind::kPrg, 300, 0, true},
      {"GONE", "gone.d00", TFileKind::kDel, 40, 0, false},
  };
  for (const TExact& f : files) {
    const TBytes data = Data(f.size, static_cast<std::uint8_t>(f.size));
    ASSERT_TRUE(editor.Add(TNewFile{f.name, f.kind, data, f.record_length, f.locked}).added)
        << f.name;
  }
  TScratchDir dir;
  const std::string name = std::string("disk.") + c.format->Extension;
  WriteHostFile(dir.File(name), editor.Bytes());
  fs::create_directory(dir.File("out"));
  testing::Run(dir.File("out"), "cbmconvert -P -d ../" + name);
  for (const TExact& f : files) {
    SCOPED_TRACE(f.name);
    const TBytes pc64 = ReadHostFile(dir.File(std::string("out/") + f.host));
    ASSERT_GE(pc64.size(), 26u);
    EXPECT_EQ(std::string(pc64.begin() + 8, pc64.begin() + 8 + std::ssize(std::string(f.name))),
              f.name);
    EXPECT_EQ(pc64[0x19], f.record_length);
    EXPECT_EQ(TBytes(pc64.begin() + 26, pc64.end()),
              Data(f.size, static_cast<std::uint8_t>(f.size)));
  }
  const TImageEditor again(editor.Bytes(), *c.format);
  const std::uint8_t types[] = {0x84, 0xC4, 0xC2, 0x80};
  for (std::size_t i = 0; i < std::size(files); ++i) {
    const TEntry& entry = again.Entries().at(i);
    EXPECT_EQ(entry.type, types[i]) << files[i].name;
    if (files[i].kind != TFileKind::kRel) continue;
    // Every data block, then the side sectors (and a 1581's super side sector).
    const std::vector<std::string> chain = ChainOf(editor.Bytes(), *c.format, entry.start);
    const std::size_t sides = (chain.size() + 119) / 120;
    const bool super = c.format == &cbm::kD81;
    EXPECT_EQ(entry.blocks, chain.size() + sides + (super ? 1 : 0));
    EXPECT_EQ(SideSectorList(editor.Bytes(), *c.format, i), chain);
  }
  EXPECT_EQ(again.BlocksFree(), editor.BlocksFree());
  EXPECT_EQ(BamDisagreement(editor.Bytes(), *c.format), "");
}

INSTANTIATE_TEST_SUITE_P(Formats, ToolsTest, ::testing::ValuesIn(FormatCases()),
                         [](const auto& param_info) { return PrintFormat(param_info.param); });

}  // namespace
}  // namespace tolvan::edit::testing
