// basic_tokeniser: for the tests, a listing turned back into a program file, by tables of
// its own: the keywords of each dialect and the control codes' names as a listing writes
// them. Not CRUNCH: outside quotes every keyword is taken, the longest first, as LIST
// would print its byte.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "basic_dialect.h"
#include "charset.h"

namespace tolvan::testing {

// The program file (load address, lines with their links, the end mark) that lists as
// listing: lines "NUMBER TEXT", each ending in '\n'. Fails the test at text it cannot read.
std::vector<std::uint8_t> Tokenise(const std::string& listing, views::TDialect dialect,
                                   std::uint16_t load_address, views::TCharset charset);

// The keywords of a dialect, each with its bytes (one, or a prefix and one).
struct TKeyword {
  std::string text;  // PETSCII letters, as the ROM lists them
  std::vector<std::uint8_t> bytes;
};
std::vector<TKeyword> KeywordsOf(views::TDialect dialect);

// Every control code's name, as a listing writes it inside quotes, and its byte.
struct TControlName {
  std::string name;
  std::uint8_t byte;
};
const std::vector<TControlName>& ControlNames();

}  // namespace tolvan::testing
