// petscii: what a C64 shows for each byte of a name, in its upper case and graphics
// character set or its lower and upper case one, as one Unicode character per byte.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "configuration.h"
#include "host_text.h"

namespace tolvan::far3 {

// Shown for the control codes (0x00-0x1F, 0x80-0x9F), which a C64 does not print as
// characters; no printable byte shows as it.
constexpr char16_t kControlStandIn = views::kControlStandIn;

// The character for each byte: letters, digits and punctuation as themselves, £ ↑ ← at
// 0x5C 0x5E 0x5F, the graphics as the box-drawing, block, shape and card-suit characters
// nearest them. Bytes that a C64 shows with one glyph (0x60-0x7F and 0xC0-0xDF; 0xA0-0xBE
// and 0xE0-0xFE; 0x7E, 0xDE and 0xFF) give one character, and so do glyphs that differ
// only in where a thin line or an edge sits in the cell, or how wide it is: console fonts
// have nothing finer. Every character is one UTF-16 unit.
extern const std::array<char16_t, 256>& kPetsciiTable;
// The same after Shift+Commodore: the letters 0x41-0x5A small, 0x61-0x7A and 0xC1-0xDA
// capitals.
extern const std::array<char16_t, 256>& kLowerUpperTable;

// The table of a character set.
const std::array<char16_t, 256>& PetsciiTable(TCharacterSet set);

// The bytes of a name, header field or ID as a C64 shows them in the set given, or in the
// configuration's. Nothing maps back: the display is for reading only.
TString DisplayText(std::string_view bytes, TCharacterSet set);
TString DisplayText(std::string_view bytes);

}  // namespace tolvan::far3
