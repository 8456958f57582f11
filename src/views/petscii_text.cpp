// petscii_text: the bytes in turn.
#include "petscii_text.h"

#include "control_names.h"

namespace tolvan::views {

std::string PetsciiText(std::span<const std::uint8_t> bytes, TCharset charset) {
  const std::array<char16_t, 256>& glyphs = GlyphsOf(charset);
  std::string text;
  // Half as much again covers most text without regrowth; the string still grows when glyphs or
  // names need more.
  text.reserve(bytes.size() + bytes.size() / 2);
  for (const std::uint8_t byte : bytes) {
    // CR is tested first, so it ends a line before IsControlCode could name it.
    if (byte == 0x0D) {
      text.push_back('\n');
    } else if (IsControlCode(byte)) {
      AppendControlName(byte, TDialect::kBasic2, text);
    } else {
      AppendUtf8(glyphs[byte], text);
    }
  }
  return text;
}

}  // namespace tolvan::views
