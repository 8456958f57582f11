// The detokeniser: hand-made program bytes and the text each must list as, the bounds of a
// hostile program, and the round trip of hand-written listings through our own tokeniser.
#include "basic_listing.h"

#include <gtest/gtest.h>

#include "basic_tokeniser.h"
#include "basic_tokens.h"

namespace tolvan::views {
namespace {

using testing::Tokenise;
using TBytes = std::vector<std::uint8_t>;

// A program file of one line per text, linked as BASIC links it, with the end mark.
TBytes Program(std::uint16_t load, const std::vector<TBytes>& lines, std::uint16_t first = 10) {
  TBytes file = {static_cast<std::uint8_t>(load), static_cast<std::uint8_t>(load >> 8)};
  std::uint16_t number = first;
  for (const TBytes& text : lines) {
    const auto next = static_cast<std::uint16_t>(load + file.size() - 2 + 4 + text.size() + 1);
    file.insert(file.end(),
                {static_cast<std::uint8_t>(next), static_cast<std::uint8_t>(next >> 8),
                 static_cast<std::uint8_t>(number), static_cast<std::uint8_t>(number >> 8)});
    file.insert(file.end(), text.begin(), text.end());
    file.push_back(0);
    number = static_cast<std::uint16_t>(number + 10);
  }
  file.insert(file.end(), {0, 0});
  return file;
}

std::string List(const TBytes& file, TCharset charset = TCharset::kUpperGraphics) {
  const std::optional<TBasicListing> listing = ListBasic(file, charset);
  return listing ? listing->text : "(none)";
}

TEST(BasicListingTest, HandMadeLinesListAsLIST) {
  struct TCase {
    const char* what;
    std::uint16_t load;
    TBytes text;
    const char* expected;
    TCharset charset = TCharset::kUpperGraphics;
  };
  const std::vector<TCase> cases = {
      {"keyword and string", 0x0801, {0x99, 0x20, 0x22, 'H', 'I', 0x22}, "10 PRINT \"HI\"\n"},
      {"lower case set",
       0x0801,
       {0x99, 0x22, 'H', 0xC9, 0x22},
       "10 print\"hI\"\n",
       TCharset::kLowerUpper},
      {"control codes in quotes",
       0x0801,
       {0x99, 0x22, 0x93, 0x13, 0x12, 0x05, 0x11, 0x22},
       "10 PRINT\"{clr}{home}{rvon}{wht}{down}\"\n"},
      {"unnamed codes",
       0x0801,
       {0x22, 0x01, 0x00 + 0x1A, 0x83, 0x22},
       "10 \"{CTRL-A}{CTRL-Z}{$83}\"\n"},
      {"keywords inside quotes are characters",
       0x0801,
       {0x22, 0xA6, 0xC1, 0xFF, 0x22},
       "10 \"\u2592\u2660\u03C0\"\n"},
      {"after REM, shifted letters list as keywords",
       0x0801,
       {0x8F, 0x20, 0xC1, 0xC2, 0xC9},
       "10 REM ATNPEEKRIGHT$\n"},
      {"pi outside quotes", 0x0801, {0x99, 0xFF}, "10 PRINT\u03C0\n"},
      {"up arrow and pound", 0x0801, {'A', 0xAE, '2', 0x5C}, "10 A\u21912\u00A3\n"},
      {"2.0 has no 0xCC and up", 0x0801, {0xCC, 0xFE}, "10 {$cc}{$fe}\n"},
      {"PET programs are 2.0", 0x0401, {0xCB, 0xA4, 0xCC}, "10 GOTO{$cc}\n"},
      {"3.5 keywords", 0x1001, {0xCE, 0xD5, 0xFD}, "10 RLUMELSEWHILE\n"},
      {"3.5 escape byte prints as a character", 0x1001, {0xFE, 'A'}, "10 \u2598A\n"},
      {"3.5 flash codes", 0x1001, {0x22, 0x82, 0x84, 0x22}, "10 \"{flon}{flof}\"\n"},
      {"7.0 two-byte keywords", 0x1C01, {0xCE, 0x02, 0xFE, 0x02, 0xFE, 0x26}, "10 POTBANKSLOW\n"},
      {"7.0 after GRAPHIC", 0x4001, {0xCE, 0x0A, 0xFE, 0x21}, "10 POINTERFETCH\n"},
      {"7.0 unknown second bytes",
       0x1C01,
       {0xCE, 0x0B, 0xFE, 0x22, 0xFE},
       "10 {$ce}{CTRL-K}{$fe}\"\u2598\n"},
      {"7.0 one-byte keywords beside the prefixes", 0x1C01, {0xCD, 0xCF}, "10 RCLRJOY\n"},
      {"open quote ends with its line", 0x0801, {0x99, 0x22, 0xA2}, "10 PRINT\"\u2584\n"},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(List(Program(c.load, {c.text}), c.charset), c.expected) << c.what;
  }
  // Quote mode starts off on every line.
  EXPECT_EQ(List(Program(0x0801, {{0x22}, {0x99}})), "10 \"\n20 PRINT\n");
}

TEST(BasicListingTest, OtherLoadAddressesAreNoProgram) {
  for (int load : {0x0800, 0x0C01, 0x1201, 0xC000, 0x0000}) {
    EXPECT_FALSE(
        ListBasic(Program(static_cast<std::uint16_t>(load), {{0x99}}), TCharset::kUpperGraphics))
        << load;
  }
  EXPECT_FALSE(ListBasic(TBytes{0x01}, TCharset::kUpperGraphics));
  const std::optional<TBasicListing> listing =
      ListBasic(Program(0x1C01, {}), TCharset::kUpperGraphics);
  ASSERT_TRUE(listing);
  EXPECT_EQ(listing->dialect, TDialect::kBasic7);
  EXPECT_EQ(listing->text, "");
  EXPECT_EQ(listing->end, TListingEnd::kEndMark);
}

TEST(BasicListingTest, BrokenLinksAndLinesEndTheListing) {
  const TBytes good = Program(0x0801, {{0x99}, {0x80}});  // 10 PRINT, 20 END
  struct TCase {
    const char* what;
    TBytes file;
    TListingEnd end;
    const char* text;
    std::uint16_t link = 0;
  };
  TBytes back = good;
  back[2] = 0x01, back[3] = 0x08;  // line 10's link to itself
  TBytes back_later = good;
  back_later[2 + 6] = 0x01, back_later[2 + 7] = 0x08;  // line 20's to line 10
  TBytes past = good;
  past[2] = 0x00, past[3] = 0x09;  // past the file's 14 bytes
  TBytes cut_line = good;
  cut_line.resize(2 + 6 + 4 + 1);  // into line 20's text
  TBytes cut_end = good;
  cut_end.resize(cut_end.size() - 2);  // no end mark
  TBytes low_end = good;
  low_end[2 + 6 + 6] = 0x37;  // xx 00 ends it, as the C64's LIST stops
  const std::vector<TCase> cases = {
      {"link to its own line", back, TListingEnd::kLinkBack, "10 PRINT\n", 0x0801},
      {"link to an earlier line", back_later, TListingEnd::kLinkBack, "10 PRINT\n20 END\n", 0x0801},
      {"link past the end", past, TListingEnd::kLinkPastEnd, "10 PRINT\n", 0x0900},
      {"cut inside a line", cut_line, TListingEnd::kCutInLine, "10 PRINT\n20 END\n"},
      {"cut before the end mark", cut_end, TListingEnd::kLinkPastEnd, "10 PRINT\n20 END\n", 0x080D},
      {"a low byte beside a high 0", low_end, TListingEnd::kEndMark, "10 PRINT\n20 END\n"},
      {"no line at all", TBytes{0x01, 0x08}, TListingEnd::kCutBeforeEnd, ""},
      {"half a link", TBytes{0x01, 0x08, 0x07}, TListingEnd::kCutBeforeEnd, ""},
      {"a link and no number", TBytes{0x01, 0x08, 0x07, 0x08, 0x0A}, TListingEnd::kCutInLine, ""},
  };
  for (const TCase& c : cases) {
    const std::optional<TBasicListing> listing = ListBasic(c.file, TCharset::kUpperGraphics);
    ASSERT_TRUE(listing) << c.what;
    EXPECT_EQ(listing->end, c.end) << c.what;
    EXPECT_EQ(listing->text, c.text) << c.what;
    if (c.link != 0) {
      EXPECT_EQ(listing->link, c.link) << c.what;
    }
  }
}

TEST(BasicListingTest, HostileProgramsAreBoundedByMemory) {
  // A line of 64 KB without a 0 byte: one line, cut at the end of memory, no loop.
  TBytes file = {0x01, 0x08, 0x01, 0x09, 0x0A, 0x00};
  file.resize(2 + 70000, 0x99);
  const std::optional<TBasicListing> listing = ListBasic(file, TCharset::kUpperGraphics);
  ASSERT_TRUE(listing);
  EXPECT_EQ(listing->end, TListingEnd::kCutInLine);
  EXPECT_EQ(listing->text.size(), 3 + (0x10000 - 0x0801 - 4) * 5 + 1);  // "PRINT" each
  // Lines of nothing but their link and number, each linking to the next: the address
  // space full of them, up to the link that wraps round to 0x00xx, an end mark.
  TBytes many = {0x01, 0x1C};
  while (many.size() < 0x10000) {
    const auto next = static_cast<std::uint16_t>(0x1C01 + many.size() - 2 + 5);
    many.insert(many.end(),
                {static_cast<std::uint8_t>(next), static_cast<std::uint8_t>(next >> 8), 1, 0, 0});
  }
  const std::optional<TBasicListing> lines = ListBasic(many, TCharset::kUpperGraphics);
  ASSERT_TRUE(lines);
  EXPECT_EQ(lines->text.size(), (0x10000 - 0x1C01) / 5 * 3);
}

// Listings written by hand for each dialect go back into bytes through our own tokeniser
// and list again as written: every keyword, every control code, the longest lines, REM
// with shifted characters, quotes left open.
TEST(BasicListingTest, HandWrittenListingsRoundTrip) {
  struct TCase {
    TDialect dialect;
    std::uint16_t load;
    TCharset charset;
  };
  for (const TCase& c : {TCase{TDialect::kBasic2, 0x0801, TCharset::kUpperGraphics},
                         TCase{TDialect::kBasic2, 0x0401, TCharset::kLowerUpper},
                         TCase{TDialect::kBasic35, 0x1001, TCharset::kUpperGraphics},
                         TCase{TDialect::kBasic7, 0x1C01, TCharset::kLowerUpper},
                         TCase{TDialect::kBasic7, 0x4001, TCharset::kUpperGraphics}}) {
    auto shown = [&](const std::string& petscii) {
      std::string out;
      AppendGlyphs(petscii, c.charset, out);
      return out;
    };
    std::string listing;
    std::uint32_t number = 0;
    auto line = [&](const std::string& text) {
      listing += std::to_string(number) + " " + text + "\n";
      number += 1000;
    };
    // Every keyword, ':' between: one line per eight.
    std::string words;
    int in_line = 0;
    for (const testing::TKeyword& k : testing::KeywordsOf(c.dialect)) {
      words += shown(k.text) + ":";
      if (++in_line == 8) {
        line(words);
        words.clear();
        in_line = 0;
      }
    }
    if (!words.empty()) line(words);
    // Every control code inside quotes, by the names of the tokeniser's own table.
    std::string codes = shown("PRINT") + "\"";
    for (unsigned b = 1; b < 0xA0; ++b) {
      if (b == 0x20) b = 0x80;
      std::string name;
      for (const testing::TControlName& n : testing::ControlNames()) {
        const bool flash = n.name == "flon" || n.name == "flof";
        if (n.byte == b && (!flash || c.dialect == TDialect::kBasic35)) name = n.name;
      }
      if (name.empty() && b <= 0x1A)
        name = "CTRL-" + std::string(1, static_cast<char>('A' + b - 1));
      if (name.empty())
        name = "$" + std::string(1, "0123456789abcdef"[b >> 4]) + "0123456789abcdef"[b & 15];
      codes += "{" + name + "}";
    }
    line(codes + "\"");
    // Graphics and shifted letters inside quotes, the quote left open at the line's end.
    line(shown("PRINT\"\xA1\xA2\xA3\xA4\xB0\xC1\xC2\xDB A1"));
    // REM with shifted letters, which list as keywords; lines of 255 bytes.
    line(shown("REM ") + shown("PEEKLENSTR$VALASCCHR$"));
    line(shown("A=1") + std::string(250, '1'));
    line(shown("PRINT\"") + std::string(252, '-') + "\"");
    number = 63999;
    line(shown("END"));

    const TBytes file = Tokenise(listing, c.dialect, c.load, c.charset);
    const std::optional<TBasicListing> back = ListBasic(file, c.charset);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->dialect, c.dialect);
    EXPECT_EQ(back->end, TListingEnd::kEndMark);
    EXPECT_EQ(back->text, listing) << static_cast<int>(c.dialect);
    EXPECT_EQ(Tokenise(back->text, c.dialect, c.load, c.charset), file);
  }
}

}  // namespace
}  // namespace tolvan::views
