// name_escape: \xHH or \uHHHH for what a terminal cannot show, and for the backslash.
#include "name_escape.h"

#include "wide_text.h"

namespace tolvan::host {

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The value of the count hex digits at text[at], or -1.
long HexAt(const std::string& text, std::size_t at, std::size_t count) {
  // The bound is checked before any digit is read, so an escape cut short by the end of the text
  // gives -1 like a bad digit does.
  if (at + count > text.size()) return -1;
  long value = 0;
  for (std::size_t i = at; i < at + count; ++i) {
    const int digit = HexValue(text[i]);
    if (digit < 0) return -1;
    value = value * 16 + digit;
  }
  return value;
}

bool IsSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDFFF; }

// Surrogates are not in this list: whether one needs an escape depends on its neighbour, which
// only EscapeUnicodeName sees.
bool NeedsUnicodeEscape(char16_t c) {
  return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == u'\\' || c == 0x2028 || c == 0x2029 ||
         c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) ||
         (c >= 0x2066 && c <= 0x2069) || c == 0xFEFF;
}

void AppendUnicodeEscape(std::string& text, char16_t c) {
  text += "\\u";
  // Highest four bits first, so the digits read in order: 0x200E gives 2, 0, 0, E.
  for (int shift = 12; shift >= 0; shift -= 4) text.push_back(kHexDigits[(c >> shift) & 0xF]);
}

}  // namespace

std::string EscapeName(const std::string& name) {
  std::string text;
  text.reserve(name.size());
  for (char c : name) {
    // Where char is signed, a byte such as 0xE9 is negative; unsigned, it passes the range test
    // correctly and its halves index kHexDigits as 14 and 9.
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte <= 0x7E && c != '\\') {
      text.push_back(c);
    } else {
      text += "\\x";
      text.push_back(kHexDigits[byte >> 4]);
      text.push_back(kHexDigits[byte & 0x0F]);
    }
  }
  return text;
}

std::optional<std::string> UnescapeName(const std::string& text) {
  std::string name;
  name.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      name.push_back(text[i]);
      continue;
    }
    // Three characters must follow the backslash: "\x4" has size 3, so at i = 0 it is refused
    // before text[i + 3] is read.
    if (i + 3 >= text.size() || text[i + 1] != 'x') return std::nullopt;
    const int high = HexValue(text[i + 2]);
    const int low = HexValue(text[i + 3]);
    if (high < 0 || low < 0) return std::nullopt;
    name.push_back(static_cast<char>(high * 16 + low));
    i += 3;
  }
  return name;
}

std::string EscapeUnicodeName(const std::string& name) {
  const std::optional<std::u16string> wide = WideFromText(name);
  // Not from TextFromWide: no character to show, only bytes.
  if (!wide) return EscapeName(name);
  std::string text;
  text.reserve(name.size());
  for (std::size_t i = 0; i < wide->size(); ++i) {
    const char16_t c = (*wide)[i];
    const bool paired = c >= 0xD800 && c <= 0xDBFF && i + 1 < wide->size() &&
                        (*wide)[i + 1] >= 0xDC00 && (*wide)[i + 1] <= 0xDFFF;
    if (paired) {
      // Both halves are converted in one call, since neither is a character alone; the extra step
      // of i keeps the low half from being escaped as a stray.
      text += TextFromWide(wide->substr(i, 2));
      ++i;
    } else if (IsSurrogate(c) || NeedsUnicodeEscape(c)) {
      AppendUnicodeEscape(text, c);
    } else {
      text += TextFromWide(std::u16string(1, c));
    }
  }
  return text;
}

std::optional<std::string> UnescapeUnicodeName(const std::string& text) {
  std::u16string wide;
  std::size_t plain = 0;  // where the text since the last escape begins
  // Converts the run from plain up to end in one piece, because a character may span several
  // bytes. Cutting at a backslash never splits one: in UTF-8 that byte occurs only as itself.
  auto take_plain = [&](std::size_t end) {
    std::optional<std::u16string> part =
        WideFromText(std::string_view(text).substr(plain, end - plain));
    if (part) wide += *part;
    return part.has_value();
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') continue;
    if (!take_plain(i)) return std::nullopt;
    const long unit = i + 1 < text.size() && text[i + 1] == 'u' ? HexAt(text, i + 2, 4) : -1;
    if (unit < 0) return std::nullopt;
    wide.push_back(static_cast<char16_t>(unit));
    i += 5;
    plain = i + 1;
  }
  if (!take_plain(text.size())) return std::nullopt;
  return TextFromWide(wide);
}

const TNameForm kByteNames = {EscapeName, UnescapeName, "a backslash begins \\xHH"};
const TNameForm kUnicodeNames = {EscapeUnicodeName, UnescapeUnicodeName,
                                 "a backslash begins \\uHHHH, and a name is UTF-8 text"};

}  // namespace tolvan::host
