// control_names: the names a listing gives PETSCII control codes, in braces, as VICE's
// petcat prints them: {clr}, {home}, {rvon}, {wht}, {down} ...
#pragma once

#include <cstdint>
#include <string>

#include "basic_dialect.h"

namespace tolvan::views {

// Whether the C64 takes byte as a control code rather than a character: 0x00-0x1F and
// 0x80-0x9F.
constexpr bool IsControlCode(std::uint8_t byte) {
  return byte < 0x20 || (byte >= 0x80 && byte < 0xA0);
}

// Appends byte's name in braces: its petcat name where it has one ({return} for 0x0D, which
// a listing keeps inside its line), {CTRL-A} .. {CTRL-Z} for the other codes 0x01-0x1A,
// {$xx} in lower-case hex for any other byte. BASIC 3.5 adds the flash codes {flon} 0x82
// and {flof} 0x84 of the C16 and Plus/4.
void AppendControlName(std::uint8_t byte, TDialect dialect, std::string& out);

}  // namespace tolvan::views
