// The menu entry, accepting images, handles and the panel title.
#include <gtest/gtest.h>

#include <cstring>

#include "panel.h"

namespace tolvan {
namespace {

using testing::Open;
using testing::OpenImage;
using testing::Padded;
using testing::TImageBuilder;
using testing::TScratchDir;

// Turns a handle into an integer, so that tests can order handles and add to them.
std::intptr_t Value(HANDLE h) { return reinterpret_cast<std::intptr_t>(h); }

// Bytes of a record that lie outside the given [offset, offset + size) fields.
template <typename Record>
std::vector<std::uint8_t> BytesOutside(const Record& r,
                                       std::vector<std::pair<std::size_t, std::size_t>> fields) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(&r);
  std::vector<std::uint8_t> rest;
  for (std::size_t i = 0; i < sizeof r; ++i) {
    bool inside = false;
    // The ranges are half-open: with a field {0, 4} in a 12-byte record, bytes 0 to 3 are dropped
    // and 4 to 11 returned. Padding counts as outside, so it is checked as well.
    for (auto [ofs, size] : fields) inside = inside || (i >= ofs && i < ofs + size);
    if (!inside) rest.push_back(bytes[i]);
  }
  return rest;
}

TEST(PluginInfoTest, GivesTheMenuEntryAndChangesNothingElse) {
  PluginInfo info;
  // A nonzero fill makes even a zero written to the wrong place visible, which a cleared record
  // would hide.
  std::memset(&info, 0xCC, sizeof info);
  testing::kGetPluginInfo(&info);
  EXPECT_EQ(info.StructSize, static_cast<std::int32_t>(sizeof(PluginInfo)));
  EXPECT_EQ(info.Flags, PF_EDITOR | PF_VIEWER);
  // Pins the number the host receives, so a change to the constants themselves fails even though
  // the line above would still pass.
  EXPECT_EQ(info.Flags, 0x0Cu);
  ASSERT_EQ(info.PluginMenuStringsNumber, 1);
  EXPECT_STREQ(info.PluginMenuStrings[0], "D64 filesystem");
  // For the menu strings only the pointer stored in the record is left out; the text it points to
  // was compared above.
  std::vector<std::uint8_t> rest =
      BytesOutside(info, {{offsetof(PluginInfo, StructSize), 4},
                          {offsetof(PluginInfo, Flags), 4},
                          {offsetof(PluginInfo, PluginMenuStrings), sizeof(void*)},
                          {offsetof(PluginInfo, PluginMenuStringsNumber), 4}});
  EXPECT_EQ(rest, std::vector<std::uint8_t>(rest.size(), 0xCC));
}

TEST(PluginInfoTest, StartupRecordOfAnySizeIsTaken) {
  PluginStartupInfo info{};
  for (std::int32_t size : {-1, 0, 8, static_cast<std::int32_t>(sizeof info), 100000}) {
    info.StructSize = size;
    testing::kSetStartupInfo(&info);  // copies at most its own record; must not overrun
  }
  testing::kSetStartupInfo(nullptr);
}

// The match ignores case and may fall anywhere in the path, even in a folder name such as old.d64.
// The dot is required, so d64game.prg is refused. No files are created here, so the name alone
// decides.
TEST(OpenFilePluginTest, AcceptsNamesHoldingTheExtension) {
  for (const char* name : {"E:\\DISKS\\GAME.D64", "E:\\disks\\game.d64", "E:\\disks\\game.d64.bak",
                           "E:\\old.d64\\notes.txt", "x.D64"}) {
    EXPECT_NE(Open(name), INVALID_HANDLE_VALUE) << name;
  }
  for (const char* name :
       {"E:\\disks\\game.d71", "E:\\disks\\d64game.prg", "", "game.d6", "game.D6 4"}) {
    EXPECT_EQ(Open(name), INVALID_HANDLE_VALUE) << name;
  }
  EXPECT_EQ(testing::kOpenFilePlugin(nullptr, nullptr, 0), INVALID_HANDLE_VALUE);
}

// Compares with the first handle rather than fixed numbers, because other tests in the same
// process also open images. If first is 7, the next two must be 8 and 9.
TEST(OpenFilePluginTest, HandlesCountUpAndRejectedNamesUseNone) {
  HANDLE first = Open("same.d64");
  EXPECT_EQ(Open("other.txt"), INVALID_HANDLE_VALUE);
  HANDLE second = Open("same.d64");
  HANDLE third = Open("same.d64");
  EXPECT_GT(Value(first), 0);
  EXPECT_EQ(Value(second), Value(first) + 1);
  EXPECT_EQ(Value(third), Value(first) + 2);
}

TEST(OpenPluginTest, OpensNothing) {
  for (int from : {0, 1, 5, -1}) EXPECT_EQ(testing::kOpenPlugin(from, 0), INVALID_HANDLE_VALUE);
}

OpenPluginInfo InfoFor(HANDLE plugin) {
  OpenPluginInfo info;
  // The fill stands for leftover data in the host's record. Fields the plugin does not set must
  // come back as zero, so it has to clear the record and not just write its three fields.
  std::memset(&info, 0x5A, sizeof info);
  testing::kGetOpenPluginInfo(plugin, &info);
  return info;
}

// Only StructSize, CurDir and PanelTitle may be set, whatever the record held before.
void ExpectOnlyTitleFields(const OpenPluginInfo& info) {
  EXPECT_EQ(info.StructSize, static_cast<std::int32_t>(sizeof(OpenPluginInfo)));
  ASSERT_NE(info.CurDir, nullptr);
  EXPECT_STREQ(info.CurDir, "");
  ASSERT_NE(info.PanelTitle, nullptr);
  std::vector<std::uint8_t> rest =
      BytesOutside(info, {{offsetof(OpenPluginInfo, StructSize), 4},
                          {offsetof(OpenPluginInfo, CurDir), sizeof(void*)},
                          {offsetof(OpenPluginInfo, PanelTitle), sizeof(void*)}});
  // Unlike PluginInfo, where untouched bytes keep their old value, here the remainder must be
  // zero.
  EXPECT_EQ(rest, std::vector<std::uint8_t>(rest.size(), 0));
}

TEST(PanelTitleTest, IsDiskNameAndId) {
  TScratchDir dir;
  OpenPluginInfo info = InfoFor(OpenImage(dir, TImageBuilder(35, "GAMES", "01")));
  ExpectOnlyTitleFields(info);
  EXPECT_STREQ(info.PanelTitle, "GAMES [01]");

  TImageBuilder blank;
  // Name and id hold nothing but padding, which is dropped from the title. The separating space
  // and the brackets remain, giving " []".
  blank.SetDiskNameField(Padded("", 18));
  blank.SetDiskIdField({0xA0, 0xA0});
  info = InfoFor(OpenImage(dir, blank, "blank.d64"));
  EXPECT_STREQ(info.PanelTitle, " []");
}

TEST(PanelTitleTest, FailureGivesAnEmptyTitle) {
  TScratchDir dir;
  TImageBuilder cut;
  cut.Resize(0x16590);  // ends before the disk name
  HANDLE truncated = OpenImage(dir, cut);
  HANDLE missing = Open(dir.File("missing.d64"));
  // The handle just opened is the newest, so 1000 beyond it is a value not yet given out.
  HANDLE past_end = reinterpret_cast<HANDLE>(Value(Open("x.d64")) + 1000);
  for (HANDLE h : {truncated, missing, past_end, HANDLE{}, INVALID_HANDLE_VALUE}) {
    OpenPluginInfo info = InfoFor(h);
    ExpectOnlyTitleFields(info);
    EXPECT_STREQ(info.PanelTitle, "");
  }
}

// Nothing is cached: each call reads the image as it is then. Titles handed out stay valid
// while other titles are built and more images are opened.
TEST(PanelTitleTest, FollowsTheImageAndStaysValid) {
  TScratchDir dir;
  HANDLE a = OpenImage(dir, TImageBuilder(35, "FIRST OF TWO", "A1"), "a.d64");
  HANDLE b = OpenImage(dir, TImageBuilder(35, "SECOND", "B2"), "b.d64");
  // The record is a temporary that is gone after this line, and only the text pointer is kept. The
  // text must therefore live in storage the plugin holds on to.
  const char* title_a = InfoFor(a).PanelTitle;
  EXPECT_STREQ(title_a, "FIRST OF TWO [A1]");
  EXPECT_STREQ(InfoFor(a).PanelTitle, "FIRST OF TWO [A1]");
  EXPECT_STREQ(InfoFor(b).PanelTitle, "SECOND [B2]");
  // If titles sat in storage that moves as handles are added, these 200 opens could leave title_a
  // dangling.
  for (int i = 0; i < 200; ++i) Open("more.d64");
  EXPECT_STREQ(title_a, "FIRST OF TWO [A1]");

  // Rewrites the file under the open handle b, so the next title must come from the new contents
  // and not from the SECOND title built earlier.
  TImageBuilder(35, "CHANGED", "C3").WriteTo(dir.File("b.d64"));
  EXPECT_STREQ(InfoFor(b).PanelTitle, "CHANGED [C3]");
}

}  // namespace
}  // namespace tolvan
