// The names tolvan-host prints: FAR 1.x names as plain ASCII, FAR 3 names as UTF-8 a
// terminal shows, each told apart and read back to the same name.
#include "name_escape.h"

#include <gtest/gtest.h>

#include <set>

#include "wide_text.h"

namespace tolvan::host {
namespace {

// The letters on both sides show that an escape ends after its two digits and leaves its
// neighbours alone.
TEST(NameEscapeTest, EveryByteRoundTripsAsPrintableText) {
  std::set<std::string> printed;
  for (int b = 0; b < 256; ++b) {
    const std::string name = std::string("A") + static_cast<char>(b) + "Z";
    const std::string text = EscapeName(name);
    for (char c : text) {
      // Bytes from 0x80 up fail this check whether char is signed (negative, below 0x20) or
      // unsigned (above 0x7E).
      EXPECT_TRUE(c >= 0x20 && c <= 0x7E) << "byte " << b << " prints as " << text;
    }
    EXPECT_EQ(UnescapeName(text), name) << "byte " << b;
    printed.insert(text);
  }
  EXPECT_EQ(printed.size(), 256u) << "two names print alike";
}

TEST(NameEscapeTest, Forms) {
  struct Case {
    std::string name;
    std::string text;
  };
  // A backslash prints as its own hex escape and is not doubled, so each backslash in printed text
  // begins an escape and reading back is never ambiguous.
  const Case cases[] = {
      {"HELLO WORLD", "HELLO WORLD"},
      {"A\\B", "A\\x5CB"},
      {"\xCDIXED", "\\xCDIXED"},
      {std::string("\x00\x7F\xFF", 3), "\\x00\\x7F\\xFF"},
      {"", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EscapeName(c.name), c.text);
    EXPECT_EQ(UnescapeName(c.text), c.name);
  }
  EXPECT_EQ(UnescapeName("\\xcdIXED"), "\xCDIXED");  // lower-case hex digits too
}

// A malformed escape gives no name at all instead of being taken literally. The cases cover
// missing digits, a non-hex digit in either place, a wrong letter and a doubled backslash.
TEST(NameEscapeTest, RejectsBackslashesThatBeginNoEscape) {
  for (const char* text : {"\\", "A\\", "\\x", "\\x4", "\\xG0", "\\x0G", "\\y41", "A\\\\B"}) {
    EXPECT_FALSE(UnescapeName(text).has_value()) << text;
  }
}

// Every UTF-16 unit between two letters, lone surrogates included.
TEST(UnicodeNameEscapeTest, EveryUnitRoundTripsAsShowableUtf8) {
  std::set<std::string> printed;
  // The counter is wider than 16 bits because a 16-bit one would wrap from 0xFFFF to 0 and never
  // end the loop.
  for (std::uint32_t unit = 0; unit <= 0xFFFF; ++unit) {
    const std::u16string wide = {u'A', static_cast<char16_t>(unit), u'Z'};
    const std::string name = TextFromWide(wide);
    const std::string text = EscapeUnicodeName(name);
    const std::optional<std::u16string> shown = WideFromText(text);
    ASSERT_TRUE(shown.has_value()) << "unit " << unit << " prints as no UTF-8";
    // Decoding alone does not prove the text showable, since WideFromText also accepts the
    // three-byte form of a lone surrogate. The surrogate range is therefore tested here with the
    // control characters and line separators.
    for (char16_t c : *shown) {
      EXPECT_FALSE(c < 0x20 || (c >= 0x7F && c <= 0x9F) || (c >= 0xD800 && c <= 0xDFFF) ||
                   c == 0x2028 || c == 0x2029 || c == 0x202E || c == 0xFEFF)
          << "unit " << unit << " prints with unit " << static_cast<int>(c);
    }
    EXPECT_EQ(UnescapeUnicodeName(text), name) << "unit " << unit;
    printed.insert(text);
  }
  EXPECT_EQ(printed.size(), 0x10000u) << "two names print alike";
}

TEST(UnicodeNameEscapeTest, Forms) {
  struct Case {
    std::u16string name;
    std::string text;
  };
  // The row starting with U+00A0 holds close neighbours of the escaped ranges, such as U+2027
  // before U+2028 and U+206A after U+2069, and all of them print as themselves. The leading zero
  // is built by count because a literal beginning with zero would convert to an empty string.
  const Case cases[] = {
      {u"HELLO WORLD", "HELLO WORLD"},
      {u"A\\B", "A\\u005CB"},
      {u"\u2572IXED \u2500ASE", "\u2572IXED \u2500ASE"},  // graphics print as themselves
      {u"\u00A3\u03C0\u00A4", "\u00A3\u03C0\u00A4"},
      {u"\U0001F600", "\U0001F600"},  // a pair is one character
      {std::u16string(1, u'\0') + u"\u0001\u001F\u007F\u0085\u009F",
       "\\u0000\\u0001\\u001F\\u007F\\u0085\\u009F"},
      {u"A\u2028B\u2029", "A\\u2028B\\u2029"},
      {u"\u200E\u200F\u202A\u202E\u2066\u2069\uFEFF",
       "\\u200E\\u200F\\u202A\\u202E\\u2066\\u2069\\uFEFF"},
      {u"\xA0\u2027\u202F\u2065\u206A", "\u00A0\u2027\u202F\u2065\u206A"},
      {std::u16string{u'X', 0xD800}, "X\\uD800"},
      {std::u16string{0xDC00, 0xD800}, "\\uDC00\\uD800"},  // the wrong order pairs nothing
      {u"", ""},
  };
  for (const Case& c : cases) {
    const std::string name = TextFromWide(c.name);
    EXPECT_EQ(EscapeUnicodeName(name), c.text);
    EXPECT_EQ(UnescapeUnicodeName(c.text), name) << c.text;
  }
}

TEST(UnicodeNameEscapeTest, ReadsWhatAUserTypes) {
  // Lower-case hex digits, characters typed as themselves where an escape was printed,
  // and the two halves of a pair escaped apart.
  EXPECT_EQ(UnescapeUnicodeName("a\\u005cb"), "a\\b");
  EXPECT_EQ(UnescapeUnicodeName("\\u2572IXED"), "\u2572IXED");
  EXPECT_EQ(UnescapeUnicodeName("\\uD83D\\uDE00"), "\U0001F600");
  // The units are D83D, D83D, DE00. The first must stay alone and the second pair with DE00, so
  // the escaped half may not take part of the character typed after it.
  EXPECT_EQ(UnescapeUnicodeName("\\ud83d\U0001F600"),
            TextFromWide(std::u16string{0xD83D}) + "\U0001F600");
}

// The byte cases are a byte that begins no sequence, a cut sequence, an overlong zero and a value
// above U+10FFFF. The last is U+1F600 written as two three-byte surrogates, which would be a
// second spelling of a character that has its own four-byte form.
TEST(UnicodeNameEscapeTest, RejectsBadEscapesAndTextThatIsNoUtf8) {
  for (const char* text :
       {"\\", "A\\", "\\u", "\\u12", "\\u123", "\\u12G4", "\\x41", "\\U0041", "A\\\\B", "\xFF",
        "A\xC3", "\xC0\x80", "\xF4\x90\x80\x80", "\xED\xA0\xBD\xED\xB8\x80"}) {
    EXPECT_FALSE(UnescapeUnicodeName(text).has_value()) << text;
  }
}

TEST(WideTextTest, EveryUnitSurvivesBothWays) {
  for (std::uint32_t unit = 0; unit <= 0xFFFF; ++unit) {
    // The full stop keeps a surrogate unit unpaired, so each one is converted on its own.
    const std::u16string wide = {static_cast<char16_t>(unit), u'.'};
    EXPECT_EQ(WideFromText(TextFromWide(wide)), wide) << "unit " << unit;
  }
  // These are the last and the first characters that need a surrogate pair; each becomes four
  // bytes, not two three-byte forms.
  const std::u16string pair = u"\U0010FFFF\U00010000";
  EXPECT_EQ(TextFromWide(pair), "\xF4\x8F\xBF\xBF\xF0\x90\x80\x80");
  EXPECT_EQ(WideFromText(TextFromWide(pair)), pair);
  // A lone surrogate keeps its three-byte form.
  EXPECT_EQ(TextFromWide(std::u16string{0xDFFF}), "\xED\xBF\xBF");
}

}  // namespace
}  // namespace tolvan::host
