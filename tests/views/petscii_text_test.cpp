// PETSCII text: lines, named control codes and both character sets.
#include "petscii_text.h"

#include <gtest/gtest.h>

namespace tolvan::views {
namespace {

// Runs PetsciiText over a table of byte strings, each with a character set and the exact UTF-8
// text it must give, down to empty input.
TEST(PetsciiTextTest, LinesNamesAndCharacters) {
  struct TCase {
    std::vector<std::uint8_t> bytes;
    TCharset charset;
    const char* text;
  };
  // Control bytes without a name of their own fall back to {CTRL-J} or {$00}. 0xFF depends on the
  // set: U+03C0 in the first, U+2592 in the second.
  const std::vector<TCase> cases = {
      {{'H', 'I', 0x0D, 0x0D, 'X'}, TCharset::kUpperGraphics, "HI\n\nX"},
      {{'H', 0xC9, 0x0D}, TCharset::kLowerUpper, "hI\n"},
      {{0x93, 0x05, 0x12, 'A', 0x92, 0x0A, 0x00, 0x8D},
       TCharset::kUpperGraphics,
       "{clr}{wht}{rvon}A{rvof}{CTRL-J}{$00}{sret}"},
      {{0xC1, 0x61, 0xA6, 0xFF, 0x5C, 0x5E, 0x5F},
       TCharset::kUpperGraphics,
       "\u2660\u2660\u2592\u03C0\u00A3\u2191\u2190"},
      {{0xC1, 0x61, 0xFF, 0xBA}, TCharset::kLowerUpper, "AA\u2592\u2713"},
      {{}, TCharset::kUpperGraphics, ""},
  };
  for (const TCase& c : cases) EXPECT_EQ(PetsciiText(c.bytes, c.charset), c.text);
}

}  // namespace
}  // namespace tolvan::views
