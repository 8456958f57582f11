// A T64 tape read by cbmconvert, a converter of its own, and by the reader: both extract
// the same PRG files. Only a sound archive is compared: cbmconvert repairs none of the quirks
// that the reader repairs.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>

#include "d64_builder.h"
#include "t64_builder.h"
#include "t64_tape.h"

namespace tolvan {
namespace {

namespace fs = std::filesystem;
using testing::Pattern;
using testing::TBytes;

TEST(TapeCbmconvertTest, ExtractsTheSameFilesAsCbmconvert) {
  testing::TTapeBuilder t;
  t.name = "CROSS CHECK";
  t.Add("FIRST FILE", Pattern(1029, 1));
  t.Add("ONE", Pattern(1, 2), 0x1000);
  t.Add("SECTOR", Pattern(254, 3), 0xC000);
  t.Add("LONG 2", Pattern(40000, 4), 0x0401);
  t.Add("EMPTY", {}, 0x2000);
  testing::TScratchDir dir;
  const fs::path out = fs::path(dir.path()) / "out";
  fs::create_directory(out);
  testing::WriteHostFile(dir.File("tape.t64"), t.Build());
  const std::string command =
      "cd '" + out.string() + "' && cbmconvert -v0 -N -t ../tape.t64 >/dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << "cbmconvert is needed: " << command;

  // cbmconvert names a file by its PETSCII name, the letters in ASCII's lower case.
  std::map<std::string, TBytes> theirs;
  for (const fs::directory_entry& e : fs::directory_iterator(out)) {
    theirs[e.path().filename().string()] = testing::ReadHostFile(e.path().string());
  }
  std::map<std::string, TBytes> ours;
  std::unique_ptr<TDiskImage> tape = OpenTapeImage(dir.File("tape.t64"));
  EXPECT_EQ(tape->DiskName(), "CROSS CHECK");
  for (std::size_t i = 0; i < tape->Items().size(); ++i) {
    std::string name = tape->Items()[i].Name;
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    ours[name + ".prg"] = tape->ExtractItem(static_cast<std::int32_t>(i));
  }
  EXPECT_EQ(ours.size(), 5u);
  EXPECT_EQ(ours, theirs);
}

}  // namespace
}  // namespace tolvan
