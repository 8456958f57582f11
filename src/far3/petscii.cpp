// petscii: the two character sets as tables, the lower and upper case one made from the
// other.
#include "petscii.h"

#include "configuration.h"

namespace tolvan::far3 {
namespace {

constexpr char16_t X = kControlStandIn;

// Screen codes 0x40-0x5F: bytes 0x60-0x7F and 0xC0-0xDF.
constexpr char16_t kShiftedLetters[32] = {
    u'\u2500', u'\u2660', u'\u2502', u'\u2500', u'\u2500', u'\u2594', u'\u2500', u'\u2502',
    u'\u2502', u'\u256E', u'\u2570', u'\u256F', u'\u2514', u'\u2572', u'\u2571', u'\u250C',
    u'\u2510', u'\u25CF', u'\u2581', u'\u2665', u'\u258F', u'\u256D', u'\u2573', u'\u25CB',
    u'\u2663', u'\u2595', u'\u2666', u'\u253C', u'\u2591', u'\u2502', u'\u03C0', u'\u25E5',
};

// Screen codes 0x60-0x7F: bytes 0xA0-0xBF and 0xE0-0xFE. 0xA0, the shifted space, is blank.
constexpr char16_t kGraphics[32] = {
    u'\u00A0', u'\u258C', u'\u2584', u'\u2594', u'\u2581', u'\u258F', u'\u2592', u'\u2595',
    u'\u2591', u'\u25E4', u'\u2590', u'\u251C', u'\u2597', u'\u2514', u'\u2510', u'\u2582',
    u'\u250C', u'\u2534', u'\u252C', u'\u2524', u'\u258E', u'\u258D', u'\u2590', u'\u2580',
    u'\u2580', u'\u2583', u'\u2518', u'\u2596', u'\u259D', u'\u2518', u'\u2598', u'\u259A',
};

constexpr std::array<char16_t, 256> MakeTable() {
  std::array<char16_t, 256> table{};
  for (std::size_t b = 0; b < 256; ++b) {
    if (b < 0x20 || (b >= 0x80 && b < 0xA0)) {
      table[b] = X;
    } else if (b < 0x60) {
      table[b] = static_cast<char16_t>(b);
    } else if (b < 0x80) {
      table[b] = kShiftedLetters[b - 0x60];
    } else if (b < 0xC0) {
      table[b] = kGraphics[b - 0xA0];
    } else if (b < 0xE0) {
      table[b] = kShiftedLetters[b - 0xC0];
    } else {
      table[b] = kGraphics[b - 0xE0];
    }
  }
  table[0x5C] = u'\u00A3';  // £
  table[0x5E] = u'\u2191';  // ↑
  table[0x5F] = u'\u2190';  // ←
  table[0xFF] = u'\u03C0';  // π, as 0x7E
  return table;
}

// After Shift+Commodore: 0x41-0x5A are the small letters, 0x61-0x7A and 0xC1-0xDA the
// capitals; π gives way to a checkerboard and one corner graphic to a tick.
constexpr std::array<char16_t, 256> MakeLowerUpperTable() {
  std::array<char16_t, 256> table = MakeTable();
  for (char16_t b = 0; b < 26; ++b) {
    table[0x41 + b] = static_cast<char16_t>(u'a' + b);
    table[0x61 + b] = static_cast<char16_t>(u'A' + b);
    table[0xC1 + b] = static_cast<char16_t>(u'A' + b);
  }
  table[0x7E] = table[0xDE] = table[0xFF] = u'\u2592';  // ▒
  table[0xBA] = table[0xFA] = u'\u2713';                // ✓
  return table;
}

}  // namespace

const std::array<char16_t, 256> kPetsciiTable = MakeTable();
const std::array<char16_t, 256> kLowerUpperTable = MakeLowerUpperTable();

const std::array<char16_t, 256>& PetsciiTable(TCharacterSet set) {
  return set == TCharacterSet::kLowerUpper ? kLowerUpperTable : kPetsciiTable;
}

TString DisplayText(std::string_view bytes, TCharacterSet set) {
  const std::array<char16_t, 256>& table = PetsciiTable(set);
  TString text;
  text.reserve(bytes.size());
  for (char c : bytes) text.push_back(static_cast<TChar>(table[static_cast<unsigned char>(c)]));
  return text;
}

TString DisplayText(std::string_view bytes) {
  return DisplayText(bytes, CurrentConfiguration().character_set);
}

}  // namespace tolvan::far3
