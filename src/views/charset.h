// charset: what a C64 screen shows for each PETSCII byte, in either of its two character
// sets, as one Unicode character per byte, and that character as UTF-8.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace tolvan::views {

// The two character sets of the C64 (and the C16, Plus/4 and C128): the one it starts in,
// with upper case letters and graphics, and the one Shift+C= switches to, with lower and
// upper case letters.
enum class TCharset : std::uint8_t { kUpperGraphics, kLowerUpper };

// Shown for the control codes (0x00-0x1F, 0x80-0x9F), which a C64 does not print as
// characters; no printable byte shows as it.
constexpr char16_t kControlStandIn = u'\u00A4';

namespace detail {

// Screen codes 0x40-0x5F of the upper case set: bytes 0x60-0x7F and 0xC0-0xDF.
inline constexpr char16_t kShiftedGlyphs[32] = {
    u'\u2500', u'\u2660', u'\u2502', u'\u2500', u'\u2500', u'\u2594', u'\u2500', u'\u2502',
    u'\u2502', u'\u256E', u'\u2570', u'\u256F', u'\u2514', u'\u2572', u'\u2571', u'\u250C',
    u'\u2510', u'\u25CF', u'\u2581', u'\u2665', u'\u258F', u'\u256D', u'\u2573', u'\u25CB',
    u'\u2663', u'\u2595', u'\u2666', u'\u253C', u'\u2591', u'\u2502', u'\u03C0', u'\u25E5',
};

// Screen codes 0x60-0x7F: bytes 0xA0-0xBF and 0xE0-0xFE. 0xA0, the shifted space, is blank.
inline constexpr char16_t kGraphicGlyphs[32] = {
    u'\u00A0', u'\u258C', u'\u2584', u'\u2594', u'\u2581', u'\u258F', u'\u2592', u'\u2595',
    u'\u2591', u'\u25E4', u'\u2590', u'\u251C', u'\u2597', u'\u2514', u'\u2510', u'\u2582',
    u'\u250C', u'\u2534', u'\u252C', u'\u2524', u'\u258E', u'\u258D', u'\u2590', u'\u2580',
    u'\u2580', u'\u2583', u'\u2518', u'\u2596', u'\u259D', u'\u2518', u'\u2598', u'\u259A',
};

constexpr std::array<char16_t, 256> MakeUpperGraphics() {
  std::array<char16_t, 256> table{};
  for (std::size_t b = 0; b < 256; ++b) {
    if (b < 0x20 || (b >= 0x80 && b < 0xA0)) {
      table[b] = kControlStandIn;
    } else if (b < 0x60) {
      table[b] = static_cast<char16_t>(b);
    } else if (b < 0x80) {
      table[b] = kShiftedGlyphs[b - 0x60];
    } else if (b < 0xC0) {
      table[b] = kGraphicGlyphs[b - 0xA0];
    } else if (b < 0xE0) {
      table[b] = kShiftedGlyphs[b - 0xC0];
    } else {
      table[b] = kGraphicGlyphs[b - 0xE0];
    }
  }
  table[0x5C] = u'\u00A3';  // £
  table[0x5E] = u'\u2191';  // ↑
  table[0x5F] = u'\u2190';  // ←
  table[0xFF] = u'\u03C0';  // π, as 0x7E
  return table;
}

// The lower case set differs in its letters (0x41-0x5A lower case, the shifted ones upper
// case) and in the few graphics that make room for them: screen code 0x5E, π in the other
// set, is a checkerboard, and 0x7A a check mark.
constexpr std::array<char16_t, 256> MakeLowerUpper() {
  std::array<char16_t, 256> table = MakeUpperGraphics();
  for (std::size_t b = 0x41; b <= 0x5A; ++b) {
    table[b] = static_cast<char16_t>(b + 0x20);
    table[b + 0x20] = static_cast<char16_t>(b);
    table[b + 0x80] = static_cast<char16_t>(b);
  }
  table[0x7E] = table[0xDE] = table[0xFF] = u'\u2592';
  table[0xBA] = table[0xFA] = u'\u2713';
  return table;
}

}  // namespace detail

// The character for each byte: letters, digits and punctuation as themselves, £ ↑ ← at
// 0x5C 0x5E 0x5F, the graphics as the box-drawing, block, shape and card-suit characters
// nearest them. Bytes that a C64 shows with one glyph (0x60-0x7F and 0xC0-0xDF; 0xA0-0xBE
// and 0xE0-0xFE; 0x7E, 0xDE and 0xFF) give one character, and so do glyphs that differ
// only in where a thin line or an edge sits in the cell, or how wide it is: console fonts
// have nothing finer. Every character is one UTF-16 unit.
inline constexpr std::array<char16_t, 256> kUpperGraphicsGlyphs = detail::MakeUpperGraphics();
inline constexpr std::array<char16_t, 256> kLowerUpperGlyphs = detail::MakeLowerUpper();

constexpr const std::array<char16_t, 256>& GlyphsOf(TCharset charset) {
  return charset == TCharset::kLowerUpper ? kLowerUpperGlyphs : kUpperGraphicsGlyphs;
}

// Appends c (one UTF-16 unit, no surrogate) to out as UTF-8.
void AppendUtf8(char16_t c, std::string& out);

// Appends the glyph of each byte to out as UTF-8.
void AppendGlyphs(std::string_view bytes, TCharset charset, std::string& out);

}  // namespace tolvan::views
