// wide_text: both directions by the encoding rules alone.
#include "wide_text.h"

namespace tolvan::host {

namespace {

bool IsHighSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char32_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// A lone surrogate is not refused here: 0xD800 takes the three-byte branch and comes out as ED A0
// 80.
void AppendUtf8(std::string& out, char32_t c) {
  auto byte = [&out](char32_t b) { out.push_back(static_cast<char>(b)); };
  if (c < 0x80) {
    byte(c);
  } else if (c < 0x800) {
    byte(0xC0 | (c >> 6));
    byte(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    byte(0xE0 | (c >> 12));
    byte(0x80 | ((c >> 6) & 0x3F));
    byte(0x80 | (c & 0x3F));
  } else {
    byte(0xF0 | (c >> 18));
    byte(0x80 | ((c >> 12) & 0x3F));
    byte(0x80 | ((c >> 6) & 0x3F));
    byte(0x80 | (c & 0x3F));
  }
}

}  // namespace

std::string TextFromWide(std::u16string_view wide) {
  std::string text;
  text.reserve(wide.size());
  for (std::size_t i = 0; i < wide.size(); ++i) {
    char32_t c = wide[i];
    // The bound is tested before the next unit is read, so a high half at the very end stays
    // alone.
    if (IsHighSurrogate(c) && i + 1 < wide.size() && IsLowSurrogate(wide[i + 1])) {
      // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600; the ++i consumes the low half, which
      // would otherwise be written again.
      c = 0x10000 + ((c - 0xD800) << 10) + (static_cast<char32_t>(wide[++i]) - 0xDC00);
    }
    AppendUtf8(text, c);
  }
  return text;
}

std::optional<std::u16string> WideFromText(std::string_view text) {
  std::u16string wide;
  wide.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t extra = 0;
    char32_t c = 0;
    char32_t least = 0;  // the smallest value that needs this many bytes
    if (lead < 0x80) {
      c = lead;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
      extra = 1, c = lead & 0x1Fu, least = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      extra = 2, c = lead & 0x0Fu, least = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      extra = 3, c = lead & 0x07u, least = 0x10000;
    } else {
      // 80 to BF only continue a character, C0 and C1 could only start overlong forms, and F5
      // upward would pass 0x10FFFF.
      return std::nullopt;
    }
    // i is below the size, so the subtraction cannot wrap, and the loop below never reads past the
    // end.
    if (text.size() - i <= extra) return std::nullopt;
    for (std::size_t k = 1; k <= extra; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return std::nullopt;
      c = (c << 6) | (next & 0x3Fu);
    }
    // The lead alone does not settle the range: E0 80 80 decodes to 0, below 0x800, and F4 90 80
    // 80 to 0x110000.
    if (c < least || c > 0x10FFFF) return std::nullopt;
    // Two halves of a pair, each written alone, would read back as one character.
    if (IsLowSurrogate(c) && !wide.empty() && IsHighSurrogate(wide.back())) return std::nullopt;
    if (c < 0x10000) {
      wide.push_back(static_cast<char16_t>(c));
    } else {
      // The subtraction leaves 20 bits, ten for each half: 0x1F600 becomes 0xF600, giving D83D and
      // DE00.
      c -= 0x10000;
      wide.push_back(static_cast<char16_t>(0xD800 | (c >> 10)));
      wide.push_back(static_cast<char16_t>(0xDC00 | (c & 0x3FF)));
    }
    i += extra + 1;
  }
  return wide;
}

}  // namespace tolvan::host
