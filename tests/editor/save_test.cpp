// The checked save: the edited image through a temporary file beside the image, read back,
// compared with what was loaded, renamed over it; every failure leaves the image as it was
// and no temporary file.
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <thread>

#include "d64_builder.h"
#include "edit_check.h"
#include "editor_images.h"
#include "file_hook_scope.h"
#include "file_layer.h"
#include "image_editor.h"
#include "image_save.h"

namespace tolvan::edit::testing {
namespace {

namespace fs = std::filesystem;
using tolvan::testing::kDiskFull;
using tolvan::testing::ReadHostFile;
using tolvan::testing::THookScope;
using tolvan::testing::TScratchDir;
using tolvan::testing::WriteHostFile;
using TNames = std::vector<std::string>;
using tolvan::testing::FilesIn;

#ifdef _WIN32
constexpr int kAccessDenied = 5;  // ERROR_ACCESS_DENIED
#else
constexpr int kAccessDenied = EACCES;
#endif

// An image on disk, loaded, with one file put into it.
struct TEdit {
  TScratchDir dir;
  std::string path;
  TBytes loaded;
  TBytes edited;
  TEditExpectation expect;
  TBytes data = Data(3000, 7);

  explicit TEdit(const TFormatCase& c)
      : path(dir.File(std::string("disk.") + c.format->Extension)),
        loaded(Blank(c)),
        expect(loaded, *c.format) {
    TImageEditor editor(loaded, *c.format);
    EXPECT_TRUE(editor.Add("OLD", TFileKind::kPrg, Data(100, 1)).added);
    loaded = editor.Bytes();
    expect = TEditExpectation(loaded, *c.format);
    const TAddResult added = editor.Add("PUT", TFileKind::kPrg, data);
    expect.Added(added.index, "PUT", data);
    edited = editor.Bytes();
    WriteHostFile(path, loaded);
  }
  void Save() {
    TLockedFile image = TLockedFile::Hold(path);
    SaveImage(image, loaded, edited, [this](const std::string& written) { expect.Check(written); });
  }
};

class SaveTest : public ::testing::TestWithParam<TFormatCase> {};

TEST_P(SaveTest, EditedImageReplacesTheImageAndReadsBack) {
  TEdit edit(GetParam());
  ASSERT_TRUE(ImageWritable(edit.path));
  edit.Save();
  EXPECT_EQ(ReadHostFile(edit.path), edit.edited);
  EXPECT_EQ(FilesIn(edit.dir.path()), TNames{fs::path(edit.path).filename().string()});
}

INSTANTIATE_TEST_SUITE_P(Formats, SaveTest, ::testing::ValuesIn(FormatCases()),
                         [](const auto& param_info) { return PrintFormat(param_info.param); });

// The other program's bytes, written over the image between loading and renaming.
const TBytes kOtherProgram(174848, 0x5A);

struct TFailure {
  const char* what;
  TFileHook hook;
  bool check_refuses;
  bool refusal;        // TRefusal, else TFileError
  bool other_program;  // the image then holds the other program's bytes
};

int ChangeTheImage(THookPoint point, const std::string& path) {
  if (point == THookPoint::kCompare) WriteHostFile(path, kOtherProgram);
  return 0;
}
int FillTheDisk(THookPoint point, const std::string&) {
  return point == THookPoint::kWrite ? kDiskFull : 0;
}
int FailTheRename(THookPoint point, const std::string&) {
  return point == THookPoint::kReplace ? kAccessDenied : 0;
}

const TFailure kFailures[] = {
    {"ImageChangedByAnotherProgram", ChangeTheImage, false, true, true},
    {"DiskFullWhileTheTemporaryFileIsWritten", FillTheDisk, false, false, false},
    {"RenameFails", FailTheRename, false, false, false},
    {"ReadBackRefuses", nullptr, true, true, false},
};

void PrintTo(const TFailure& f, std::ostream* os) { *os << f.what; }

class SaveFailureTest : public ::testing::TestWithParam<std::tuple<TFailure, TFormatCase>> {};

TEST_P(SaveFailureTest, LeavesTheImageAsItWasAndNoTemporaryFile) {
  const auto& [failure, format] = GetParam();
  TEdit edit(format);
  if (failure.check_refuses) edit.expect.Scratched(0);  // expects OLD gone: it is not
  THookScope hook(failure.hook);
  try {
    edit.Save();
    ADD_FAILURE() << "saved";
  } catch (const TRefusal& e) {
    EXPECT_TRUE(failure.refusal) << e.what();
    if (failure.other_program) {
      EXPECT_EQ(std::string(e.what()), "The image " + edit.path +
                                           " was changed by another program since it was read; "
                                           "nothing was written.");
    }
  } catch (const TFileError& e) {
    EXPECT_FALSE(failure.refusal) << e.what();
  }
  EXPECT_EQ(ReadHostFile(edit.path), failure.other_program ? kOtherProgram : edit.loaded);
  EXPECT_EQ(FilesIn(edit.dir.path()), TNames{fs::path(edit.path).filename().string()});
}

INSTANTIATE_TEST_SUITE_P(Failures, SaveFailureTest,
                         ::testing::Combine(::testing::ValuesIn(kFailures),
                                            ::testing::ValuesIn(FormatCases())),
                         [](const auto& param_info) {
                           return std::string(std::get<0>(param_info.param).what) + "_" +
                                  PrintFormat(std::get<1>(param_info.param));
                         });

// The image as read through the file a change holds.
TBytes ReadHeld(TLockedFile& image) {
  TBytes bytes(1 << 20);
  bytes.resize(image.file().ReadUpTo(bytes.data(), bytes.size()));
  return bytes;
}

// Two changes at once: the second waits while the first holds the image, then holds the
// image the first wrote (a new file at the name), so both changes are on it.
TEST(SaveLockTest, ASecondWriterWaitsForTheFirstAndBuildsOnItsImage) {
  TEdit edit(FormatCases()[0]);
  std::optional<TLockedFile> first(TLockedFile::Hold(edit.path));
  std::string second_failed;
  std::thread second([&] {
    try {
      TLockedFile image = TLockedFile::Hold(edit.path);
      const TBytes loaded = ReadHeld(image);
      TImageEditor editor(loaded, *FormatCases()[0].format);
      EXPECT_TRUE(editor.Add("TWO", TFileKind::kPrg, Data(500, 9)).added);
      SaveImage(image, loaded, editor.Bytes(), nullptr);
    } catch (const std::exception& e) {
      second_failed = e.what();
    }
  });
  // Long enough for the second to be waiting; the order of the two does not matter.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  SaveImage(*first, edit.loaded, edit.edited, nullptr);
  first.reset();
  second.join();
  EXPECT_EQ(second_failed, "");
  TImageEditor result(ReadHostFile(edit.path), *FormatCases()[0].format);
  TNames names;
  for (const TEntry& entry : result.Entries()) names.push_back(entry.name);
  EXPECT_EQ(names, (TNames{"OLD", "PUT", "TWO"}));
  EXPECT_EQ(FilesIn(edit.dir.path()), TNames{"disk.d64"});
}

// A writer that cannot have the image within the wait is refused, and writes nothing.
TEST(SaveLockTest, AWriterKeptOutPastTheWaitIsRefused) {
  TEdit edit(FormatCases()[0]);
  const TLockedFile first = TLockedFile::Hold(edit.path);
  try {
    TLockedFile second = TLockedFile::Hold(edit.path);
    ADD_FAILURE() << "held twice";
  } catch (const THoldRefused& refusal) {
    EXPECT_EQ(refusal.why(), THoldRefusal::kBusy);
  }
  EXPECT_EQ(ReadHostFile(edit.path), edit.loaded);
}

// A save removes what saves killed on the way left beside its image: temporary files of
// the image's name and size. Other files stay: of another size or name, and links.
TEST(SaveTest, TemporariesThatKilledSavesLeftAreRemoved) {
  TEdit edit(FormatCases()[0]);
  const TBytes image_size(edit.loaded.size(), 1);
  const TNames left = {".disk.d64.tolvan-abc123", ".disk.d64.tolvan-9zz9zz"};
  const TNames kept = {".disk.d64.tolvan-short0", ".disk.d64.tolvan-abc12",
                       ".disk.d64.tolvan-abc1234", ".other.d64.tolvan-abc123",
                       "disk.d64.tolvan-abc123"};
  for (const std::string& name : left) WriteHostFile(edit.dir.File(name), image_size);
  for (const std::string& name : kept) {
    WriteHostFile(edit.dir.File(name), name == kept[0] ? TBytes(100, 1) : image_size);
  }
  TNames expected = kept;
  expected.push_back("disk.d64");
#ifndef _WIN32
  fs::create_symlink(edit.dir.File("disk.d64.tolvan-abc123"),
                     edit.dir.File(".disk.d64.tolvan-link00"));
  expected.push_back(".disk.d64.tolvan-link00");
#endif
  std::sort(expected.begin(), expected.end());
  edit.Save();
  EXPECT_EQ(ReadHostFile(edit.path), edit.edited);
  EXPECT_EQ(FilesIn(edit.dir.path()), expected);
}

// Root writes any file, so these run as an ordinary user.
TEST(SaveTest, UnprivilegedReadOnlyImageIsRefusedAndKept) {
  TEdit edit(FormatCases()[0]);
  fs::permissions(edit.path,
                  fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  EXPECT_FALSE(ImageWritable(edit.path));
  EXPECT_THROW(edit.Save(), TFileError);
  EXPECT_EQ(ReadHostFile(edit.path), edit.loaded);
  EXPECT_EQ(FilesIn(edit.dir.path()), TNames{"disk.d64"});
}

#ifndef _WIN32
TEST(SaveTest, UnprivilegedImageInAReadOnlyFolderIsRefusedAndKept) {
  TEdit edit(FormatCases()[0]);
  fs::permissions(edit.dir.path(), fs::perms::owner_read | fs::perms::owner_exec);
  EXPECT_FALSE(ImageWritable(edit.path));
  EXPECT_THROW(edit.Save(), TFileError);
  fs::permissions(edit.dir.path(), fs::perms::owner_all);
  EXPECT_EQ(ReadHostFile(edit.path), edit.loaded);
  EXPECT_EQ(FilesIn(edit.dir.path()), TNames{"disk.d64"});
}
#endif

TEST(SaveTest, ImageWritableOnlyForAFileThatMayBeReplaced) {
  TScratchDir dir;
  EXPECT_FALSE(ImageWritable(dir.File("missing.d64")));
  fs::create_directory(dir.File("folder.d64"));
  EXPECT_FALSE(ImageWritable(dir.File("folder.d64")));
  WriteHostFile(dir.File("disk.d64"), Blank(FormatCases()[0]));
  EXPECT_TRUE(ImageWritable(dir.File("disk.d64")));
}

// A file system that really fills up: a small tmpfs that tests/editor/full_disk.sh mounts
// for this test alone and names in TOLVAN_FULL_DISK (natively, as root or in a user
// namespace); skipped elsewhere.
TEST(SaveTest, FullFileSystemLeavesTheImageAsItWas) {
  const char* folder = std::getenv("TOLVAN_FULL_DISK");
  if (folder == nullptr) GTEST_SKIP() << "no small file system to fill (tests/editor/full_disk.sh)";
  const std::string path = std::string(folder) + "/disk.d81";
  const TFormatCase& c = FormatCases()[2];
  const TBytes loaded = Blank(c);
  WriteHostFile(path, loaded);
  TImageEditor editor(loaded, *c.format);
  ASSERT_TRUE(editor.Add("BIG", TFileKind::kPrg, Data(100000, 3)).added);
  // The file system holds the image once, not twice.
  TLockedFile image = TLockedFile::Hold(path);
  EXPECT_THROW(SaveImage(image, loaded, editor.Bytes(), nullptr), TFileError);
  EXPECT_EQ(ReadHostFile(path), loaded);
  EXPECT_EQ(FilesIn(folder), TNames{"disk.d81"});
}

}  // namespace
}  // namespace tolvan::edit::testing
