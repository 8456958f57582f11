// name_escape: how the host prints disk names, and reads them back from the command line.
//
// A byte from 0x20 to 0x7E is shown as itself, except the backslash; every other byte, and
// the backslash, is shown as \xHH (two upper-case hex digits). So each name prints as plain
// ASCII, two different names never print alike, and the printed text, given back as an
// argument, stands for exactly the bytes of the name.
#pragma once

#include <optional>
#include <string>

namespace tolvan::host {

std::string EscapeName(const std::string& name);

// The bytes that text stands for; nothing when it holds a backslash that does not begin
// \xHH (either case of hex digit).
std::optional<std::string> UnescapeName(const std::string& text);

}  // namespace tolvan::host
