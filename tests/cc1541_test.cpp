// Images made by Debian's cc1541, a disk image tool of its own, read back whole.
#include <gtest/gtest.h>

#include <cstdlib>

#include "d64_builder.h"
#include "uaccess.h"

namespace tolvan {
namespace {

using testing::Pattern;
using testing::ReadHostFile;
using testing::TBytes;
using testing::TScratchDir;
using testing::WriteHostFile;

// cc1541 turns lower-case ASCII into PETSCII letters, which show as capitals.
TEST(Cc1541ImageTest, ReadsNamesSizesAndContents) {
  TScratchDir dir;
  WriteHostFile(dir.File("long.bin"), Pattern(70000, 3));
  WriteHostFile(dir.File("inner.bin"), Pattern(500, 4));
  WriteHostFile(dir.File("high.bin"), Pattern(3000, 5));
  WriteHostFile(dir.File("one.bin"), Pattern(1, 6));
  const std::string image_path = dir.File("real.d64");
  const std::string command = "cd '" + dir.path() +
                              "' && cc1541 -q -4 -n 'real disk' -i 7z"
                              " -f 'long file' -w long.bin -f 'ab#a0cd' -w inner.bin"
                              " -f 'one' -w one.bin -r 36 -f 'high' -w high.bin real.d64";
  ASSERT_EQ(std::system(command.c_str()), 0) << "cc1541 is needed: " << command;
  ASSERT_EQ(ReadHostFile(image_path).size(), d64::kImageSize40);

  TD64 image(image_path);
  EXPECT_EQ(image.GetDiskName(), "REAL DISK");
  EXPECT_EQ(image.GetDiskId(), "7Z");
  struct Expected {
    std::string name;
    std::string source;
  };
  const std::vector<Expected> expected = {
      {"LONG FILE", "long.bin"}, {"AB CD", "inner.bin"}, {"ONE", "one.bin"}, {"HIGH", "high.bin"}};
  ASSERT_EQ(image.Count(), 4);
  for (std::int32_t i = 0; i < 4; ++i) {
    const Expected& e = expected[static_cast<std::size_t>(i)];
    TBytes source = ReadHostFile(dir.File(e.source));
    TDirectoryItem item = image.GetItem(i);
    EXPECT_EQ(item.Name, e.name);
    EXPECT_EQ(item.Size, source.size()) << e.name;
    // The tool counts the sectors it wrote: 254 data bytes each.
    EXPECT_EQ(item.Blocks, (source.size() + 253) / 254) << e.name;
    EXPECT_EQ(item.FileType, 0x82) << e.name;
    EXPECT_EQ(image.ExtractFile(e.name), source) << e.name;
  }
  EXPECT_GE(TrackOf(image.GetItem(3).Start), 36);
  // The tool's BAM: the sectors of the files on the 35 standard tracks are taken; HIGH,
  // on track 36, is not the drive's to count.
  EXPECT_EQ(image.BlocksFree(), 664u - 276u - 2u - 1u);
}

}  // namespace
}  // namespace tolvan
