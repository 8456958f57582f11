// Copying into destinations that fail: the result is 0, every item that can be written is,
// and no partial host file is left behind.
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>

#include "exports.h"
#include "file_layer.h"
#include "file_size_limit.h"

#if !defined(_WIN32)
#include <unistd.h>
#endif

namespace tolvan::hostile {
namespace {

namespace fs = std::filesystem;
using testing::Padded;
using testing::Pattern;
using testing::TImageBuilder;
using testing::TScratchDir;

using TFiles = std::map<std::string, TBytes>;

class DestinationTest : public ::testing::Test {
 protected:
  DestinationTest() {
    TImageBuilder image;
    image.AddFile(Padded("A"), Pattern(3000, 1));
    image.AddFile(Padded("B"), Pattern(500, 2));
    image.AddFile(Padded("LONGER NAME"), Pattern(70000, 3));
    image.WriteTo(dir_.File("disk.d64"));
    plugin_ = Open(dir_.File("disk.d64"));
    out_ = dir_.File("out");
    fs::create_directory(out_);
  }

  static TFiles All() {
    return {{"A.prg", Pattern(3000, 1)},
            {"B.prg", Pattern(500, 2)},
            {"LONGER NAME.prg", Pattern(70000, 3)}};
  }
  int CopyAll(const std::string& dest) { return Copy(plugin_, {"A", "B", "LONGER NAME"}, dest); }

  TScratchDir dir_;
  HANDLE plugin_ = nullptr;
  std::string out_;
};

TEST_F(DestinationTest, MissingFolderFailsAndIsNotMade) {
  EXPECT_EQ(CopyAll(dir_.File("missing")), 0);
  EXPECT_EQ(CopyAll(dir_.File("missing") + kPathSeparator), 0);
  EXPECT_FALSE(fs::exists(dir_.File("missing")));
  EXPECT_TRUE(FilesIn(out_).empty());
}

TEST_F(DestinationTest, FileAsDestinationFailsAndIsLeftAlone) {
  testing::WriteHostFile(dir_.File("file"), TBytes{1, 2, 3});
  EXPECT_EQ(CopyAll(dir_.File("file")), 0);
  EXPECT_EQ(testing::ReadHostFile(dir_.File("file")), (TBytes{1, 2, 3}));
  EXPECT_EQ(FilesIn(dir_.path()).size(), 3u);  // disk.d64, file, out
}

// Nothing to copy is no failure, wherever the files would have gone.
TEST_F(DestinationTest, NoItemsSucceedAndWriteNothing) {
  testing::WriteHostFile(dir_.File("file"), TBytes{1, 2, 3});
  for (const std::string& dest : {out_, dir_.File("missing"), dir_.File("file")}) {
    EXPECT_EQ(Copy(plugin_, {}, dest), 1) << dest;
    std::string path = dest;
    EXPECT_EQ(kGetFiles(plugin_, nullptr, 0, 0, path.data(), 0), 1) << dest;
  }
  EXPECT_TRUE(FilesIn(out_).empty());
  EXPECT_EQ(FilesIn(dir_.path()).size(), 3u);
}

#if !defined(_WIN32)
// The write itself fails part-way (past the process's file size limit) over the user's own
// file of that name: the copy fails, the old file keeps its bytes, no temporary file stays,
// and the other files are copied.
TEST_F(DestinationTest, WriteFailingPartWayKeepsTheOldFile) {
  testing::WriteHostFile(out_ + "/LONGER NAME.prg", TBytes(20000, 0x33));
  {
    testing::TFileSizeLimit limit(10000);
    EXPECT_EQ(CopyAll(out_), 0);
  }
  TFiles expected = All();
  expected["LONGER NAME.prg"] = TBytes(20000, 0x33);
  EXPECT_EQ(FilesIn(out_), expected);
}

// Anyone who may write the folder may plant a link at a host name: the copy replaces the
// link, and the file it led to keeps its bytes. A folder at a host name fails that item.
TEST_F(DestinationTest, LinkAtAHostNameIsReplacedAndFolderFails) {
  fs::create_directory(dir_.File("secret"));
  testing::WriteHostFile(dir_.File("secret/victim"), TBytes(100, 0x55));
  fs::create_symlink(dir_.File("secret/victim"), out_ + "/A.prg");
  fs::create_directory(out_ + "/B.prg");
  EXPECT_EQ(CopyAll(out_), 0);
  TFiles expected = All();
  expected["B.prg"] = {};  // the folder, still empty
  EXPECT_EQ(FilesIn(out_), expected);
  EXPECT_TRUE(fs::is_directory(fs::symlink_status(out_ + "/B.prg")));
  EXPECT_FALSE(fs::is_symlink(out_ + "/A.prg"));
  EXPECT_EQ(testing::ReadHostFile(dir_.File("secret/victim")), TBytes(100, 0x55));
}
#endif

#if defined(PATH_MAX) && !defined(_WIN32)
// Paths the system cannot take: the destination itself, or one host path that outgrows it
// while the shorter ones still fit.
TEST_F(DestinationTest, PathTooLongFailsThatItemOnly) {
  constexpr std::size_t kPathMax = PATH_MAX;  // counting the closing zero byte
  std::string near_limit = out_;
  // Each "/." names the same folder again.
  while (near_limit.size() + sizeof "/LONGER NAME.prg" - 1 < kPathMax) near_limit += "/.";
  ASSERT_LT(near_limit.size() + sizeof "/A.prg" - 1, kPathMax);
  EXPECT_EQ(CopyAll(near_limit), 0);
  TFiles expected = All();
  expected.erase("LONGER NAME.prg");
  EXPECT_EQ(FilesIn(out_), expected);

  std::string too_long = out_;
  while (too_long.size() <= kPathMax) too_long += "/.";
  for (const auto& entry : fs::directory_iterator(out_)) fs::remove(entry.path());
  EXPECT_EQ(CopyAll(too_long), 0);
  EXPECT_TRUE(FilesIn(out_).empty());
}
#endif

#if !defined(_WIN32)
// Permissions bind only a user without root's rights: these run as such a user.
TEST_F(DestinationTest, UnprivilegedReadOnlyFolderFails) {
  ASSERT_NE(geteuid(), 0u) << "run through run_unprivileged.sh";
  fs::permissions(out_, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  EXPECT_EQ(CopyAll(out_), 0);
  fs::permissions(out_, fs::perms::owner_write, fs::perm_options::add);
  EXPECT_TRUE(FilesIn(out_).empty());
}

TEST_F(DestinationTest, UnprivilegedReadOnlyHostFileIsKeptAndTheRestCopied) {
  ASSERT_NE(geteuid(), 0u) << "run through run_unprivileged.sh";
  testing::WriteHostFile(out_ + "/B.prg", TBytes{9, 9});
  fs::permissions(out_ + "/B.prg", fs::perms::owner_read);
  EXPECT_EQ(CopyAll(out_), 0);
  TFiles expected = All();
  expected["B.prg"] = TBytes{9, 9};
  EXPECT_EQ(FilesIn(out_), expected);
}
#endif

}  // namespace
}  // namespace tolvan::hostile
