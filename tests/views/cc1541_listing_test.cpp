// The directory listing of images that cc1541 makes, compared character by character with
// the listing cc1541 prints for them. cc1541 shows letters as the lower case set does and
// prints each line only up to its '<' column; where it differs from the drive, the case
// says how.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>

#include "d64_builder.h"
#include "directory_listing.h"

namespace tolvan::views {
namespace {

using testing::Pattern;
using testing::TScratchDir;
using testing::WriteHostFile;

std::string RunAndRead(const std::string& command) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return out;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
  EXPECT_EQ(pclose(pipe), 0) << command;
  return out;
}

// The listing's lines, the reverse video's escapes taken out and trailing spaces cut.
std::vector<std::string> ListingLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    for (const char* escape : {"\x1B[7m", "\x1B[m"}) {
      for (std::size_t at; (at = line.find(escape)) != std::string::npos;) {
        line.erase(at, std::string(escape).size());
      }
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    if (!line.empty() && line[0] >= '0' && line[0] <= '9') lines.push_back(line);
  }
  return lines;
}

TEST(Cc1541ListingTest, SameListingAsCc1541Prints) {
  TScratchDir dir;
  WriteHostFile(dir.File("one"), Pattern(100, 1));
  WriteHostFile(dir.File("three"), Pattern(3000, 2));
  WriteHostFile(dir.File("big"), Pattern(30000, 3));
  struct TImage {
    const char* file;
    const char* options;
  };
  for (const TImage& image :
       {TImage{"a.d64",
               "-n 'Mixed Case 123' -i 'xy 2a' -f 0123456789abcdef -w one"
               " -f ab#a0cd -w three -f 'q\"uo' -w one -f big -w big -f seqf -T SEQ -w one"
               " -f usr -T USR -O -P -w one -f lk -P -w one"},
        TImage{"b.d71", "-n 'side two' -i '71 2a' -f first -w big -f second -T REL -w three"},
        TImage{"c.d81", "-n 'a 1581 disk' -i '81 3d' -f x -w big -f y -O -w one"},
        TImage{"d.d64", "-n short -i ab -f z -w one"}}) {
    const std::string path = dir.File(image.file);
    const std::string made =
        "cd '" + dir.path() + "' && cc1541 -q " + image.options + " " + image.file;
    ASSERT_EQ(std::system(made.c_str()), 0) << "cc1541 is needed: " << made;
    const std::vector<std::string> theirs = ListingLines(RunAndRead("cc1541 '" + path + "'"));
    const std::string extension = std::string(image.file).substr(2);
    const TImageKind kind = extension == "d81"   ? TImageKind::kD81
                            : extension == "d71" ? TImageKind::kD71
                                                 : TImageKind::kD64;
    std::unique_ptr<TDiskImage> disk = OpenDiskImage(path, kind);
    const std::vector<std::string> ours =
        ListingLines(DirectoryListing(*disk, kind == TImageKind::kD81, TCharset::kLowerUpper));
    ASSERT_EQ(ours.size(), theirs.size()) << image.file;
    for (std::size_t i = 0; i < ours.size(); ++i) {
      struct TDifference {
        const char* theirs;
        const char* ours;
      };
      // The drive closes a name at its own quote, where cc1541 adds one at the padding. A
      // shifted space after the DOS type's first letter shows as "1" (cc1541 -i ab leaves
      // the DOS type blank). cc1541 keeps side 1's free counts on 53/0 only, where the
      // 1571 reads them on 18/0, which cc1541 leaves at 0.
      static const TDifference kDifferences[] = {
          {"1    \"q\"uo\"             prg", "1    \"q\"uo              prg"},
          {"0 \"short           \" ab", "0 \"short           \" ab  1"},
          {"1215 blocks free.", "533 blocks free."},
      };
      std::string expected = theirs[i];
      for (const TDifference& d : kDifferences) {
        if (theirs[i] == d.theirs) expected = d.ours;
      }
      EXPECT_EQ(ours[i], expected) << image.file << " line " << i;
    }
  }
}

}  // namespace
}  // namespace tolvan::views
