// petscii: what a C64 shows for each byte of a name, in its upper case and graphics
// character set, as one Unicode character per byte.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "charset.h"
#include "host_text.h"

namespace tolvan::far3 {

// Shown for the control codes (0x00-0x1F, 0x80-0x9F), which a C64 does not print as
// characters; no printable byte shows as it.
constexpr char16_t kControlStandIn = views::kControlStandIn;

// The character for each byte (views::kUpperGraphicsGlyphs). Every character is one UTF-16
// unit.
inline constexpr const std::array<char16_t, 256>& kPetsciiTable = views::kUpperGraphicsGlyphs;

// The bytes of a name, header field or ID as a C64 shows them. Nothing maps back: the
// display is for reading only.
TString DisplayText(std::string_view bytes);

}  // namespace tolvan::far3
