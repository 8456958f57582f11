// The file layer's checks, on real files in a scratch folder.
#include "file_layer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "d64_builder.h"
#include "file_hook_scope.h"
#include "file_size_limit.h"
#include "file_time.h"
#include "uaccess.h"

namespace tolvan {
namespace {

namespace fs = std::filesystem;
using testing::kDiskFull;
using testing::ReadHostFile;
using testing::TBytes;
using testing::THookScope;
using testing::TScratchDir;
using testing::WriteHostFile;
using TNames = std::vector<std::string>;
using tolvan::testing::FilesIn;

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

// The error carries the system's number and its words apart from the file's name, for a
// message that names the file itself.
TEST(FileLayerTest, ErrorCarriesTheSystemsCodeAndReason) {
  TScratchDir dir;
  try {
    TFile::OpenForReading(dir.File("missing.d64"));
    FAIL() << "opened a missing file";
  } catch (const TFileError& e) {
#if defined(_WIN32)
    EXPECT_EQ(e.code(), 2) << "ERROR_FILE_NOT_FOUND";
    // The system's own text, not the number alone.
    EXPECT_EQ(e.reason().find("Windows error"), std::string::npos) << e.reason();
#else
    EXPECT_EQ(e.code(), ENOENT);
    EXPECT_EQ(e.reason(), std::strerror(ENOENT));
#endif
    EXPECT_FALSE(e.reason().empty());
    EXPECT_EQ(e.reason().find("missing.d64"), std::string::npos) << e.reason();
    EXPECT_NE(std::string(e.what()).find(e.reason()), std::string::npos) << e.what();
  }
  // A fault the layer finds itself has no system number, and its own words.
  fs::create_directory(dir.File("x.prg"));
  try {
    WriteWholeFile(dir.File("x.prg"), TBytes{1}.data(), 1);
    FAIL() << "wrote over a folder";
  } catch (const TFileError& e) {
    EXPECT_FALSE(e.reason().empty());
    EXPECT_EQ(e.reason().find("x.prg"), std::string::npos) << e.reason();
  }
  const TFileError plain(TFileOp::kRead, "cannot read file f: it ends too early");
  EXPECT_EQ(plain.reason(), plain.what()) << "no reason given: the whole message";
  EXPECT_EQ(plain.code(), 0);
}

// What holds a name, looked at without following a link, and whether a path is a folder.
TEST(FileLayerTest, ExistingFileSizeAndIsFolder) {
  TScratchDir dir;
  WriteHostFile(dir.File("five"), TBytes{1, 2, 3, 4, 5});
  WriteHostFile(dir.File("empty"), TBytes{});
  fs::create_directory(dir.File("folder"));
  EXPECT_EQ(ExistingFileSize(dir.File("five")), std::optional<std::uint64_t>(5));
  EXPECT_EQ(ExistingFileSize(dir.File("empty")), std::optional<std::uint64_t>(0));
  EXPECT_TRUE(ExistingFileSize(dir.File("folder")).has_value());
  EXPECT_FALSE(ExistingFileSize(dir.File("missing")).has_value());
  EXPECT_FALSE(ExistingFileSize(dir.File("missing/five")).has_value());
  EXPECT_TRUE(IsFolder(dir.File("folder")));
  EXPECT_TRUE(IsFolder(dir.path()));
  EXPECT_FALSE(IsFolder(dir.File("five")));
  EXPECT_FALSE(IsFolder(dir.File("missing")));
#ifndef _WIN32
  fs::create_symlink(dir.File("nowhere"), dir.File("dangling"));
  EXPECT_TRUE(ExistingFileSize(dir.File("dangling")).has_value()) << "a link counts, dangling too";
  fs::create_symlink(dir.File("folder"), dir.File("to-folder"));
  EXPECT_TRUE(IsFolder(dir.File("to-folder")));
  EXPECT_FALSE(IsFolder(dir.File("dangling")));
#endif
}

// What holds a name: a folder is said with the reason a write there meets, and a wildcard
// in a name is never read as a pattern, though a search would find files for it.
TEST(FileLayerTest, LookAtNameTellsAFolderAndReadsNoPattern) {
  TScratchDir dir;
  WriteHostFile(dir.File("five"), TBytes{1, 2, 3, 4, 5});
  fs::create_directory(dir.File("folder"));
  const std::optional<TNameHolder> file = LookAtName(dir.File("five"));
  ASSERT_TRUE(file.has_value());
  EXPECT_EQ(file->size, 5u);
  EXPECT_FALSE(file->folder.has_value());
  const std::optional<TNameHolder> folder = LookAtName(dir.File("folder"));
  ASSERT_TRUE(folder.has_value());
  ASSERT_TRUE(folder->folder.has_value());
  try {
    WriteWholeFile(dir.File("folder"), TBytes{1}.data(), 1);
    FAIL() << "wrote over a folder";
  } catch (const TFileError& e) {
    EXPECT_EQ(*folder->folder, e.reason());
  }
  EXPECT_FALSE(LookAtName(dir.File("missing")).has_value());
#if defined(_WIN32)
  for (const char* pattern : {"*", "fiv?", "f*"}) {
    SCOPED_TRACE(pattern);
    EXPECT_FALSE(LookAtName(dir.File(pattern)).has_value());
    EXPECT_FALSE(ExistingFileSize(dir.File(pattern)).has_value());
    EXPECT_FALSE(IsFolder(dir.File(pattern)));
  }
#endif
}

// A destination the user typed, made full: relative paths from the base folder.
TEST(FileLayerTest, FullPathTakesARelativePathFromTheBase) {
  struct TCase {
    std::string path;
    std::string base;
    std::string full;
  };
#if defined(_WIN32)
  std::string long_base = "C:";
  while (long_base.size() < 400) long_base += "\\abcdefghij";
  const TCase cases[] = {
      {"", "C:\\b", ""},
      {"x", "C:\\b", "C:\\b\\x"},
      {"x", "C:\\b\\", "C:\\b\\x"},
      {"..\\x", "C:\\b\\c\\", "C:\\b\\x"},
      {"../x/", "C:\\b", "C:\\x\\"},
      {".", "C:\\b\\", "C:\\b"},
      {"D:\\y\\..\\z", "C:\\b", "D:\\z"},
      {"D:/y", "C:\\b", "D:\\y"},
      {"\\y", "D:\\b\\c", "D:\\y"},
      {"\\\\server\\share\\x", "C:\\b", "\\\\server\\share\\x"},
      {"x\\..\\y", long_base, long_base + "\\y"},
  };
#else
  const TCase cases[] = {
      {"", "/b", ""},       {"/x/y", "/b", "/x/y"},        {"x", "/b", "/b/x"},
      {"x", "/b/", "/b/x"}, {"../x", "/b/c", "/b/c/../x"}, {"x", "", "x"},
  };
#endif
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.path + " from " + c.base);
    EXPECT_EQ(FullPath(c.path, c.base), c.full);
  }
#if defined(_WIN32)
  // A bare drive, or a path relative to a drive, is taken from that drive's current
  // folder, not from the base folder and not from the drive's root.
  TScratchDir dir;
  const std::string drive = dir.path().substr(0, 2);
  ASSERT_EQ(drive[1], ':') << dir.path();
  const fs::path saved = fs::current_path();
  fs::current_path(dir.path());
  const std::string bare = FullPath(drive, "C:\\elsewhere");
  const std::string relative = FullPath(drive + "sub", "C:\\elsewhere");
  fs::current_path(saved);
  EXPECT_EQ(bare, dir.path() + "\\");
  EXPECT_EQ(relative, dir.File("sub"));
#endif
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

// A long read gives the file's bytes in order, as far as it goes, whatever the pieces it
// is read in: a file of whole pieces, one byte over, several ending inside the last, a read
// that asks for more than the file holds, from its start and from inside it, and one that
// asks for less.
TEST(FileLayerTest, LongReadGivesEveryByteInOrder) {
  constexpr std::size_t kPiece = 120 * 1024;  // file_posix.cpp's, from 256 KiB on
  struct TCase {
    std::size_t size;  // of the file
    std::size_t from;  // where the read starts
    std::size_t ask;   // bytes asked for
  };
  const TCase cases[] = {
      {3 * kPiece, 0, 3 * kPiece},           {3 * kPiece + 1, 0, 3 * kPiece + 1},
      {5 * kPiece + 77, 0, 5 * kPiece + 77}, {3 * kPiece + 5, 0, 5 * kPiece},
      {3 * kPiece + 5, 1000, 4 * kPiece},    {5 * kPiece, 0, 3 * kPiece + 10},
  };
  TScratchDir dir;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.size);
    TBytes bytes(c.size);
    for (std::size_t i = 0; i < bytes.size(); ++i)
      bytes[i] = static_cast<std::uint8_t>(i * 7 + i / 251);
    WriteHostFile(dir.File("f"), bytes);
    TFile f = TFile::OpenForReading(dir.File("f"));
    f.Seek(c.from);
    TBytes got(c.ask, 0xEE);
    const std::size_t n = f.ReadLong(got.data(), got.size());
    ASSERT_EQ(n, std::min(c.ask, c.size - c.from));
    EXPECT_TRUE(std::equal(got.begin(), got.begin() + static_cast<std::ptrdiff_t>(n),
                           bytes.begin() + static_cast<std::ptrdiff_t>(c.from)));
    EXPECT_EQ(std::count(got.begin() + static_cast<std::ptrdiff_t>(n), got.end(), 0xEE),
              static_cast<std::ptrdiff_t>(c.ask - n));
  }
}

// The open file's modification time as a FILETIME count, to the 100 ns; the reader gives
// it as the file is when its bytes are read, so a later change shows to a later reader.
TEST(FileLayerTest, ModificationTimeOfTheOpenFile) {
  TScratchDir dir;
  const std::string path = dir.File("disk.d64");
  WriteHostFile(path, testing::Padded("IMAGE", 300));
  ASSERT_TRUE(testing::SetModificationTime(path, testing::kKnownFileTime));
  EXPECT_EQ(TFile::OpenForReading(path).ModificationTime(), testing::kKnownFileTime);
  TD64 image(path);
  ASSERT_TRUE(testing::SetModificationTime(path, testing::kKnownFileTime + 10000000));
  EXPECT_EQ(image.ModificationTime(), testing::kKnownFileTime + 10000000);
  EXPECT_EQ(TD64(std::vector<std::uint8_t>(300)).ModificationTime(), 0u) << "no file, no time";
}

TEST(FileLayerTest, WholeFileReplacesAndTruncates) {
  TScratchDir dir;
  WriteHostFile(dir.File("out"), TBytes(1000, 7));
  WriteWholeFile(dir.File("out"), TBytes{9, 8, 7}.data(), 3);
  EXPECT_EQ(ReadHostFile(dir.File("out")), (TBytes{9, 8, 7}));
  EXPECT_EQ(FilesIn(dir.path()), (TNames{"out"}));
  EXPECT_THROW(WriteWholeFile(dir.File("no/such/folder"), TBytes{1}.data(), 1), TFileError);
}

// No bytes: an empty file, new or over one that holds bytes, with no write call that could
// fail (a write of 0 bytes that "moved nothing"), and no temporary file left.
TEST(FileLayerTest, WholeFileOfNoBytes) {
  TScratchDir dir;
  for (const char* name : {".prg", "EMPTY.prg"}) {
    SCOPED_TRACE(name);
    WriteWholeFile(dir.File(name), nullptr, 0);
    EXPECT_TRUE(fs::is_regular_file(dir.File(name)));
    EXPECT_EQ(fs::file_size(dir.File(name)), 0u);
  }
  WriteHostFile(dir.File("OLD.prg"), TBytes(1000, 7));
  const TBytes none;
  WriteWholeFile(dir.File("OLD.prg"), none.data(), none.size());
  EXPECT_EQ(fs::file_size(dir.File("OLD.prg")), 0u);
  EXPECT_EQ(FilesIn(dir.path()), (TNames{".prg", "EMPTY.prg", "OLD.prg"}));
}

// Whatever holds the name, the file is written exclusively and never through a link.
TEST(FileLayerTest, NewNameIsCreatedExclusively) {
  TScratchDir dir;
  std::optional<TFile> created = TFile::CreateNew(dir.File("new"));
  ASSERT_TRUE(created.has_value());
  created->Close();
  EXPECT_FALSE(TFile::CreateNew(dir.File("new")).has_value());
  fs::create_directory(dir.File("folder"));
  EXPECT_FALSE(TFile::CreateNew(dir.File("folder")).has_value());
#ifndef _WIN32
  fs::create_symlink(dir.File("nowhere"), dir.File("dangling"));
  EXPECT_FALSE(TFile::CreateNew(dir.File("dangling")).has_value());
  EXPECT_FALSE(fs::exists(dir.File("nowhere")));
#endif
}

// A folder at the name is no file to replace: it fails and is left as it was.
TEST(FileLayerTest, FolderAtTheNameFailsUntouched) {
  TScratchDir dir;
  fs::create_directory(dir.File("x.prg"));
  WriteHostFile(dir.File("x.prg/inside"), TBytes{4});
  try {
    WriteWholeFile(dir.File("x.prg"), TBytes{1}.data(), 1);
    FAIL() << "wrote over a folder";
  } catch (const TFileError& e) {
    EXPECT_EQ(e.op(), TFileOp::kCreate);
    EXPECT_NE(std::string(e.what()).find("x.prg"), std::string::npos) << e.what();
  }
  EXPECT_EQ(FilesIn(dir.path()), (TNames{"x.prg"}));
  EXPECT_EQ(ReadHostFile(dir.File("x.prg/inside")), (TBytes{4}));
}

#ifndef _WIN32
// What may stand at the name in a folder that others can write: the file or folder a link
// leads to keeps its bytes, and the name afterwards holds a plain file with the new bytes.
struct TPlanted {
  const char* what;
  void (*plant)(const std::string& name, const std::string& outside);
};

void PrintTo(const TPlanted& planted, std::ostream* os) { *os << planted.what; }

class PlantedNameTest : public ::testing::TestWithParam<TPlanted> {};

TEST_P(PlantedNameTest, IsReplacedAndWhatItLeadsToIsKept) {
  TScratchDir dir;
  fs::create_directory(dir.File("out"));
  fs::create_directory(dir.File("secret"));
  WriteHostFile(dir.File("secret/victim"), TBytes(20000, 0x55));
  GetParam().plant(dir.File("out/HELLO.prg"), dir.File("secret"));
  const TBytes data = testing::Pattern(30, 9);
  WriteWholeFile(dir.File("out/HELLO.prg"), data.data(), data.size());
  EXPECT_FALSE(fs::is_symlink(dir.File("out/HELLO.prg")));
  EXPECT_TRUE(fs::is_regular_file(dir.File("out/HELLO.prg")));
  EXPECT_EQ(ReadHostFile(dir.File("out/HELLO.prg")), data);
  EXPECT_EQ(FilesIn(dir.File("out")), (TNames{"HELLO.prg"}));
  EXPECT_EQ(FilesIn(dir.File("secret")), (TNames{"victim"}));
  EXPECT_EQ(ReadHostFile(dir.File("secret/victim")), TBytes(20000, 0x55));
}

INSTANTIATE_TEST_SUITE_P(
    Links, PlantedNameTest,
    ::testing::Values(TPlanted{"LinkToAFileOutside",
                               [](const std::string& name, const std::string& outside) {
                                 fs::create_symlink(outside + "/victim", name);
                               }},
                      TPlanted{"DanglingLink",
                               [](const std::string& name, const std::string& outside) {
                                 fs::create_symlink(outside + "/new", name);
                               }},
                      TPlanted{"LinkToAFolder",
                               [](const std::string& name, const std::string& outside) {
                                 fs::create_directory_symlink(outside, name);
                               }},
                      TPlanted{"HardLinkToAFileOutside",
                               [](const std::string& name, const std::string& outside) {
                                 fs::create_hard_link(outside + "/victim", name);
                               }},
                      TPlanted{"PlainFile",
                               [](const std::string& name, const std::string&) {
                                 WriteHostFile(name, TBytes(70000, 0xEE));
                               }}),
    [](const auto& param_info) { return std::string(param_info.param.what); });

TEST(FileLayerTest, PipeAtTheNameFailsUntouched) {
  TScratchDir dir;
  ASSERT_EQ(::mkfifo(dir.File("p.prg").c_str(), 0600), 0);
  EXPECT_THROW(WriteWholeFile(dir.File("p.prg"), TBytes{1}.data(), 1), TFileError);
  EXPECT_TRUE(fs::is_fifo(dir.File("p.prg")));
  EXPECT_EQ(FilesIn(dir.path()), (TNames{"p.prg"}));
}

// A write that fails part-way: a new file goes; an existing one keeps its bytes, and no
// temporary file stays.
TEST(FileLayerTest, WriteFailingPartWayKeepsTheOldFile) {
  TScratchDir dir;
  WriteHostFile(dir.File("LONG FILE.prg"), TBytes(20000, 0x33));
  const TBytes data = testing::Pattern(70000, 4);
  for (const char* name : {"LONG FILE.prg", "NEW.prg"}) {
    SCOPED_TRACE(name);
    testing::TFileSizeLimit limit(30000);
    try {
      WriteWholeFile(dir.File(name), data.data(), data.size());
      FAIL() << "a write past the file size limit succeeded";
    } catch (const TFileError& e) {
      EXPECT_EQ(e.op(), TFileOp::kWrite);
    }
  }
  EXPECT_EQ(FilesIn(dir.path()), (TNames{"LONG FILE.prg"}));
  EXPECT_EQ(ReadHostFile(dir.File("LONG FILE.prg")), TBytes(20000, 0x33));
}
#endif

// Another program renames its own file onto the name while the copy writes there, and then
// the write fails (the disk is full): the copy's file goes, the other program's file stays.
// Into a new name, and into the temporary file that replaces an old one. On Windows the
// open file's name cannot be taken while it is written: the rename is refused, and the
// other file stays at its own name.
struct TIntruder {
  std::string other;    // the other program's file
  std::string written;  // the file the copy was writing when the other one was renamed
  bool renamed = false;
};
TIntruder intruder;

int RenameOverAndFail(THookPoint point, const std::string& path) {
  if (point != THookPoint::kWrite) return 0;
  intruder.written = path;
  try {
    MoveOver(intruder.other, path);
    intruder.renamed = true;
  } catch (const TFileError&) {
    intruder.renamed = false;
  }
  return kDiskFull;
}

TEST(FileLayerTest, FailedWriteRemovesOnlyItsOwnFile) {
  for (const bool over_a_file : {false, true}) {
    SCOPED_TRACE(over_a_file ? "over a file" : "a new name");
    TScratchDir dir;
    const std::string target = dir.File("GAME.prg");
    if (over_a_file) WriteHostFile(target, TBytes(300, 0x33));
    intruder = TIntruder{dir.File("other"), {}, false};
    WriteHostFile(intruder.other, TBytes(200, 0x77));
    {
      THookScope hook(&RenameOverAndFail);
      const TBytes data = testing::Pattern(5000, 4);
      try {
        WriteWholeFile(target, data.data(), data.size());
        FAIL() << "a write that failed succeeded";
      } catch (const TFileError& e) {
        EXPECT_EQ(e.op(), TFileOp::kWrite);
        EXPECT_EQ(e.code(), kDiskFull);
      }
    }
    ASSERT_FALSE(intruder.written.empty()) << "nothing was written";
#ifdef _WIN32
    // The handle shares no deletion (and Wine takes no name of an open file), so no
    // window opens while the file is written.
    EXPECT_FALSE(intruder.renamed) << "a file was renamed over one being written";
#else
    ASSERT_TRUE(intruder.renamed) << "the other file stayed at its name: this proves nothing";
#endif
    const std::string landed = intruder.renamed ? intruder.written : intruder.other;
    EXPECT_EQ(ReadHostFile(landed), TBytes(200, 0x77)) << landed;
    TNames expected = {fs::path(landed).filename().string()};
    if (over_a_file) {
      EXPECT_EQ(ReadHostFile(target), TBytes(300, 0x33));
      expected.push_back("GAME.prg");
      std::sort(expected.begin(), expected.end());
    }
    EXPECT_EQ(FilesIn(dir.path()), expected);
  }
}

// A write that fails part-way, on every system: a new file goes; an existing one keeps its
// bytes, and no temporary file stays.
int FailTheWrite(THookPoint point, const std::string&) {
  return point == THookPoint::kWrite ? kDiskFull : 0;
}

TEST(FileLayerTest, FailedWriteLeavesNoFileOfItsOwn) {
  TScratchDir dir;
  WriteHostFile(dir.File("OLD.prg"), TBytes(300, 0x33));
  THookScope hook(&FailTheWrite);
  for (const char* name : {"OLD.prg", "NEW.prg"}) {
    SCOPED_TRACE(name);
    EXPECT_THROW(WriteWholeFile(dir.File(name), TBytes{1}.data(), 1), TFileError);
  }
  EXPECT_EQ(FilesIn(dir.path()), (TNames{"OLD.prg"}));
  EXPECT_EQ(ReadHostFile(dir.File("OLD.prg")), TBytes(300, 0x33));
}

// The name is taken when the copy creates it and free when it looks at what holds it:
// another program removed its file in between. The name is simply created again.
int RemoveWhenTaken(THookPoint point, const std::string& path) {
  if (point == THookPoint::kNameTaken) fs::remove(path);
  return 0;
}

TEST(FileLayerTest, NameThatWentMeanwhileIsWritten) {
  TScratchDir dir;
  WriteHostFile(dir.File("GONE.prg"), TBytes(300, 0x33));
  THookScope hook(&RemoveWhenTaken);
  const TBytes data = testing::Pattern(700, 5);
  WriteWholeFile(dir.File("GONE.prg"), data.data(), data.size());
  EXPECT_EQ(FilesIn(dir.path()), (TNames{"GONE.prg"}));
  EXPECT_EQ(ReadHostFile(dir.File("GONE.prg")), data);
}

#ifndef _WIN32
// The same, again and again: after a few rounds the write fails and says why. (Windows
// renames the new file onto a name that went, at the first round.)
int TakeAndFree(THookPoint point, const std::string& path) {
  if (point == THookPoint::kCreate) WriteHostFile(path, TBytes{1});
  if (point == THookPoint::kNameTaken) fs::remove(path);
  return 0;
}

TEST(FileLayerTest, NameTakenAndFreedEachTimeFailsSayingSo) {
  TScratchDir dir;
  THookScope hook(&TakeAndFree);
  try {
    WriteWholeFile(dir.File("GONE.prg"), TBytes{2}.data(), 1);
    FAIL() << "wrote a name that was never free when created";
  } catch (const TFileError& e) {
    EXPECT_EQ(e.op(), TFileOp::kCreate);
    EXPECT_EQ(e.reason(), "its name was taken and freed again each time");
  }
  EXPECT_EQ(FilesIn(dir.path()), TNames{});
}

// A replaced file keeps its permission bits, as writing over it in place would have kept
// them, beyond what the process's umask lets a new file have; only those bits, no
// set-user-ID. A link at the name is no file whose bits count: the new file gets the
// default mode.
TEST(FileLayerTest, ReplacedFileKeepsItsPermissionBits) {
  TScratchDir dir;
  const mode_t mask = ::umask(022);
  const TBytes data = testing::Pattern(700, 6);
  for (const mode_t mode : {0600u, 0640u, 0700u, 0666u, 04755u}) {
    SCOPED_TRACE(mode);
    WriteHostFile(dir.File("GAME.prg"), TBytes(300, 0x33));
    ASSERT_EQ(::chmod(dir.File("GAME.prg").c_str(), mode), 0);
    WriteWholeFile(dir.File("GAME.prg"), data.data(), data.size());
    struct stat st {};
    ASSERT_EQ(::lstat(dir.File("GAME.prg").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, mode & 0777u);
    EXPECT_EQ(ReadHostFile(dir.File("GAME.prg")), data);
  }
  WriteHostFile(dir.File("secret"), TBytes{9});
  ASSERT_EQ(::chmod(dir.File("secret").c_str(), 0600), 0);
  fs::create_symlink(dir.File("secret"), dir.File("LINK.prg"));
  WriteWholeFile(dir.File("LINK.prg"), data.data(), data.size());
  struct stat st {};
  ASSERT_EQ(::lstat(dir.File("LINK.prg").c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(st.st_mode & 07777, 0644u);
  ::umask(mask);
  EXPECT_EQ(FilesIn(dir.path()), (TNames{"GAME.prg", "LINK.prg", "secret"}));
}
#endif

// Root may open a read-only file for writing, so these run as an ordinary user.
TEST(FileLayerTest, UnprivilegedReadOnlyFileIsNotReplaced) {
  TScratchDir dir;
  WriteHostFile(dir.File("ro.prg"), TBytes{9, 9});
  fs::permissions(dir.File("ro.prg"), fs::perms::owner_read);
  EXPECT_THROW(WriteWholeFile(dir.File("ro.prg"), TBytes{1}.data(), 1), TFileError);
  EXPECT_EQ(FilesIn(dir.path()), (TNames{"ro.prg"}));
  EXPECT_EQ(ReadHostFile(dir.File("ro.prg")), (TBytes{9, 9}));
}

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
