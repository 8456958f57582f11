// control_names: the names of the C64 screen editor's codes (its colour table, cursor and
// case keys, function keys).
#include "control_names.h"

#include <array>
#include <string_view>

namespace tolvan::views {
namespace {

// Gives each control code its text in braces. The table is built at compile time with one entry
// per byte value, and an empty entry means that the byte has no name of its own; AppendControlName
// then falls back to a CTRL- letter or to hex.
constexpr std::array<std::string_view, 256> MakeNames() {
  std::array<std::string_view, 256> names{};
  names[0x03] = "stop";
  names[0x05] = "wht";
  names[0x08] = "dish";
  names[0x09] = "ensh";
  names[0x0D] = "return";
  names[0x0E] = "swlc";
  names[0x11] = "down";
  names[0x12] = "rvon";
  names[0x13] = "home";
  names[0x14] = "del";
  names[0x1B] = "esc";
  names[0x1C] = "red";
  names[0x1D] = "rght";
  names[0x1E] = "grn";
  names[0x1F] = "blu";
  names[0x81] = "orng";
  names[0x85] = "f1";
  names[0x86] = "f3";
  names[0x87] = "f5";
  names[0x88] = "f7";
  names[0x89] = "f2";
  names[0x8A] = "f4";
  names[0x8B] = "f6";
  names[0x8C] = "f8";
  names[0x8D] = "sret";
  names[0x8E] = "swuc";
  names[0x90] = "blk";
  names[0x91] = "up";
  names[0x92] = "rvof";
  names[0x93] = "clr";
  names[0x94] = "inst";
  names[0x95] = "brn";
  names[0x96] = "lred";
  names[0x97] = "gry1";
  names[0x98] = "gry2";
  names[0x99] = "lgrn";
  names[0x9A] = "lblu";
  names[0x9B] = "gry3";
  names[0x9C] = "pur";
  names[0x9D] = "left";
  names[0x9E] = "yel";
  names[0x9F] = "cyn";
  return names;
}

// With 256 entries, no byte can index past the end.
constexpr std::array<std::string_view, 256> kNames = MakeNames();

}  // namespace

void AppendControlName(std::uint8_t byte, TDialect dialect, std::string& out) {
  out.push_back('{');
  std::string_view name = kNames[byte];
  // The flash codes have no entry in the table, since other dialects show them as {$82} and {$84}.
  if (dialect == TDialect::kBasic35 && byte == 0x82) name = "flon";
  if (dialect == TDialect::kBasic35 && byte == 0x84) name = "flof";
  // A name comes before the CTRL- form: 0x0D is in that range too, but lists as {return}.
  if (!name.empty()) {
    out += name;
  } else if (byte >= 0x01 && byte <= 0x1A) {
    out += "CTRL-";
    // 0x01 gives A, so 0x02 becomes {CTRL-B}.
    out.push_back(static_cast<char>('A' + byte - 1));
  } else {
    constexpr char kHex[] = "0123456789abcdef";
    out.push_back('$');
    out.push_back(kHex[byte >> 4]);
    out.push_back(kHex[byte & 0x0F]);
  }
  out.push_back('}');
}

}  // namespace tolvan::views
