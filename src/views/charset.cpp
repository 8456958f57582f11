// charset: the glyphs as UTF-8.
#include "charset.h"

namespace tolvan::views {

// Writes characters as UTF-8 in one, two or three bytes by their size: π (0x03C0) becomes CF 80.
// AppendGlyphs looks up each byte's character and passes it here.
void AppendUtf8(char16_t c, std::string& out) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

void AppendGlyphs(std::string_view bytes, TCharset charset, std::string& out) {
  const std::array<char16_t, 256>& glyphs = GlyphsOf(charset);
  // Where char is signed, 0xA0 would be a negative index without the cast.
  for (char c : bytes) AppendUtf8(glyphs[static_cast<unsigned char>(c)], out);
}

}  // namespace tolvan::views
