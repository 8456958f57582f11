// Types and block counts as a C64 lists them.
#include "file_type.h"

#include <gtest/gtest.h>

namespace tolvan::far3 {
namespace {

// Checks the listing text made from a type byte, alone and with a block count, against fixed
// expected strings.
struct TypeCase {
  std::uint8_t type;
  const char* text;
};

TEST(FileTypeTest, TypeByteAsTheDriveListsIt) {
  const TypeCase cases[] = {
      {0x80, "DEL"},  {0x81, "SEQ"},  {0x82, "PRG"},  {0x83, "USR"},  {0x84, "REL"},
      {0x01, "*SEQ"}, {0x02, "*PRG"}, {0x00, "*DEL"}, {0xC2, "PRG<"}, {0x42, "*PRG<"},
      {0xA2, "PRG"},  {0x85, "CBM"},  {0x86, "???"},  {0x8F, "???"},  {0x4F, "*?\?\?<"},
      {0xE1, "SEQ<"}, {0x92, "PRG"},  // bits 4 and 5 say nothing in a listing
  };
  // The cast makes a failure print a number, as a uint8_t would print as a character.
  for (const TypeCase& c : cases) EXPECT_EQ(TypeText(c.type), c.text) << int{c.type};
}

TEST(FileTypeTest, DescriptionIsTypeThenBlocks) {
  // The type fills five places and the count at least three, so 65535 widens the text.
  EXPECT_EQ(DescriptionText(0x82, 12), "PRG    12 blocks");
  EXPECT_EQ(DescriptionText(0x82, 1), "PRG     1 block");
  EXPECT_EQ(DescriptionText(0x81, 0), "SEQ     0 blocks");
  EXPECT_EQ(DescriptionText(0x42, 664), "*PRG< 664 blocks");
  EXPECT_EQ(DescriptionText(0x84, 65535), "REL   65535 blocks");
}

}  // namespace
}  // namespace tolvan::far3
