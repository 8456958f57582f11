// petscii_text: a file of PETSCII text (a SEQ or USR file, or any file the user asks for)
// as the lines a C64 prints it in.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "charset.h"

namespace tolvan::views {

// The text as UTF-8: each CR (0x0D) ends a line ('\n'), every other control code shows by
// its name in braces (control_names: {clr}, {rvon}, {CTRL-J} ...), every other byte as the
// character set shows it. One pass, at most 8 bytes out for each byte in.
std::string PetsciiText(std::span<const std::uint8_t> bytes, TCharset charset);

}  // namespace tolvan::views
