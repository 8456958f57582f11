// basic_tokeniser: the tables are written out again here, from the ROM keyword lists and
// the names petcat prints, so that a listing that lists a byte wrongly does not round-trip.
#include "basic_tokeniser.h"

#include <gtest/gtest.h>

#include <sstream>

namespace tolvan::testing {
namespace {

using views::TCharset;
using views::TDialect;

// Turns a printed listing back into program bytes. Tokenise splits the listing into numbered
// lines, frames each with its link, number and closing zero, and hands the text to TokeniseText,
// which appends to the same byte vector. There a brace is read first, then, outside quotes, the
// longest keyword from KeywordsOf, and last a single character looked up in the glyph table. Word
// order in these strings is data: AddWords numbers words by position, so an insertion or removal
// shifts the bytes of the words after it.
const char kBasic2Words[] =
    "END FOR NEXT DATA INPUT# INPUT DIM READ LET GOTO RUN IF RESTORE GOSUB RETURN REM "
    "STOP ON WAIT LOAD SAVE VERIFY DEF POKE PRINT# PRINT CONT LIST CLR CMD SYS OPEN "
    "CLOSE GET NEW TAB( TO FN SPC( THEN NOT STEP + - * / \x5E AND OR > = < SGN INT ABS USR "
    "FRE POS SQR RND LOG EXP COS SIN TAN ATN PEEK LEN STR$ VAL ASC CHR$ LEFT$ RIGHT$ MID$ GO";
// Numbered from 0xCC, right after GO at 0xCB; WHILE ends the list at 0xFD, just below the 0xFE
// prefix.
const char kBasic35Words[] =
    "RGR RCLR RLUM JOY RDOT DEC HEX$ ERR$ INSTR ELSE RESUME TRAP TRON TROFF SOUND VOL AUTO "
    "PUDEF GRAPHIC PAINT CHAR BOX CIRCLE GSHAPE SSHAPE DRAW LOCATE COLOR SCNCLR SCALE HELP "
    "DO LOOP EXIT DIRECTORY DSAVE DLOAD HEADER SCRATCH COLLECT COPY RENAME BACKUP DELETE "
    "RENUMBER KEY MONITOR USING UNTIL WHILE";
const char kCeWords[] = "POT BUMP PEN RSPPOS RSPRITE RSPCOLOR XOR RWINDOW POINTER";
const char kFeWords[] =
    "BANK FILTER PLAY TEMPO MOVSPR SPRITE SPRCOLOR RREG ENVELOPE SLEEP CATALOG DOPEN APPEND "
    "DCLOSE BSAVE BLOAD RECORD CONCAT DVERIFY DCLEAR SPRSAV COLLISION BEGIN BEND WINDOW BOOT "
    "WIDTH SPRDEF QUIT STASH - FETCH - SWAP OFF FAST SLOW";

void AddWords(const char* words, std::vector<std::uint8_t> prefix, unsigned first,
              std::vector<TKeyword>& out) {
  std::istringstream in(words);
  std::string word;
  // The byte goes up in the loop header, so a skipped "-" still uses its number: in the 0xFE table
  // STASH is 0x1F, the gap 0x20 and FETCH 0x21.
  for (unsigned byte = first; in >> word; ++byte) {
    // "-" marks an empty place in a two-byte table (BASIC 2.0's minus is a one-byte list's).
    if (word == "-" && !prefix.empty()) continue;
    std::vector<std::uint8_t> bytes = prefix;
    bytes.push_back(static_cast<std::uint8_t>(byte));
    out.push_back({word, bytes});
  }
}

// The UTF-8 of one character at text[at], and its length.
char16_t NextChar(const std::string& text, std::size_t& at) {
  const auto b = static_cast<unsigned char>(text[at]);
  if (b < 0x80) return static_cast<char16_t>(text[at++]);
  if (b < 0xE0) {
    const auto c = static_cast<char16_t>((b & 0x1F) << 6 | (text[at + 1] & 0x3F));
    at += 2;
    return c;
  }
  // The text must hold whole sequences of one to three bytes. E2 86 91 gives 0x2000 | 0x180 |
  // 0x11, which is U+2191.
  const auto c =
      static_cast<char16_t>((b & 0x0F) << 12 | (text[at + 1] & 0x3F) << 6 | (text[at + 2] & 0x3F));
  at += 3;
  return c;
}

// The byte a character comes from: the first of 0x20-0x5F, 0xA0-0xDF and 0xFF (what the
// keyboard types), then of the rest.
std::uint8_t ByteOfGlyph(char16_t c, TCharset charset) {
  const std::array<char16_t, 256>& glyphs = views::GlyphsOf(charset);
  for (int pass = 0; pass < 2; ++pass) {
    for (unsigned b = 0x20; b < 0x100; ++b) {
      const bool preferred = b < 0x60 || (b >= 0xA0 && b < 0xE0) || b == 0xFF;
      // Pass 0 tries the preferred bytes and pass 1 the others, so where 0x61 and 0xC1 show the
      // same glyph, 0xC1 is returned although 0x61 is lower.
      if (preferred == (pass == 0) && glyphs[b] == c) return static_cast<std::uint8_t>(b);
    }
  }
  ADD_FAILURE() << "no byte shows as U+" << std::hex << static_cast<unsigned>(c);
  return 0;
}

// Keywords are compared as the listing shows them, so their PETSCII goes through the same
// character set first; in the lower case set PRINT has to match "print".
std::string Rendered(const std::string& petscii, TCharset charset) {
  std::string out;
  views::AppendGlyphs(petscii, charset, out);
  return out;
}

// Returns void because the ASSERT macros need it. A failed one leaves only this call: Tokenise
// still closes the line and goes on to the next.
void TokeniseText(const std::string& text, const std::vector<TKeyword>& keywords, TCharset charset,
                  std::vector<std::uint8_t>& out) {
  std::vector<std::pair<std::string, const TKeyword*>> rendered;
  for (const TKeyword& k : keywords) rendered.emplace_back(Rendered(k.text, charset), &k);
  // Starts afresh on each call, so a quote left open ends with its line.
  bool quoted = false;
  std::size_t at = 0;
  while (at < text.size()) {
    // Braces are read inside and outside quotes alike, and their bytes never touch the quote
    // state: {$22} adds a quote byte without switching it.
    if (text[at] == '{') {
      const std::size_t close = text.find('}', at);
      ASSERT_NE(close, std::string::npos) << text;
      const std::string name = text.substr(at + 1, close - at - 1);
      at = close + 1;
      if (name.size() == 3 && name[0] == '$') {
        out.push_back(static_cast<std::uint8_t>(std::stoi(name.substr(1), nullptr, 16)));
      } else if (name.rfind("CTRL-", 0) == 0 && name.size() == 6) {
        // {CTRL-J} gives 'J' - 'A' + 1 = 0x0A.
        out.push_back(static_cast<std::uint8_t>(name[5] - 'A' + 1));
      } else {
        bool found = false;
        for (const TControlName& c : ControlNames()) {
          if (c.name == name) {
            out.push_back(c.byte);
            found = true;
          }
        }
        ASSERT_TRUE(found) << "{" << name << "}";
      }
      continue;
    }
    if (!quoted) {
      const TKeyword* best = nullptr;
      std::size_t best_size = 0;
      for (const auto& [shown, keyword] : rendered) {
        // Length decides, not table order: at "GOTO" the four letters beat GO. Sizes are UTF-8
        // bytes, the same unit as the position in the text.
        if (shown.size() > best_size && text.compare(at, shown.size(), shown) == 0) {
          best = keyword;
          best_size = shown.size();
        }
      }
      if (best != nullptr) {
        out.insert(out.end(), best->bytes.begin(), best->bytes.end());
        at += best_size;
        continue;
      }
    }
    const std::uint8_t byte = ByteOfGlyph(NextChar(text, at), charset);
    if (byte == 0x22) quoted = !quoted;
    out.push_back(byte);
  }
}

}  // namespace

// Each dialect builds on the one before. RLUM is removed only after the bytes are given out, so
// JOY keeps 0xCF while 0xCE is left free as a prefix.
std::vector<TKeyword> KeywordsOf(TDialect dialect) {
  std::vector<TKeyword> keywords;
  AddWords(kBasic2Words, {}, 0x80, keywords);
  if (dialect == TDialect::kBasic2) return keywords;
  AddWords(kBasic35Words, {}, 0xCC, keywords);
  if (dialect == TDialect::kBasic35) return keywords;
  // 7.0: RLUM's place is the prefix of the functions.
  std::erase_if(keywords, [](const TKeyword& k) { return k.text == "RLUM"; });
  AddWords(kCeWords, {0xCE}, 0x02, keywords);
  AddWords(kFeWords, {0xFE}, 0x02, keywords);
  return keywords;
}

// Names must stay unique, as the search in TokeniseText does not stop at a match and would add a
// byte for each.
const std::vector<TControlName>& ControlNames() {
  static const std::vector<TControlName> names = {
      {"stop", 0x03}, {"wht", 0x05},  {"dish", 0x08}, {"ensh", 0x09}, {"return", 0x0D},
      {"swlc", 0x0E}, {"down", 0x11}, {"rvon", 0x12}, {"home", 0x13}, {"del", 0x14},
      {"esc", 0x1B},  {"red", 0x1C},  {"rght", 0x1D}, {"grn", 0x1E},  {"blu", 0x1F},
      {"orng", 0x81}, {"f1", 0x85},   {"f3", 0x86},   {"f5", 0x87},   {"f7", 0x88},
      {"f2", 0x89},   {"f4", 0x8A},   {"f6", 0x8B},   {"f8", 0x8C},   {"sret", 0x8D},
      {"swuc", 0x8E}, {"blk", 0x90},  {"up", 0x91},   {"rvof", 0x92}, {"clr", 0x93},
      {"inst", 0x94}, {"brn", 0x95},  {"lred", 0x96}, {"gry1", 0x97}, {"gry2", 0x98},
      {"lgrn", 0x99}, {"lblu", 0x9A}, {"gry3", 0x9B}, {"pur", 0x9C},  {"left", 0x9D},
      {"yel", 0x9E},  {"cyn", 0x9F},  {"flon", 0x82}, {"flof", 0x84},
  };
  return names;
}

std::vector<std::uint8_t> Tokenise(const std::string& listing, TDialect dialect,
                                   std::uint16_t load_address, TCharset charset) {
  const std::vector<TKeyword> keywords = KeywordsOf(dialect);
  std::vector<std::uint8_t> file = {static_cast<std::uint8_t>(load_address & 0xFF),
                                    static_cast<std::uint8_t>(load_address >> 8)};
  std::istringstream lines(listing);
  std::string line;
  while (std::getline(lines, line)) {
    // EXPECT, not ASSERT, since this function returns a value; the loop carries on after a line
    // without a space.
    const std::size_t space = line.find(' ');
    EXPECT_NE(space, std::string::npos) << line;
    const auto number = static_cast<std::uint16_t>(std::stoul(line.substr(0, space)));
    // The link is known only once the text is in, so its place is kept here and filled below.
    const std::size_t start = file.size();
    file.insert(file.end(), {0, 0, static_cast<std::uint8_t>(number & 0xFF),
                             static_cast<std::uint8_t>(number >> 8)});
    TokeniseText(line.substr(space + 1), keywords, charset, file);
    file.push_back(0);
    // The two load address bytes are in the file but not in memory, hence the - 2. With "10 END"
    // at 0x0801 the file has 8 bytes after this line, and the link is 0x0807.
    const auto next = static_cast<std::uint16_t>(load_address + file.size() - 2);
    file[start] = static_cast<std::uint8_t>(next & 0xFF);
    file[start + 1] = static_cast<std::uint8_t>(next >> 8);
  }
  // A zero link ends the program; an empty listing gives just the load address and these two
  // bytes.
  file.insert(file.end(), {0, 0});
  return file;
}

}  // namespace tolvan::testing
