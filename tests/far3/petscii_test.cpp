// The character table that names, the disk name and the ID are shown through.
#include "petscii.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

namespace tolvan::far3 {
namespace {

bool IsControl(int b) { return b < 0x20 || (b >= 0x80 && b < 0xA0); }

// Bytes the C64 itself shows with the glyph of another byte: 0xC0-0xDF as 0x60-0x7F,
// 0xE0-0xFE as 0xA0-0xBE, 0xFF as 0x7E (and 0xDE, like 0x7E, as pi).
int CanonicalByte(int b) {
  if (b == 0xFF) return 0x7E;
  if (b >= 0xC0 && b < 0xE0) return b - 0x60;
  if (b >= 0xE0) return b - 0x40;
  return b;
}

TEST(PetsciiTest, EveryByteGivesOneCharacterOfOneUnit) {
  for (int b = 0; b < 256; ++b) {
    const char16_t c = kPetsciiTable[static_cast<std::size_t>(b)];
    EXPECT_NE(c, u'\0') << b;
    EXPECT_FALSE(c >= 0xD800 && c <= 0xDFFF) << "a surrogate for byte " << b;
    const TString text = DisplayText(std::string(1, static_cast<char>(b)));
    ASSERT_EQ(text.size(), 1u) << b;
    EXPECT_EQ(static_cast<char16_t>(text[0]), c) << b;
  }
}

TEST(PetsciiTest, LettersDigitsAndPunctuationAreThemselves) {
  for (int b = 0x20; b < 0x60; ++b) {
    if (b == 0x5C || b == 0x5E || b == 0x5F) continue;
    EXPECT_EQ(kPetsciiTable[static_cast<std::size_t>(b)], static_cast<char16_t>(b)) << b;
  }
  EXPECT_EQ(kPetsciiTable[0x5C], u'\u00A3');  // £
  EXPECT_EQ(kPetsciiTable[0x5E], u'\u2191');  // ↑
  EXPECT_EQ(kPetsciiTable[0x5F], u'\u2190');  // ←
}

// Shifted letters and graphics never pass for text, and show the glyphs a C64 draws.
TEST(PetsciiTest, GraphicsAreBoxBlockShapeAndSuitCharacters) {
  for (int b = 0x60; b < 0x100; ++b) {
    if (IsControl(b)) continue;
    const char16_t c = kPetsciiTable[static_cast<std::size_t>(b)];
    EXPECT_GE(c, u'\u00A0') << "byte " << b << " shows as ASCII";
    const bool known = c == u'\u00A0' || c == u'\u03C0' || (c >= u'\u2500' && c <= u'\u259F') ||
                       (c >= u'\u25A0' && c <= u'\u25FF') || (c >= u'\u2660' && c <= u'\u2667');
    EXPECT_TRUE(known) << "byte " << b << " shows as U+" << std::hex << static_cast<int>(c);
  }
  const std::map<int, char16_t> glyphs = {
      {0xC1, u'\u2660'}, {0xD3, u'\u2665'}, {0xD8, u'\u2663'}, {0xDA, u'\u2666'},  // suits
      {0xC0, u'\u2500'}, {0xDD, u'\u2502'}, {0xDB, u'\u253C'}, {0xB0, u'\u250C'},  // lines
      {0xAE, u'\u2510'}, {0xAD, u'\u2514'}, {0xBD, u'\u2518'}, {0xAB, u'\u251C'},
      {0xB3, u'\u2524'}, {0xB2, u'\u252C'}, {0xB1, u'\u2534'}, {0xD5, u'\u256D'},
      {0xC9, u'\u256E'}, {0xCB, u'\u256F'}, {0xCA, u'\u2570'}, {0xCE, u'\u2571'},
      {0xCD, u'\u2572'}, {0xD6, u'\u2573'}, {0xA1, u'\u258C'}, {0xA2, u'\u2584'},  // blocks
      {0xA6, u'\u2592'}, {0xAC, u'\u2597'}, {0xBB, u'\u2596'}, {0xBC, u'\u259D'},
      {0xBE, u'\u2598'}, {0xBF, u'\u259A'}, {0xD1, u'\u25CF'}, {0xD7, u'\u25CB'},  // shapes
      {0xA9, u'\u25E4'}, {0xDF, u'\u25E5'}, {0xDE, u'\u03C0'}, {0x7E, u'\u03C0'},
      {0xA0, u'\u00A0'}};
  for (const auto& [b, c] : glyphs) {
    EXPECT_EQ(kPetsciiTable[static_cast<std::size_t>(b)], c) << "byte " << b;
  }
}

TEST(PetsciiTest, ControlCodesShowAsOneStandInThatNothingElseGives) {
  for (int b = 0; b < 256; ++b) {
    EXPECT_EQ(kPetsciiTable[static_cast<std::size_t>(b)] == kControlStandIn, IsControl(b)) << b;
  }
}

// Not one-to-one, on purpose: bytes the C64 draws alike show alike, and so do graphics that
// differ only in where a thin line or an edge sits in the cell, or how wide it is. Apart
// from those, each printable byte has a character of its own.
TEST(PetsciiTest, BytesTheC64ShowsAlikeShowAlike) {
  for (int b = 0xC0; b < 0x100; ++b) {
    EXPECT_EQ(kPetsciiTable[static_cast<std::size_t>(b)],
              kPetsciiTable[static_cast<std::size_t>(CanonicalByte(b))])
        << b;
  }
  const std::set<char16_t> near_alike = {u'\u2500', u'\u2502', u'\u2594', u'\u2581', u'\u258F',
                                         u'\u2595', u'\u2514', u'\u250C', u'\u2510', u'\u2518',
                                         u'\u2580', u'\u2590', u'\u2591'};
  std::map<char16_t, int> owner;
  for (int b = 0x20; b < 0xC0; ++b) {
    if (IsControl(b)) continue;
    const char16_t c = kPetsciiTable[static_cast<std::size_t>(b)];
    if (near_alike.count(c) != 0) continue;
    const auto [first, fresh] = owner.emplace(c, b);
    EXPECT_TRUE(fresh) << "bytes " << first->second << " and " << b << " both show U+" << std::hex
                       << static_cast<int>(c);
  }
}

TEST(PetsciiTest, DisplayTextMapsEveryByteInOrder) {
  EXPECT_EQ(DisplayText(""), TString());
  EXPECT_EQ(DisplayText("GAME 1!"), TString(TOLVAN_TEXT("GAME 1!")));
  EXPECT_EQ(DisplayText("\xC1\x5C\x5E\x5F\x05"),
            TString(TOLVAN_TEXT("\u2660\u00A3\u2191\u2190\u00A4")));
  EXPECT_EQ(DisplayText(std::string("A\0B", 3)), TString(TOLVAN_TEXT("A\u00A4B")));
}

}  // namespace
}  // namespace tolvan::far3
