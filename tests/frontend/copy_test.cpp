// Copying files out of the panel, and the requests that change nothing.
#include <gtest/gtest.h>

#include <filesystem>

#include "file_layer.h"
#include "panel.h"

namespace tolvan {
namespace {

namespace fs = std::filesystem;
using testing::Copy;
using testing::FilesIn;
using testing::OpenImage;
using testing::Padded;
using testing::Pattern;
using testing::ReadHostFile;
using testing::TBytes;
using testing::TImageBuilder;
using testing::TScratchDir;
using testing::WriteHostFile;

using Names = std::vector<std::string>;

class CopyTest : public ::testing::Test {
 protected:
  CopyTest() {
    image_.AddFile(Padded("GAME"), Pattern(5000, 1));
    image_.AddFile(Padded("GAME/1"), Pattern(300, 2));
    image_.AddFile(Padded("GAME*1"), Pattern(400, 3));
    image_.AddFile(Padded("TWICE"), Pattern(10, 4));
    image_.AddFile(Padded("TWICE"), Pattern(20, 5));
    image_.AddEntry(Padded("EMPTY"), {0, 0});
    image_.AddFile(Padded("con"), Pattern(30, 6));
    image_.AddFile(Padded("LONG"), Pattern(70000, 7));
    image_.SetLink(30, 0, 30, 1);
    image_.SetLink(30, 1, 30, 0);
    image_.AddEntry(Padded("LOOP"), {30, 0});
    image_.AddFile(Padded("SETUP.PRG.BAT"), Pattern(50, 8));
    image_.AddFile(Padded("X.PRG."), Pattern(60, 9));
    image_.AddFile(Padded("X.PRG"), Pattern(70, 10));
    dest_ = dir_.File("out");
    fs::create_directory(dest_);
    plugin_ = OpenImage(dir_, image_);
  }

  TBytes Out(const std::string& host_name) const {
    return ReadHostFile((fs::path(dest_) / host_name).string());
  }

  TScratchDir dir_;
  TImageBuilder image_;
  std::string dest_;
  HANDLE plugin_;
};

TEST_F(CopyTest, WritesEachFileWithItsBytes) {
  EXPECT_EQ(Copy(plugin_, {"GAME", "LONG", "con", "[BADFILE] LOOP"}, dest_), 1);
  EXPECT_EQ(FilesIn(dest_), (Names{"GAME.prg", "LONG.prg", "[BADFILE] LOOP.prg", "_con.prg"}));
  EXPECT_EQ(Out("GAME.prg"), Pattern(5000, 1));
  EXPECT_EQ(Out("LONG.prg"), Pattern(70000, 7));
  EXPECT_EQ(Out("_con.prg"), Pattern(30, 6));
  EXPECT_EQ(Out("[BADFILE] LOOP.prg").size(), 508u);  // each looping sector once
}

// Every host name ends in ".prg": no other extension before it is left at the end, and a
// final dot, which Windows would drop onto another file's name, is not the end either.
TEST_F(CopyTest, EveryHostNameEndsInPrg) {
  EXPECT_EQ(Copy(plugin_, {"SETUP.PRG.BAT", "X.PRG.", "X.PRG"}, dest_), 1);
  EXPECT_EQ(FilesIn(dest_), (Names{"SETUP.PRG.BAT.prg", "X.PRG", "X.PRG..prg"}));
  EXPECT_EQ(Out("SETUP.PRG.BAT.prg"), Pattern(50, 8));
  EXPECT_EQ(Out("X.PRG..prg"), Pattern(60, 9));
  EXPECT_EQ(Out("X.PRG"), Pattern(70, 10));
}

TEST_F(CopyTest, EveryListedFileCopiesToItsListedSize) {
  testing::TListing listing = testing::List(plugin_);
  ASSERT_EQ(listing.result, 1);
  for (std::size_t i = 1; i < listing.items.size(); ++i) {
    // The packed record's fields are copied out before use: they are not aligned.
    const std::string name = listing.items[i].FindData.cFileName;
    const std::uint32_t size = listing.items[i].FindData.nFileSizeLow;
    if (name == "TWICE" || size == 0) continue;
    TScratchDir out;
    ASSERT_EQ(Copy(plugin_, {name}, out.path()), 1) << name;
    Names files = FilesIn(out.path());
    ASSERT_EQ(files.size(), 1u) << name;
    EXPECT_EQ(ReadHostFile(out.File(files[0])).size(), size) << name;
  }
}

TEST_F(CopyTest, ReplacesAnExistingFileWithoutAsking) {
  WriteHostFile(dest_ + "/GAME.prg", TBytes(9000, 0xEE));
  EXPECT_EQ(Copy(plugin_, {"GAME"}, dest_), 1);
  EXPECT_EQ(Out("GAME.prg"), Pattern(5000, 1));
}

// The parent entry, unknown names and empty files give no host file and no failure.
TEST_F(CopyTest, SkipsItemsWithoutData) {
  WriteHostFile(dest_ + "/EMPTY.prg", TBytes{1, 2, 3});
  EXPECT_EQ(Copy(plugin_, {"..", "NOPE", "game", "EMPTY", "LOOP"}, dest_), 1);
  EXPECT_EQ(FilesIn(dest_), Names{"EMPTY.prg"});
  EXPECT_EQ(Out("EMPTY.prg"), (TBytes{1, 2, 3}));
  EXPECT_EQ(Copy(plugin_, {}, dest_), 1);
}

// Two items meeting at one host name are both written in turn; a name held twice in the
// directory always gives its first file.
TEST_F(CopyTest, LaterItemWinsAtOneHostName) {
  EXPECT_EQ(Copy(plugin_, {"GAME/1", "GAME*1"}, dest_), 1);
  EXPECT_EQ(FilesIn(dest_), Names{"GAME_1.prg"});
  EXPECT_EQ(Out("GAME_1.prg"), Pattern(400, 3));
  EXPECT_EQ(Copy(plugin_, {"TWICE", "TWICE"}, dest_), 1);
  EXPECT_EQ(Out("TWICE.prg"), Pattern(10, 4));
}

TEST_F(CopyTest, DestinationEndingInASeparatorWorks) {
  EXPECT_EQ(Copy(plugin_, {"GAME"}, dest_ + kPathSeparator), 1);
  EXPECT_EQ(Out("GAME.prg"), Pattern(5000, 1));
}

TEST_F(CopyTest, MoveCopiesAndLeavesTheImageAlone) {
  EXPECT_EQ(Copy(plugin_, {"GAME"}, dest_, 1), 1);
  EXPECT_EQ(Out("GAME.prg"), Pattern(5000, 1));
  EXPECT_EQ(ReadHostFile(dir_.File("disk.d64")), image_.Bytes());
}

TEST_F(CopyTest, UnreadableImageFailsBeforeAnyFile) {
  TImageBuilder cut = image_;
  cut.Resize(0x16600 + 10);
  HANDLE truncated = OpenImage(dir_, cut, "cut.d64");
  HANDLE missing = testing::Open(dir_.File("missing.d64"));
  for (HANDLE h : {truncated, missing, HANDLE{}, INVALID_HANDLE_VALUE}) {
    EXPECT_EQ(Copy(h, {"GAME"}, dest_), 0);
  }
  EXPECT_TRUE(FilesIn(dest_).empty());
}

TEST_F(CopyTest, HostFileFailureIsReportedAndTheRestCopied) {
  fs::create_directory(dest_ + "/GAME.prg");  // cannot be created as a file
  EXPECT_EQ(Copy(plugin_, {"GAME", "con"}, dest_), 0);
  EXPECT_TRUE(fs::is_directory(dest_ + "/GAME.prg"));
  EXPECT_EQ(Out("_con.prg"), Pattern(30, 6));
}

// Nothing can be put into or deleted from an image. Putting reports failure, so that the
// host keeps the files it would otherwise delete as moved or saved.
TEST_F(CopyTest, PutAndDeleteChangeNothing) {
  PluginPanelItem item = testing::Selected("GAME");
  for (int count : {0, 1}) {
    EXPECT_EQ(testing::kPutFiles(plugin_, &item, count, 1, 0), 0);
    EXPECT_EQ(testing::kDeleteFiles(plugin_, &item, count, 0), 1);
  }
  EXPECT_EQ(testing::kPutFiles(HANDLE{}, nullptr, 0, 0, 0), 0);
  EXPECT_EQ(testing::kDeleteFiles(HANDLE{}, nullptr, 0, 0), 1);
  EXPECT_EQ(ReadHostFile(dir_.File("disk.d64")), image_.Bytes());
  EXPECT_TRUE(FilesIn(dest_).empty());
}

}  // namespace
}  // namespace tolvan
