// The names tolvan-host prints: plain ASCII, told apart, and read back to the same bytes.
#include "name_escape.h"

#include <gtest/gtest.h>

#include <set>

namespace tolvan::host {
namespace {

TEST(NameEscapeTest, EveryByteRoundTripsAsPrintableText) {
  std::set<std::string> printed;
  for (int b = 0; b < 256; ++b) {
    const std::string name = std::string("A") + static_cast<char>(b) + "Z";
    const std::string text = EscapeName(name);
    for (char c : text) {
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

TEST(NameEscapeTest, RejectsBackslashesThatBeginNoEscape) {
  for (const char* text : {"\\", "A\\", "\\x", "\\x4", "\\xG0", "\\x0G", "\\y41", "A\\\\B"}) {
    EXPECT_FALSE(UnescapeName(text).has_value()) << text;
  }
}

}  // namespace
}  // namespace tolvan::host
