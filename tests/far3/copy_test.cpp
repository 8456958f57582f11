// Copying out through GetFilesW, and the requests that change nothing.
#include <gtest/gtest.h>

#include <filesystem>

#include "d64_builder.h"
#include "dialog_host.h"
#include "far3_host.h"
#include "linked_exports.h"

namespace tolvan::far3 {
namespace {

namespace fs = std::filesystem;
using testing::Selection;
using testing::Text;
using testing::THostItem;
using testing::TText;
using tolvan::testing::FilesIn;
using tolvan::testing::Padded;
using tolvan::testing::Pattern;
using tolvan::testing::ReadHostFile;
using tolvan::testing::TBytes;
using tolvan::testing::TImageBuilder;
using tolvan::testing::TScratchDir;
using tolvan::testing::WriteHostFile;
using TNames = std::vector<std::string>;

class Far3CopyTest : public ::testing::Test {
 protected:
  Far3CopyTest() {
    // These cases are the host that asks nothing: no Message, no InputBox.
    testing::GiveStartup(testing::LinkedExports(), nullptr, nullptr);
    image_.AddFile(Padded("GAME"), Pattern(5000, 1));
    image_.AddFile(Padded("TWICE"), Pattern(10, 2));
    image_.AddFile(Padded("con"), Pattern(30, 3));
    image_.AddFile(Padded("TWICE"), Pattern(20, 4));
    image_.AddEntry(Padded("EMPTY"), {0, 0});
    image_.AddFile(Padded("\xC1/\x5C:"), Pattern(40, 5));
    image_.AddFile(Padded("SETUP.PRG.BAT"), Pattern(50, 6));
    image_.AddFile(Padded("X.PRG."), Pattern(60, 7));
    image_.AddFile(Padded("X.PRG"), Pattern(70, 8));
    path_ = dir_.File("disk.d64");
    image_.WriteTo(path_);
    out_ = dir_.File("out");
    fs::create_directory(out_);
    panel_ = host_.OpenFile(path_);
    items_ = host_.Refresh(panel_).items;
  }
  ~Far3CopyTest() override { host_.Close(panel_); }

  // The items at places in the listing, as the host holds them.
  std::vector<THostItem> At(std::initializer_list<std::size_t> places) const {
    return testing::AtPlaces(items_, places);
  }
  TBytes Out(const std::string& name) const {
    return ReadHostFile((fs::path(out_) / name).string());
  }

  testing::TFar3Host host_{testing::LinkedExports()};
  TScratchDir dir_;
  TImageBuilder image_;
  std::string path_;
  std::string out_;
  HANDLE panel_ = nullptr;
  std::vector<THostItem> items_;
};

TEST_F(Far3CopyTest, F5CopiesEachItemUnderItsHostName) {
  ASSERT_EQ(items_.size(), 9u);
  std::vector<THostItem> items = At({0, 2, 5});
  EXPECT_EQ(host_.GetFiles(panel_, items, out_), 1);
  EXPECT_EQ(FilesIn(out_), (TNames{"GAME.prg", "____.prg", "_con.prg"}));
  EXPECT_EQ(Out("GAME.prg"), Pattern(5000, 1));
  EXPECT_EQ(Out("_con.prg"), Pattern(30, 3));
  EXPECT_EQ(Out("____.prg"), Pattern(40, 5));
  EXPECT_EQ(Selection(items), (std::vector<bool>{false, false, false}));
}

// Every host name ends in ".prg": no other extension before it is left at the end, and a
// final dot, which Windows would drop onto another file's name, is not the end either.
TEST_F(Far3CopyTest, EveryHostNameEndsInPrg) {
  std::vector<THostItem> items = At({6, 7, 8});
  EXPECT_EQ(host_.GetFiles(panel_, items, out_), 1);
  EXPECT_EQ(FilesIn(out_), (TNames{"SETUP.PRG.BAT.prg", "X.PRG", "X.PRG..prg"}));
  EXPECT_EQ(Out("SETUP.PRG.BAT.prg"), Pattern(50, 6));
  EXPECT_EQ(Out("X.PRG..prg"), Pattern(60, 7));
  EXPECT_EQ(Out("X.PRG"), Pattern(70, 8));
}

// One name, two entries: each item gives its own bytes.
TEST_F(Far3CopyTest, ItemsOfOneNameGiveTheirOwnBytes) {
  ASSERT_EQ(items_[1].name, items_[3].name);
  for (const auto& [place, bytes] :
       {std::pair{1u, Pattern(10, 2)}, std::pair{3u, Pattern(20, 4)}}) {
    SCOPED_TRACE(place);
    std::vector<THostItem> items = At({place});
    ASSERT_EQ(host_.GetFiles(panel_, items, out_), 1);
    EXPECT_EQ(Out("TWICE.prg"), bytes);
  }
}

TEST_F(Far3CopyTest, DestinationWithATrailingSeparator) {
  std::vector<THostItem> items = At({0});
  const std::string dest = out_ + static_cast<char>(fs::path::preferred_separator);
  EXPECT_EQ(host_.GetFiles(panel_, items, dest), 1);
  EXPECT_EQ(FilesIn(out_), TNames{"GAME.prg"});
  EXPECT_EQ(FilesIn(dir_.path()), (TNames{"disk.d64", "out"}));
}

// F6 without a user (another plugin's panel moving from ours): the host files are written,
// then their entries go from the image, asking nothing.
TEST_F(Far3CopyTest, QuietMoveTakesTheFilesOutOfTheImage) {
  std::vector<THostItem> items = At({0, 1});
  EXPECT_EQ(host_.GetFiles(panel_, items, out_, 1), 1);
  EXPECT_EQ(Out("GAME.prg"), Pattern(5000, 1));
  EXPECT_EQ(Out("TWICE.prg"), Pattern(10, 2));
  EXPECT_EQ(Selection(items), (std::vector<bool>{false, false}));
  const std::vector<THostItem> left = host_.Refresh(panel_).items;
  ASSERT_EQ(left.size(), 7u);
  EXPECT_EQ(left[0].name, items_[2].name);
  EXPECT_EQ(left[1].name, items_[3].name);
  EXPECT_EQ(left[1].size, 20u);
}

// F3, F4, Ctrl+Q and Alt+F7 ask for one file in a fresh temporary folder, and take the
// first file they find there.
TEST_F(Far3CopyTest, SilentSingleFileExtraction) {
  for (std::uint64_t mode : {OPM_SILENT | OPM_VIEW, OPM_SILENT | OPM_EDIT,
                             OPM_SILENT | OPM_VIEW | OPM_QUICKVIEW, OPM_SILENT | OPM_FIND}) {
    SCOPED_TRACE(mode);
    TScratchDir temp;
    std::vector<THostItem> items = At({3});
    EXPECT_EQ(host_.GetFiles(panel_, items, temp.path(), 0, mode), 1);
    EXPECT_EQ(FilesIn(temp.path()), TNames{"TWICE.prg"});
    EXPECT_EQ(ReadHostFile(temp.File("TWICE.prg")), Pattern(20, 4));
  }
}

// The host's ".." and items of another's making are passed over and leave no host file.
TEST_F(Far3CopyTest, ItemsWithoutOurIdentityArePassedOver) {
  THostItem dots;
  dots.name = Text("..");
  dots.attributes = kAttributeDirectory;
  THostItem foreign = items_[0];
  foreign.user_data.Data = reinterpret_cast<void*>(std::uintptr_t{0x1234});
  THostItem directory = items_[0];
  directory.attributes |= kAttributeDirectory;
  std::vector<THostItem> items = {dots, foreign, directory, items_[2]};
  EXPECT_EQ(host_.GetFiles(panel_, items, out_), 1);
  EXPECT_EQ(FilesIn(out_), TNames{"_con.prg"});
  EXPECT_EQ(Selection(items), (std::vector<bool>{false, false, false, false}));
  std::vector<THostItem> none;
  EXPECT_EQ(host_.GetFiles(panel_, none, out_), 1);
}

// Entries of 0 bytes, each way the reader comes to none: no chain at all (GHOST, and an
// unclosed SEQ with an empty name, whose host name is ".seq"), and a chain whose one sector
// holds no data (link 00 01, as cbmconvert writes an empty file).
class Far3EmptyFileTest : public Far3CopyTest {
 protected:
  Far3EmptyFileTest() {
    host_.Close(panel_);
    TImageBuilder image;
    image.AddFile(Padded("GAME"), Pattern(300, 1));
    image.AddEntry(Padded(""), {0, 0}, 0x01);
    image.AddFile(Padded("ZERO"), {});
    image.AddEntry(Padded("GHOST"), {0, 0});
    image.WriteTo(path_);
    panel_ = host_.OpenFile(path_);
    items_ = host_.Refresh(panel_).items;
  }
};

TEST_F(Far3EmptyFileTest, F5WritesEachAsAnEmptyFile) {
  ASSERT_EQ(items_.size(), 4u);
  EXPECT_EQ(items_[1].name, TText());
  for (std::size_t place : {1u, 2u, 3u}) EXPECT_EQ(items_[place].size, 0u) << place;
  // A file of that name is replaced, as by any other item.
  WriteHostFile((fs::path(out_) / "ZERO.prg").string(), Pattern(70, 9));
  std::vector<THostItem> items = At({0, 1, 2, 3});
  EXPECT_EQ(host_.GetFiles(panel_, items, out_), 1);
  EXPECT_EQ(FilesIn(out_), (TNames{".seq", "GAME.prg", "GHOST.prg", "ZERO.prg"}));
  EXPECT_EQ(Out("GAME.prg"), Pattern(300, 1));
  for (const char* name : {".seq", "GHOST.prg", "ZERO.prg"}) EXPECT_EQ(Out(name), TBytes()) << name;
  EXPECT_EQ(Selection(items), (std::vector<bool>{false, false, false, false}));
}

// F3, F4 and Ctrl+Q on an entry of 0 bytes: the host finds one empty file in its
// temporary folder and opens it, the empty name's too.
TEST_F(Far3EmptyFileTest, SingleExtractionGivesOneEmptyFile) {
  const std::pair<std::size_t, const char*> entries[] = {
      {1, ".seq"}, {2, "ZERO.prg"}, {3, "GHOST.prg"}};
  for (std::uint64_t mode :
       {OPM_SILENT | OPM_VIEW, OPM_SILENT | OPM_EDIT, OPM_SILENT | OPM_VIEW | OPM_QUICKVIEW}) {
    for (const auto& [place, host_name] : entries) {
      SCOPED_TRACE(std::to_string(mode) + " " + host_name);
      TScratchDir temp;
      std::vector<THostItem> items = At({place});
      EXPECT_EQ(host_.GetFiles(panel_, items, temp.path(), 0, mode), 1);
      EXPECT_EQ(FilesIn(temp.path()), TNames{host_name});
      EXPECT_EQ(ReadHostFile(temp.File(host_name)), TBytes());
    }
  }
}

// The listing is old when the image changed: an item whose entry no longer stands at its
// place with its name and start fails, and no other file's bytes reach its host name.
TEST_F(Far3CopyTest, ImageChangedSinceTheListingFailsTheItemsThatMoved) {
  struct TChange {
    const char* what;
    TImageBuilder image;
  };
  std::vector<TChange> changes;
  {
    TImageBuilder moved;  // the same name at the same place, its chain elsewhere
    moved.Allocate(5);
    moved.AddFile(Padded("GAME"), Pattern(5000, 6));
    changes.push_back({"chain moved", moved});
  }
  {
    TImageBuilder replaced;  // another file at the same place and start
    replaced.AddFile(Padded("TWICE"), Pattern(5000, 7));
    changes.push_back({"another name", replaced});
  }
  {
    TImageBuilder shorter;  // fewer entries than the listing
    changes.push_back({"emptied", shorter});
  }
  for (TChange& change : changes) {
    SCOPED_TRACE(change.what);
    fs::remove_all(out_);
    fs::create_directory(out_);
    change.image.WriteTo(path_);
    std::vector<THostItem> items = At({0});
    EXPECT_EQ(host_.GetFiles(panel_, items, out_), 0);
    EXPECT_EQ(FilesIn(out_), TNames{});
    EXPECT_TRUE(items[0].selected) << "the failed item stays selected";
  }
}

TEST_F(Far3CopyTest, OnlyTheItemsThatStillMatchAreCopied) {
  TImageBuilder changed;
  changed.AddFile(Padded("GAME"), Pattern(5000, 1));
  changed.AddFile(Padded("TWICE"), Pattern(10, 2));
  changed.AddFile(Padded("NEW"), Pattern(30, 3));  // where "con" was
  changed.WriteTo(path_);
  std::vector<THostItem> items = At({0, 2, 1});
  EXPECT_EQ(host_.GetFiles(panel_, items, out_), 0);
  EXPECT_EQ(FilesIn(out_), (TNames{"GAME.prg", "TWICE.prg"}));
  EXPECT_EQ(Selection(items), (std::vector<bool>{false, true, false}));
}

// An image rewritten with the same bytes is the same image: the old listing still copies.
TEST_F(Far3CopyTest, ImageRewrittenUnchangedStillCopies) {
  image_.WriteTo(path_);
  std::vector<THostItem> items = At({3});
  EXPECT_EQ(host_.GetFiles(panel_, items, out_), 1);
  EXPECT_EQ(Out("TWICE.prg"), Pattern(20, 4));
}

TEST_F(Far3CopyTest, UnwritableDestinationFailsAndKeepsTheSelection) {
  std::vector<THostItem> items = At({0, 2});
  EXPECT_EQ(host_.GetFiles(panel_, items, dir_.File("no such folder")), 0);
  EXPECT_EQ(Selection(items), (std::vector<bool>{true, true}));
  // A folder at one host name fails that item only.
  fs::create_directory(fs::path(out_) / "GAME.prg");
  EXPECT_EQ(host_.GetFiles(panel_, items, out_), 0);
  EXPECT_EQ(Selection(items), (std::vector<bool>{true, false}));
  EXPECT_EQ(Out("_con.prg"), Pattern(30, 3));
}

TEST_F(Far3CopyTest, UnreadableImageWritesNothing) {
  WriteHostFile(path_, {0x01, 0x02});
  std::vector<THostItem> items = At({0});
  EXPECT_EQ(host_.GetFiles(panel_, items, out_), 0);
  fs::remove(path_);
  EXPECT_EQ(host_.GetFiles(panel_, items, out_), 0);
  EXPECT_EQ(FilesIn(out_), TNames{});
}

TEST_F(Far3CopyTest, MalformedRequestsFail) {
  std::vector<THostItem> items = At({0});
  EXPECT_EQ(host_.GetFiles(panel_, items, ""), 0);
  GetFilesInfo info{};
  info.StructSize = sizeof info;
  info.hPanel = panel_;
  info.ItemsNumber = 1;
  const TText dest = Text(out_);
  info.DestPath = dest.c_str();
  EXPECT_EQ(host_.exports().get_files(&info), 0) << "items missing";
  info.ItemsNumber = 0;
  info.DestPath = nullptr;
  EXPECT_EQ(host_.exports().get_files(&info), 0) << "no destination";
  info.DestPath = dest.c_str();
  info.StructSize = sizeof info - 1;
  EXPECT_EQ(host_.exports().get_files(&info), 0) << "a record smaller than ours";
  EXPECT_EQ(FilesIn(out_), TNames{});
}

}  // namespace
}  // namespace tolvan::far3
