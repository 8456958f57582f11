// basic_listing: a BASIC program file as LIST shows it, line by line, made by our own
// detokeniser for the dialect that the load address picks.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "basic_dialect.h"
#include "charset.h"

namespace tolvan::views {

// How a listing ends.
enum class TListingEnd : std::uint8_t {
  kEndMark,       // at the program's end: a link whose high byte is 0
  kLinkBack,      // a line's link points to that line or an earlier one
  kLinkPastEnd,   // a line's link points past the end of the file (or of memory)
  kCutInLine,     // the file ends inside a line: no 0 byte ends it
  kCutBeforeEnd,  // the file ends where a line's link should be
};

struct TBasicListing {
  TDialect dialect = TDialect::kBasic2;
  std::uint16_t load_address = 0;
  // One line per program line, "10 PRINT "HELLO"", each ending in '\n'; UTF-8.
  std::string text;
  TListingEnd end = TListingEnd::kEndMark;
  // For kLinkBack and kLinkPastEnd: the link that ended the listing.
  std::uint16_t link = 0;
};

// The listing of the program file (a PRG's bytes: the load address, then the program), or
// nothing when the load address is none of a BASIC program's (DialectOfLoadAddress), and
// for a file of fewer than 2 bytes.
//
// The lines are walked by the 0 byte that ends each one, as BASIC itself relinks them
// after a LOAD; a link is read only to find the end. Each line is the line number, a
// space and the text: outside quotes the keywords (after REM too, as LIST prints every
// byte of 0x80 and more as one), inside quotes the characters; control codes by name
// (control_names) everywhere, and bytes that name no keyword in the dialect as {$xx}.
// Letters, keywords and graphics in charset. The work is bounded by the bytes a BASIC
// program can reach: those from the load address up to the end of memory (0xFFFF).
std::optional<TBasicListing> ListBasic(std::span<const std::uint8_t> file, TCharset charset);

// Appends the text of one line (the bytes after its number, without the 0 that ends it) as
// ListBasic shows it; quote mode starts off.
void AppendLineText(std::span<const std::uint8_t> text, TDialect dialect, TCharset charset,
                    std::string& out);

}  // namespace tolvan::views
