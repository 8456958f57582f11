// basic_dialect: the BASIC versions a listing is made for, told by a program's load address.
#pragma once

#include <cstdint>
#include <optional>

namespace tolvan::views {

enum class TDialect : std::uint8_t {
  kBasic2,   // C64, VIC-20, PET: keywords 0x80-0xCB
  kBasic35,  // C16, Plus/4: 0x80-0xFD; 0xFE an escape byte
  kBasic7,   // C128: as 3.5, with 0xCE and 0xFE the prefixes of two-byte keywords
};

// The dialect of a program saved from that address: 0x0801 (C64) and 0x0401 (PET, VIC-20
// with 3K) BASIC 2.0; 0x1001 (C16, Plus/4, and the unexpanded VIC-20, whose programs the
// wider set lists alike) BASIC 3.5; 0x1C01 and 0x4001 (C128) BASIC 7.0. Nothing for any
// other address: that is no BASIC program's.
constexpr std::optional<TDialect> DialectOfLoadAddress(std::uint16_t address) {
  switch (address) {
    case 0x0801:
    case 0x0401:
      return TDialect::kBasic2;
    case 0x1001:
      return TDialect::kBasic35;
    case 0x1C01:
    case 0x4001:
      return TDialect::kBasic7;
    default:
      return std::nullopt;
  }
}

}  // namespace tolvan::views
