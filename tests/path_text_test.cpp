// Paths between UTF-16 and the file layer's UTF-8, both ways.
#include "path_text.h"

#include <gtest/gtest.h>

namespace tolvan {
namespace {

struct TCase {
  std::u16string utf16;
  std::string utf8;
};

TEST(PathTextTest, ConvertsBothWays) {
  const TCase cases[] = {
      {u"", ""},
      {u"C:\\Games\\disk.d64", "C:\\Games\\disk.d64"},
      {u"\u00e5\u00e4\u00f6", "\xC3\xA5\xC3\xA4\xC3\xB6"},                // two bytes each
      {u"\u0414\u0438\u0441\u043a", "\xD0\x94\xD0\xB8\xD1\x81\xD0\xBA"},  // Cyrillic
      {u"\u2592\uFFFD", "\xE2\x96\x92\xEF\xBF\xBD"},                      // three bytes each
      {u"\U0001F4BE", "\xF0\x9F\x92\xBE"},                                // a surrogate pair
      {u"a\xD800"
       u"b",
       "a\xED\xA0\x80"
       "b"},                        // lone high surrogate
      {u"\xDC00", "\xED\xB0\x80"},  // lone low surrogate
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(Utf8FromUtf16(c.utf16), c.utf8);
    EXPECT_EQ(Utf16FromUtf8(c.utf8), c.utf16);
  }
}

TEST(PathTextTest, BrokenBytesBecomeReplacements) {
  const std::pair<std::string, std::u16string> cases[] = {
      {"\x80", u"\uFFFD"},              // a continuation byte alone
      {"a\xC3", u"a\uFFFD"},            // cut short at the end
      {"\xC3(", u"\uFFFD("},            // cut short by a plain byte
      {"\xC0\xAF", u"\uFFFD\uFFFD"},    // an overlong form
      {"\xF4\x90\x80\x80", u"\uFFFD"},  // past U+10FFFF
      {"\xE2\x96", u"\uFFFD"},          // two of three bytes
      {"\xFF"
       "x",
       u"\uFFFDx"},
  };
  for (const auto& [bytes, text] : cases) EXPECT_EQ(Utf16FromUtf8(bytes), text);
}

}  // namespace
}  // namespace tolvan
