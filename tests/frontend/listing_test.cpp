// The panel listing, record by record and byte by byte.
#include <gtest/gtest.h>

#include <cstring>

#include "panel.h"

namespace tolvan {
namespace {

using testing::List;
using testing::OpenImage;
using testing::Padded;
using testing::Pattern;
using testing::TImageBuilder;
using testing::TListing;
using testing::TScratchDir;

// The record the host must see, built from the byte positions of its fields alone: every
// byte zero but the attributes, the size, the name and Flags.
std::vector<std::uint8_t> ExpectedRecord(const std::string& name, std::uint32_t attributes,
                                         std::uint32_t size) {
  // Starting from zeros means a stray byte in a field not written below, or in a gap between
  // fields, makes the comparison fail.
  std::vector<std::uint8_t> r(sizeof(PluginPanelItem), 0);
  // Stores the low byte first, so a size of 1000 (0x3E8) at 32 becomes E8 03 00 00.
  auto put32 = [&](std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
      r[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
  };
  put32(0, attributes);
  put32(32, size);
  // No terminator is copied; the zero fill supplies it. The name has to end before Flags at 326,
  // or put32 would overwrite its tail.
  std::memcpy(r.data() + 44, name.data(), name.size());
  put32(326, 0xC0000000u);
  return r;
}

// Goes through a byte pointer, so fields that are not aligned can be compared without binding a
// reference to them. The bytes are copied out and don't depend on the item afterwards.
std::vector<std::uint8_t> BytesOf(const PluginPanelItem& item) {
  const auto* p = reinterpret_cast<const std::uint8_t*>(&item);
  return std::vector<std::uint8_t>(p, p + sizeof item);
}

TEST(ListingTest, RecordsHoldExactlyNameSizeAttributesAndFlags) {
  TImageBuilder b;
  b.AddFile(Padded("HELLO"), Pattern(1000));
  b.AddEntry(Padded("EMPTY"), {0, 0});
  // Sixteen characters leave no padding in the directory's name field, and 254 bytes exactly fill
  // the data part of one sector, so both limits are met at once.
  b.AddFile(Padded("SIXTEEN CHARS!!!"), Pattern(254));
  b.AddFile(Padded("HELLO"), Pattern(3));
  b.AddFile(Padded(""), Pattern(9));
  // The sector links to itself. Listing has to stop at the repeat and count the sector once, which
  // gives the 254 bytes expected for LOOP below.
  b.SetLink(20, 0, 20, 0);
  b.AddEntry(Padded("LOOP"), {20, 0});
  // 70000 is 0x11170, so the size no longer fits in 16 bits and its third byte must be set too.
  b.AddFile(Padded("LONG"), Pattern(70000));
  TScratchDir dir;
  TListing listing = List(OpenImage(dir, b));
  ASSERT_EQ(listing.result, 1);
  struct Row {
    std::string name;
    std::uint32_t attributes;
    std::uint32_t size;
  };
  // The parent comes first, then the entries in the order they were added. Both HELLO records stay
  // separate, and the entry with an empty name is kept.
  const std::vector<Row> expected = {{"..", FILE_ATTRIBUTE_DIRECTORY, 0},
                                     {"HELLO", FILE_ATTRIBUTE_ARCHIVE, 1000},
                                     {"EMPTY", FILE_ATTRIBUTE_ARCHIVE, 0},
                                     {"SIXTEEN CHARS!!!", FILE_ATTRIBUTE_ARCHIVE, 254},
                                     {"HELLO", FILE_ATTRIBUTE_ARCHIVE, 3},
                                     {"", FILE_ATTRIBUTE_ARCHIVE, 9},
                                     {"[BADFILE] LOOP", FILE_ATTRIBUTE_ARCHIVE, 254},
                                     {"LONG", FILE_ATTRIBUTE_ARCHIVE, 70000}};
  ASSERT_EQ(listing.items.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(BytesOf(listing.items[i]),
              ExpectedRecord(expected[i].name, expected[i].attributes, expected[i].size))
        << "record " << i << " (" << expected[i].name << ")";
  }
}

TEST(ListingTest, EmptyDirectoryListsOnlyTheParent) {
  TScratchDir dir;
  TListing listing = List(OpenImage(dir, TImageBuilder()));
  ASSERT_EQ(listing.result, 1);
  ASSERT_EQ(listing.items.size(), 1u);
  EXPECT_EQ(BytesOf(listing.items[0]), ExpectedRecord("..", FILE_ATTRIBUTE_DIRECTORY, 0));
}

TEST(ListingTest, OperationModeChangesNothing) {
  TImageBuilder b;
  b.AddFile(Padded("A"), Pattern(10));
  TScratchDir dir;
  HANDLE h = OpenImage(dir, b);
  TListing plain = List(h, 0);
  // 0x7FFF sets the low fifteen bits together, so a mode bit among them that altered the records
  // would show up against mode 0.
  TListing other = List(h, 0x7FFF);
  ASSERT_EQ(plain.items.size(), 2u);
  ASSERT_EQ(other.items.size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) EXPECT_EQ(BytesOf(plain.items[i]), BytesOf(other.items[i]));
}

TEST(ListingTest, ShowsTheImageAsItIsAtEachCall) {
  TImageBuilder b;
  b.AddFile(Padded("ONE"), Pattern(10));
  TScratchDir dir;
  HANDLE h = OpenImage(dir, b);
  ASSERT_EQ(List(h).items.size(), 2u);
  b.AddFile(Padded("TWO"), Pattern(20));
  // Overwrites the image behind the open handle. The same handle must then give three records: the
  // parent, ONE and TWO.
  b.WriteTo(dir.File("disk.d64"));
  TListing after = List(h);
  ASSERT_EQ(after.items.size(), 3u);
  EXPECT_STREQ(after.items[2].FindData.cFileName, "TWO");
}

// The host opens no panel for a listing that failed, and has nothing to free.
TEST(ListingTest, UnreadableImageOrBadHandleFails) {
  TScratchDir dir;
  TImageBuilder cut;
  cut.Resize(0x16600 + 100);  // ends inside the first directory sector
  HANDLE truncated = OpenImage(dir, cut, "cut.d64");
  HANDLE missing = testing::Open(dir.File("missing.d64"));
  // Handles count up by one and missing is the newest, so adding 1000 gives a value that has not
  // been handed out.
  HANDLE past_end = reinterpret_cast<HANDLE>(reinterpret_cast<std::intptr_t>(missing) + 1000);
  for (HANDLE h : {truncated, missing, past_end, HANDLE{}, INVALID_HANDLE_VALUE}) {
    EXPECT_EQ(List(h).result, 0);
  }
  // Both output pointers are null, so the failing call has to return 0 without storing through
  // them.
  EXPECT_EQ(testing::kGetFindData(missing, nullptr, nullptr, 0), 0);
}

// Nothing is compared: the test passes if the call returns.
TEST(ListingTest, FreeingANullBlockIsHarmless) { testing::kFreeFindData(HANDLE{}, nullptr, 0); }

}  // namespace
}  // namespace tolvan
