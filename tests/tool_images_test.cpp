// Images of every format made by Debian's cc1541 and cbmconvert, read back whole through
// OpenDiskImage: every file extracts to its bytes, and blocks free are the drive's count.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "d64_builder.h"
#include "disk_image.h"

namespace tolvan {
namespace {

using testing::Pattern;
using testing::ReadHostFile;
using testing::TBytes;
using testing::TScratchDir;
using testing::WriteHostFile;

struct TToolCase {
  const char* what;
  const char* image;    // the image's file name
  const char* command;  // run in the folder of the host files
  TImageKind kind;
  std::size_t size;
  // The blocks free the drive counts, given the files' blocks.
  std::function<std::uint32_t(std::uint32_t used)> free;
  const char* format_text;
};

// cc1541 names the files after its -f options; cbmconvert after the host files, without
// their ".prg". cc1541 keeps a D71's side-1 counts at 53/0, where the 1571 does not read
// them: the drive sees side 1 as full, so a cc1541 D71 shows 664 free when blank, and
// files reaching side 1 do not change what it shows once side 0 is full.
const TToolCase kCases[] = {
    {"Cc1541SpeedDos", "s.d64",
     "cc1541 -q -4 -n 'speed disk' -i sd -f alpha -w alpha.prg"
     " -f beta -w beta.prg -f gamma -w gamma.prg -r 36 -f delta -w delta.prg s.d64",
     TImageKind::kD64, 196608, [](std::uint32_t used) { return 749 - used; },
     "1541 (D64), 40 tracks"},
    {"Cc1541DolphinDos", "d.d64",
     "cc1541 -q -5 -n 'dolphin disk' -i dd -f alpha -w alpha.prg"
     " -f beta -w beta.prg -f gamma -w gamma.prg -r 36 -f delta -w delta.prg d.d64",
     TImageKind::kD64, 196608, [](std::uint32_t used) { return 749 - used; },
     "1541 (D64), 40 tracks"},
    {"Cc1541D71", "c.d71",
     "cc1541 -q -n 'double disk' -i dt -f alpha -w alpha.prg"
     " -f beta -w beta.prg -f gamma -w gamma.prg -f delta -w delta.prg c.d71",
     TImageKind::kD71, 349696, [](std::uint32_t used) { return 664 - used; },
     "1571 (D71), 70 tracks"},
    {"Cc1541D71OnSide1", "c.d71",
     "cc1541 -q -n 'double disk' -i dt -f alpha -w alpha.prg"
     " -f beta -w beta.prg -f gamma -w gamma.prg -f delta -w delta.prg -f huge -w huge.prg c.d71",
     TImageKind::kD71, 349696, [](std::uint32_t) { return 0; }, "1571 (D71), 70 tracks"},
    {"Cc1541D81", "c.d81",
     "cc1541 -q -n 'three disk' -i td -f alpha -w alpha.prg"
     " -f beta -w beta.prg -f gamma -w gamma.prg -f delta -w delta.prg -f huge -w huge.prg c.d81",
     TImageKind::kD81, 819200, [](std::uint32_t used) { return 3160 - used; },
     "1581 (D81), 80 tracks"},
    {"CbmconvertD71", "m.d71", "cbmconvert -D7 m.d71 -n alpha.prg beta.prg gamma.prg delta.prg",
     TImageKind::kD71, 349696, [](std::uint32_t used) { return 1328 - used; },
     "1571 (D71), 70 tracks"},
    {"CbmconvertD81", "m.d81",
     "cbmconvert -D8 m.d81 -n alpha.prg beta.prg gamma.prg delta.prg huge.prg", TImageKind::kD81,
     819200, [](std::uint32_t used) { return 3160 - used; }, "1581 (D81), 80 tracks"},
};

class ToolImageTest : public ::testing::TestWithParam<TToolCase> {};

TEST_P(ToolImageTest, EveryFileAndTheDrivesBlocksFree) {
  const TToolCase& c = GetParam();
  TScratchDir dir;
  const std::vector<std::pair<std::string, TBytes>> files = {
      {"alpha", Pattern(30000, 1)}, {"beta", Pattern(1000, 2)},   {"gamma", Pattern(254, 3)},
      {"delta", Pattern(255, 4)},   {"huge", Pattern(180000, 5)},
  };
  for (const auto& [name, bytes] : files) WriteHostFile(dir.File(name + ".prg"), bytes);
  const std::string command = "cd '" + dir.path() + "' && " + c.command + " > /dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << "the tool is needed: " << command;
  const std::string path = dir.File(c.image);
  ASSERT_EQ(ReadHostFile(path).size(), c.size);

  std::unique_ptr<TDiskImage> image = OpenDiskImage(path, c.kind);
  const std::vector<TDirectoryItem>& items = image->Items();
  ASSERT_GE(items.size(), 4u);
  std::uint32_t used = 0;
  for (std::size_t i = 0; i < items.size(); ++i) {
    const auto& [name, bytes] = files.at(i);
    std::string upper = name;
    for (char& ch : upper) ch = static_cast<char>(ch - 'a' + 'A');
    EXPECT_EQ(items[i].Name, upper);
    EXPECT_EQ(items[i].Size, bytes.size()) << name;
    EXPECT_EQ(items[i].Blocks, (bytes.size() + 253) / 254) << name;
    EXPECT_EQ(image->ExtractItem(static_cast<std::int32_t>(i)), bytes) << name;
    used += items[i].Blocks;
  }
  EXPECT_EQ(image->BlocksFree(), c.free(used));
  EXPECT_EQ(image->FormatText(), c.format_text);
}

INSTANTIATE_TEST_SUITE_P(Tools, ToolImageTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<TToolCase>& p) {
                           return std::string(p.param.what);
                         });

}  // namespace
}  // namespace tolvan
