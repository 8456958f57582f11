// An image opened by its kind: the kind told by the name, the sizes a D71 and a D81 must
// have, and the format named with the tracks the image holds.
#include "disk_image.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "disk_builder.h"

namespace tolvan {
namespace {

using testing::TBytes;
using testing::TDiskBuilder;
using testing::TScratchDir;

TEST(DiskImageTest, KindOfFileNameByTheExtensionInAnyCase) {
  const struct {
    const char* name;
    std::optional<TImageKind> kind;
  } cases[] = {
      {"game.d64", TImageKind::kD64}, {"GAME.D71", TImageKind::kD71}, {"a.b.D81", TImageKind::kD81},
      {"tape.T64", TImageKind::kT64}, {"x.d6", std::nullopt},         {"d64", std::nullopt},
      {"x.d64.bak", std::nullopt},    {"x.d82", std::nullopt},        {"x.prg", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(KindOfFileName(c.name), c.kind) << c.name;
}

// A D71 or D81 of another size says what was expected, from memory and from a file; a
// D64 of any size is read as far as it goes.
TEST(DiskImageTest, SizesOfEachKind) {
  const struct {
    TImageKind kind;
    std::size_t size;
    const char* error;  // nullptr: opens
  } cases[] = {
      {TImageKind::kD71, 349696, nullptr},
      {TImageKind::kD71, 351062, nullptr},
      {TImageKind::kD71, 349697,
       "is not a D71 image: a D71 image is 349,696 bytes, or 351,062 with its error table; this "
       "file is 349,697 bytes."},
      {TImageKind::kD71, 174848,
       "is not a D71 image: a D71 image is 349,696 bytes, or 351,062 with its error table; this "
       "file is 174,848 bytes."},
      {TImageKind::kD81, 819200, nullptr},
      {TImageKind::kD81, 822400, nullptr},
      {TImageKind::kD81, 12345,
       "is not a D81 image: a D81 image is 819,200 bytes, or 822,400 with its error table; this "
       "file is 12,345 bytes."},
      {TImageKind::kD81, 1000000,
       "is not a D81 image: a D81 image is 819,200 bytes, or 822,400 with its error table; this "
       "file is 1,000,000 bytes."},
      {TImageKind::kD64, 12345, nullptr},
      {TImageKind::kD64, 300000, nullptr},
  };
  TScratchDir dir;
  for (const auto& c : cases) {
    const TBytes bytes(c.size, 0);
    const std::string path = dir.File("image");
    testing::WriteHostFile(path, bytes);
    if (c.error == nullptr) {
      EXPECT_NO_THROW(OpenDiskImage(bytes, c.kind)) << c.size;
      EXPECT_NO_THROW(OpenDiskImage(path, c.kind)) << c.size;
      continue;
    }
    try {
      OpenDiskImage(bytes, c.kind);
      ADD_FAILURE() << c.size << " opened";
    } catch (const TImageError& e) {
      EXPECT_EQ(e.what(), std::string("the image ") + c.error);
    }
    try {
      OpenDiskImage(path, c.kind);
      ADD_FAILURE() << c.size << " opened";
    } catch (const TImageError& e) {
      EXPECT_EQ(e.what(), "the image " + path + " " + c.error);
    }
  }
}

#ifndef _WIN32
// The size is the file's, not that of a link that names it.
TEST(DiskImageTest, SizeOfTheFileALinkLeadsTo) {
  TScratchDir dir;
  TDiskBuilder(cbm::kD81).WriteTo(dir.File("a.d81"));
  std::filesystem::create_symlink(dir.File("a.d81"), dir.File("link.d81"));
  EXPECT_EQ(OpenDiskImage(dir.File("link.d81"), TImageKind::kD81)->BlocksFree(), 3160u);
}
#endif

// A file that changes between its opening and its reading is checked as it is read.
TEST(DiskImageTest, SizeCheckedAgainWhenRead) {
  TScratchDir dir;
  const std::string path = dir.File("a.d81");
  TDiskBuilder(cbm::kD81).WriteTo(path);
  std::unique_ptr<TDiskImage> image = OpenDiskImage(path, TImageKind::kD81);
  testing::WriteHostFile(path, TBytes(5000, 0));
  EXPECT_THROW(image->Items(), TImageError);
}

TEST(DiskImageTest, FormatTextNamesTheTracksTheImageHolds) {
  const struct {
    TImageKind kind;
    std::size_t size;
    const char* text;
  } cases[] = {
      {TImageKind::kD64, 174848, "1541 (D64), 35 tracks"},
      {TImageKind::kD64, 175531, "1541 (D64), 35 tracks"},
      {TImageKind::kD64, 196608, "1541 (D64), 40 tracks"},
      {TImageKind::kD64, 197376, "1541 (D64), 40 tracks"},
      {TImageKind::kD64, 205312, "1541 (D64), 42 tracks"},
      {TImageKind::kD64, 206114, "1541 (D64), 42 tracks"},
      {TImageKind::kD64, 300000, "1541 (D64), 42 tracks"},
      {TImageKind::kD64, 21 * 256 * 3 + 100, "1541 (D64), 3 tracks"},
      {TImageKind::kD64, 100, "1541 (D64), 0 tracks"},
      {TImageKind::kD71, 349696, "1571 (D71), 70 tracks"},
      {TImageKind::kD71, 351062, "1571 (D71), 70 tracks"},
      {TImageKind::kD81, 819200, "1581 (D81), 80 tracks"},
      {TImageKind::kD81, 822400, "1581 (D81), 80 tracks"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(OpenDiskImage(TBytes(c.size, 0), c.kind)->FormatText(), c.text) << c.size;
  }
}

}  // namespace
}  // namespace tolvan
