// basic_tokens: the keyword tables of BASIC 2.0, 3.5 and 7.0, as PETSCII bytes (the letters
// 0x41-0x5A, as the ROM's keyword lists hold them).
#pragma once

#include <cstdint>
#include <string_view>

#include "basic_dialect.h"

namespace tolvan::views {

// The keyword that LIST prints for byte, outside quotes: 0x80-0xCB in every dialect,
// 0xCC-0xFD in 3.5 and 7.0 (but 0xCE in 7.0, a prefix). Empty for any other byte,
// 0xFF (π) included.
std::string_view KeywordOf(TDialect dialect, std::uint8_t byte);

// BASIC 7.0's prefixes: 0xCE (functions) and 0xFE (statements).
constexpr bool IsKeywordPrefix(TDialect dialect, std::uint8_t byte) {
  return dialect == TDialect::kBasic7 && (byte == 0xCE || byte == 0xFE);
}

// The two-byte keyword of BASIC 7.0 that prefix and second make; empty where the table has
// none (below 2, past its end, and the two places 0xFE 0x20 and 0xFE 0x22 it leaves empty).
std::string_view PrefixedKeywordOf(std::uint8_t prefix, std::uint8_t second);

}  // namespace tolvan::views
