// The file layer's checks, on real files in a scratch folder.
#include "file_layer.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "d64_builder.h"
#include "uaccess.h"

namespace tolvan {
namespace {

namespace fs = std::filesystem;
using testing::ReadHostFile;
using testing::TBytes;
using testing::TScratchDir;
using testing::WriteHostFile;

TEST(FileLayerTest, MissingFileFailsToOpenNamingIt) {
  TScratchDir dir;
  try {
    TFile::OpenForReading(dir.File("missing.d64"));
    FAIL() << "opened a missing file";
  } catch (const TFileError& e) {
    EXPECT_EQ(e.op(), TFileOp::kOpen);
    EXPECT_NE(std::string(e.what()).find("missing.d64"), std::string::npos) << e.what();
  }
  EXPECT_FALSE(fs::exists(dir.File("missing.d64")));  // never created
  EXPECT_THROW(TD64 image(dir.File("missing.d64")), TFileError);
}

TEST(FileLayerTest, ShortReadIsAFailure) {
  TScratchDir dir;
  WriteHostFile(dir.File("f"), TBytes{1, 2, 3, 4, 5});
  TFile f = TFile::OpenForReading(dir.File("f"));
  std::uint8_t buf[8] = {};
  f.Seek(3);
  EXPECT_EQ(f.ReadUpTo(buf, sizeof buf), 2u);
  EXPECT_EQ(buf[0], 4);
  f.Seek(1);
  f.ReadExact(buf, 4);
  EXPECT_EQ(buf[3], 5);
  f.Seek(2);
  try {
    f.ReadExact(buf, 4);
    FAIL() << "a short read succeeded";
  } catch (const TFileError& e) {
    EXPECT_EQ(e.op(), TFileOp::kRead);
  }
}

TEST(FileLayerTest, WholeFileReplacesAndTruncates) {
  TScratchDir dir;
  WriteHostFile(dir.File("out"), TBytes(1000, 7));
  WriteWholeFile(dir.File("out"), TBytes{9, 8, 7}.data(), 3);
  EXPECT_EQ(ReadHostFile(dir.File("out")), (TBytes{9, 8, 7}));
  EXPECT_THROW(WriteWholeFile(dir.File("no/such/folder"), TBytes{1}.data(), 1), TFileError);
}

#ifndef _WIN32
TEST(FileLayerTest, FailedWriteLeavesNoFile) {
  TScratchDir dir;
  fs::create_symlink("/dev/full", dir.File("full"));
  TBytes data(5000, 1);
  try {
    WriteWholeFile(dir.File("full"), data.data(), data.size());
    FAIL() << "a write to a full device succeeded";
  } catch (const TFileError& e) {
    EXPECT_EQ(e.op(), TFileOp::kWrite);
  }
  EXPECT_FALSE(fs::exists(fs::symlink_status(dir.File("full"))));
}
#endif

// Root may open a read-only file for writing, so these run as an ordinary user.
TEST(FileLayerTest, UnprivilegedReadOnlyImageOpens) {
  TScratchDir dir;
  testing::TImageBuilder b;
  b.AddFile(testing::Padded("RO"), testing::Pattern(10));
  b.WriteTo(dir.File("ro.d64"));
  fs::permissions(dir.File("ro.d64"),
                  fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  TD64 image(dir.File("ro.d64"));
  EXPECT_EQ(image.Count(), 1);
  EXPECT_EQ(image.ExtractFile("RO"), testing::Pattern(10));
}

// Windows lets anyone create files in a folder with the read-only attribute (only an access
// list keeps them out), so this case is for POSIX systems only.
#ifndef _WIN32
TEST(FileLayerTest, UnprivilegedUnwritableFolderFailsToCreate) {
  TScratchDir dir;
  fs::create_directory(dir.File("locked"));
  fs::permissions(dir.File("locked"), fs::perms::owner_read | fs::perms::owner_exec);
  try {
    WriteWholeFile(dir.File("locked/x.prg"), TBytes{1}.data(), 1);
    FAIL() << "created a file in a read-only folder";
  } catch (const TFileError& e) {
    EXPECT_EQ(e.op(), TFileOp::kCreate);
  }
}
#endif

}  // namespace
}  // namespace tolvan
