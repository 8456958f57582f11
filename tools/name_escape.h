// name_escape: how the host prints disk names, and reads them back from the command line.
//
// Names of a FAR 1.x plugin are bytes: a byte from 0x20 to 0x7E is shown as itself, except
// the backslash; every other byte, and the backslash, is shown as \xHH (two upper-case hex
// digits). So each name prints as plain ASCII.
//
// Names of a FAR 3 plugin are UTF-16, held here as UTF-8 (see wide_text.h), and print as
// UTF-8, except for what a terminal cannot show or a shell cannot hand back: the control
// characters (U+0000 to U+001F, U+007F to U+009F), the line and paragraph separators
// (U+2028, U+2029), the marks that change the direction a line reads in (U+200E, U+200F,
// U+202A to U+202E, U+2066 to U+2069), the byte order mark (U+FEFF), surrogates that pair
// with no other, and the backslash. Each of those is shown as \uHHHH (four upper-case hex
// digits, the UTF-16 unit).
//
// In both forms two different names never print alike, and the printed text, given back as
// an argument, stands for exactly that name.
#pragma once

#include <optional>
#include <string>

namespace tolvan::host {

std::string EscapeName(const std::string& name);
// The bytes that text stands for; nothing when it holds a backslash that does not begin
// \xHH (either case of hex digit).
std::optional<std::string> UnescapeName(const std::string& text);

// name: UTF-8 as TextFromWide gives it.
std::string EscapeUnicodeName(const std::string& name);
// The name that text stands for, as TextFromWide would give it (escaped halves of a pair
// join); nothing when text is not UTF-8 or holds a backslash that does not begin \uHHHH
// (either case of hex digit).
std::optional<std::string> UnescapeUnicodeName(const std::string& text);

// One of the two forms, for code that serves both.
struct TNameForm {
  std::string (*escape)(const std::string& name);
  std::optional<std::string> (*unescape)(const std::string& text);
  const char* escape_rule;  // how the form's escapes look, for messages about bad ones
};
extern const TNameForm kByteNames;     // FAR 1.x
extern const TNameForm kUnicodeNames;  // FAR 3

}  // namespace tolvan::host
