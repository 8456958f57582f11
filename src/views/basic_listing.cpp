// basic_listing: the detokeniser. LIST's rules: a quote flips quote mode; outside it a byte
// of 0x80 or more is a keyword (0xFF π excepted), inside it a character.
#include "basic_listing.h"

#include <algorithm>
#include <charconv>

#include "basic_tokens.h"
#include "control_names.h"

namespace tolvan::views {
namespace {

// Turns the bytes of a program file into the text of its listing. ListBasic takes the dialect from
// the load address and walks the lines, handing the bytes between a line's number and its closing
// 0 to AppendLineText, which makes keywords, glyphs or names in braces of them. Text is only ever
// appended, so what was listed before a damaged spot is kept, and listing.end tells why the walk
// stopped.
constexpr std::uint8_t kQuote = 0x22;
constexpr std::uint8_t kPi = 0xFF;

void AppendNumber(std::uint16_t n, std::string& out) {
  // Five digits hold the largest value, 65535; to_chars adds no closing 0.
  char digits[5];
  char* end = std::to_chars(digits, digits + sizeof digits, n).ptr;
  out.append(digits, end);
}

// Low byte first: 01 08 gives 0x0801. The caller must have checked that at + 1 lies inside bytes.
std::uint16_t Word(std::span<const std::uint8_t> bytes, std::size_t at) {
  return static_cast<std::uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

}  // namespace

void AppendLineText(std::span<const std::uint8_t> text, TDialect dialect, TCharset charset,
                    std::string& out) {
  const std::array<char16_t, 256>& glyphs = GlyphsOf(charset);
  bool quoted = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const std::uint8_t byte = text[i];
    if (byte == kQuote) quoted = !quoted;
    if (IsControlCode(byte) && (quoted || byte < 0x80)) {
      AppendControlName(byte, dialect, out);
    } else if (quoted || byte < 0x80 || byte == kPi) {
      AppendUtf8(glyphs[byte], out);
    } else if (IsKeywordPrefix(dialect, byte) && i + 1 < text.size() &&
               !PrefixedKeywordOf(byte, text[i + 1]).empty()) {
      // The ++i uses up the second byte as well: 0xFE 0x02 lists as BANK. A prefix that makes no
      // keyword ends as {$fe} or {$ce}, and the byte after it is then read on its own.
      AppendGlyphs(PrefixedKeywordOf(byte, text[++i]), charset, out);
    } else if (const std::string_view keyword = KeywordOf(dialect, byte); !keyword.empty()) {
      AppendGlyphs(keyword, charset, out);
    } else if (dialect == TDialect::kBasic35 && byte == 0xFE) {
      // 3.5's escape byte: with no extension to claim what follows, LIST prints it as a
      // character.
      AppendUtf8(glyphs[byte], out);
    } else {
      AppendControlName(byte, dialect, out);
    }
  }
}

std::optional<TBasicListing> ListBasic(std::span<const std::uint8_t> file, TCharset charset) {
  if (file.size() < 2) return std::nullopt;
  TBasicListing listing;
  listing.load_address = Word(file, 0);
  const std::optional<TDialect> dialect = DialectOfLoadAddress(listing.load_address);
  if (!dialect) return std::nullopt;
  listing.dialect = *dialect;
  // The program's bytes, as far as memory reaches from the load address.
  const std::span<const std::uint8_t> program =
      file.subspan(2, std::min<std::size_t>(file.size() - 2, 0x10000u - listing.load_address));
  std::size_t at = 0;
  while (true) {
    if (at + 2 > program.size()) {
      listing.end = TListingEnd::kCutBeforeEnd;
      break;
    }
    const std::uint16_t link = Word(program, at);
    if ((link >> 8) == 0) {
      listing.end = TListingEnd::kEndMark;
      break;
    }
    if (at + 4 > program.size()) {
      listing.end = TListingEnd::kCutInLine;
      break;
    }
    const std::size_t text_at = at + 4;
    const auto zero = std::find(program.begin() + static_cast<std::ptrdiff_t>(text_at),
                                program.end(), std::uint8_t{0});
    const auto text_end = static_cast<std::size_t>(zero - program.begin());
    AppendNumber(Word(program, at + 2), listing.text);
    listing.text.push_back(' ');
    AppendLineText(program.subspan(text_at, text_end - text_at), listing.dialect, charset,
                   listing.text);
    listing.text.push_back('\n');
    // Tested after the append, so a line cut short is still listed as far as it goes.
    if (zero == program.end()) {
      listing.end = TListingEnd::kCutInLine;
      break;
    }
    const std::uint32_t line_address = listing.load_address + static_cast<std::uint32_t>(at);
    if (link <= line_address) {
      listing.end = TListingEnd::kLinkBack;
      listing.link = link;
      break;
    }
    // The link is above the load address here, so the subtraction cannot wrap. Two bytes must fit
    // at its target: with 20 program bytes loaded at 0x0801, 0x0813 passes (18 + 2) and 0x0814
    // does not.
    if (link - listing.load_address + 2u > program.size()) {
      listing.end = TListingEnd::kLinkPastEnd;
      listing.link = link;
      break;
    }
    // At least 5 bytes past the old at, so the loop must end.
    at = text_end + 1;
  }
  return listing;
}

}  // namespace tolvan::views
