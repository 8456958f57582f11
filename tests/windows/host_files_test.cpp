// The Win32 file functions at work in the plugin: images opened for reading only and
// shared with other openers, host files created or replaced, device names, destination
// folders as the host spells them.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <future>

#include "d64_builder.h"
#include "plugin_dll.h"

namespace tolvan::testing {
namespace {

namespace fs = std::filesystem;
using TEntries = std::vector<TPluginDll::TEntry>;
using TNames = std::vector<std::string>;
using tolvan::testing::FilesIn;

class HostFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(plugin_.module(), nullptr) << plugin_.error();
    image_.AddFile(Padded("GAME"), Pattern(700, 1));
    image_.AddFile(Padded("NOTE"), Pattern(10, 2));
    image_path_ = dir_.File("disk.d64");
    image_.WriteTo(image_path_);
    dest_ = dir_.File("out");
    ASSERT_TRUE(::CreateDirectoryA(dest_.c_str(), nullptr));
  }

  // Lists and copies the image, and checks both.
  void ExpectListsAndCopies() {
    HANDLE plugin = plugin_.Open(image_path_);
    EXPECT_EQ(plugin_.Title(plugin), "TEST DISK [01]");
    int result = -1;
    EXPECT_EQ(plugin_.List(plugin, &result), (TEntries{{"GAME", 700}, {"NOTE", 10}}));
    EXPECT_EQ(result, 1);
    EXPECT_EQ(plugin_.Copy(plugin, {"GAME"}, dest_), 1);
    EXPECT_EQ(ReadHostFile(dest_ + "\\GAME.prg"), Pattern(700, 1));
  }

  const TPluginDll& plugin_ = TPluginDll::Get();
  TScratchDir dir_;
  TImageBuilder image_;
  std::string image_path_;
  std::string dest_;
};

// Run as an ordinary user (tests/windows/run_unprivileged_wine.sh): Wine lets root write a
// read-only file, so as root this could not fail.
TEST_F(HostFilesTest, UnprivilegedReadOnlyImageOpensAndLists) {
  ASSERT_TRUE(::SetFileAttributesA(image_path_.c_str(), FILE_ATTRIBUTE_READONLY));
  // Only where the attribute keeps writers out does this test prove anything.
  HANDLE writer = ::CreateFileA(image_path_.c_str(), GENERIC_READ | GENERIC_WRITE,
                                FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
  if (writer != INVALID_HANDLE_VALUE) ::CloseHandle(writer);
  ASSERT_EQ(writer, INVALID_HANDLE_VALUE) << "this user may write a read-only file";
  ExpectListsAndCopies();
  EXPECT_EQ(ReadHostFile(image_path_), image_.Bytes());
  ::SetFileAttributesA(image_path_.c_str(), FILE_ATTRIBUTE_NORMAL);
}

// Another program holds the image open. Whatever it allows, reading it is enough for us:
// asking for write access fails where the other denies writers, sharing only reads fails
// where the other writes.
struct TOtherOpener {
  const char* what;
  DWORD access;
  DWORD share;
};

void PrintTo(const TOtherOpener& opener, std::ostream* os) { *os << opener.what; }

class ImageHeldOpenTest : public HostFilesTest,
                          public ::testing::WithParamInterface<TOtherOpener> {};

TEST_P(ImageHeldOpenTest, StillListsAndCopies) {
  HANDLE other = ::CreateFileA(image_path_.c_str(), GetParam().access, GetParam().share, nullptr,
                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(other, INVALID_HANDLE_VALUE);
  ExpectListsAndCopies();
  ::CloseHandle(other);
}

INSTANTIATE_TEST_SUITE_P(
    Openers, ImageHeldOpenTest,
    ::testing::Values(TOtherOpener{"WriterSharingAll", GENERIC_READ | GENERIC_WRITE,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE},
                      TOtherOpener{"WriterSharingReads", GENERIC_READ | GENERIC_WRITE,
                                   FILE_SHARE_READ},
                      TOtherOpener{"ReaderSharingReads", GENERIC_READ, FILE_SHARE_READ}),
    [](const auto& param_info) { return std::string(param_info.param.what); });

// An existing host file, also one whose name differs only in case, is replaced and cut to
// the new length: no second file, no old bytes left at its end.
TEST_F(HostFilesTest, ExistingHostFileIsReplacedAndTruncated) {
  for (const char* existing : {"GAME.prg", "game.PRG"}) {
    SCOPED_TRACE(existing);
    WriteHostFile(dest_ + "\\" + existing, TBytes(70000, 0xEE));
    HANDLE plugin = plugin_.Open(image_path_);
    ASSERT_EQ(plugin_.Copy(plugin, {"NOTE", "GAME"}, dest_), 1);
    EXPECT_EQ(FilesIn(dest_).size(), 2u);
    EXPECT_EQ(ReadHostFile(dest_ + "\\GAME.prg"), Pattern(700, 1));
    EXPECT_EQ(fs::file_size(dest_ + "\\GAME.prg"), 700u);
    fs::remove(dest_ + "\\GAME.prg");
  }
}

// Windows opens a device for these names whatever the folder and extension: the copy goes
// to a file with "_" before the name, and every file's bytes arrive there.
TEST_F(HostFilesTest, DeviceNamesAreWrittenAsPlainFiles) {
  TImageBuilder image;
  const TNames disk_names = {"CON", "prn", "AUX", "NUL", "COM1", "lpt9", "CON.TXT"};
  for (std::size_t i = 0; i < disk_names.size(); ++i) {
    image.AddFile(Padded(disk_names[i]), Pattern(100 + i, static_cast<std::uint8_t>(i)));
  }
  image.WriteTo(dir_.File("devices.d64"));
  HANDLE plugin = plugin_.Open(dir_.File("devices.d64"));
  ASSERT_EQ(plugin_.Copy(plugin, disk_names, dest_), 1);
  EXPECT_EQ(FilesIn(dest_), (TNames{"_AUX.prg", "_COM1.prg", "_CON.TXT.prg", "_CON.prg", "_NUL.prg",
                                    "_lpt9.prg", "_prn.prg"}));
  for (std::size_t i = 0; i < disk_names.size(); ++i) {
    std::string host = dest_ + "\\_" + disk_names[i] + ".prg";
    EXPECT_EQ(ReadHostFile(host), Pattern(100 + i, static_cast<std::uint8_t>(i))) << host;
  }
}

// The host may give the folder with or without a closing backslash.
TEST_F(HostFilesTest, DestinationWithAndWithoutTrailingBackslash) {
  for (const std::string& dest : {dest_, dest_ + "\\"}) {
    SCOPED_TRACE(dest);
    HANDLE plugin = plugin_.Open(image_path_);
    ASSERT_EQ(plugin_.Copy(plugin, {"GAME", "NOTE"}, dest), 1);
    EXPECT_EQ(FilesIn(dest_), (TNames{"GAME.prg", "NOTE.prg"}));
    EXPECT_EQ(ReadHostFile(dest_ + "\\GAME.prg"), Pattern(700, 1));
    EXPECT_EQ(ReadHostFile(dest_ + "\\NOTE.prg"), Pattern(10, 2));
    EXPECT_EQ(FilesIn(dir_.path()), (TNames{"disk.d64", "out"}));
    fs::remove(dest_ + "\\GAME.prg");
    fs::remove(dest_ + "\\NOTE.prg");
  }
}

// A named pipe stands for any path that is not a disk file (a device, a pipe): the bytes
// of such a "file" may never come, and what is written to it is gone.
class PipePathTest : public HostFilesTest {
 protected:
  HANDLE MakePipe(const std::string& name) {
    HANDLE server = ::CreateNamedPipeA(name.c_str(), PIPE_ACCESS_DUPLEX, PIPE_TYPE_BYTE | PIPE_WAIT,
                                       PIPE_UNLIMITED_INSTANCES, 65536, 65536, 0, nullptr);
    EXPECT_NE(server, INVALID_HANDLE_VALUE) << name;
    return server;
  }
  const std::string pipes_ = "\\\\.\\pipe\\tolvan-" + std::to_string(::GetCurrentProcessId());
};

TEST_F(PipePathTest, ImageThatIsAPipeFailsWithoutWaitingForBytes) {
  const std::string name = pipes_ + "-image.d64";
  HANDLE server = MakePipe(name);
  ASSERT_NE(server, INVALID_HANDLE_VALUE);
  HANDLE plugin = plugin_.Open(name);
  auto listing = std::async(std::launch::async, [&] {
    int result = -1;
    plugin_.List(plugin, &result);
    return result;
  });
  const bool finished = listing.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
  // A listing that still waits is set free by breaking the pipe.
  ::CloseHandle(server);
  EXPECT_TRUE(finished) << "the listing waited for the pipe's bytes";
  EXPECT_EQ(listing.get(), 0);
}

TEST_F(PipePathTest, HostFileThatIsAPipeTakesNoBytes) {
  const std::string dest = pipes_ + "-dest";
  HANDLE server = MakePipe(dest + "\\GAME.prg");
  ASSERT_NE(server, INVALID_HANDLE_VALUE);
  HANDLE plugin = plugin_.Open(image_path_);
  EXPECT_EQ(plugin_.Copy(plugin, {"GAME"}, dest), 0);
  DWORD waiting = 0;
  EXPECT_TRUE(::PeekNamedPipe(server, nullptr, 0, nullptr, &waiting, nullptr) ||
              ::GetLastError() == ERROR_PIPE_LISTENING || ::GetLastError() == ERROR_BROKEN_PIPE);
  EXPECT_EQ(waiting, 0u) << "bytes went into the pipe";
  ::CloseHandle(server);
}

}  // namespace
}  // namespace tolvan::testing
