// file_type: a directory entry's type and block count as a C64 lists them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace tolvan::far3 {

// The longest type text ("*???<") and description ("*???< 65535 blocks").
inline constexpr std::size_t kTypeTextMax = 5;
inline constexpr std::size_t kDescriptionTextMax = 18;

// The type from the slot's type byte: DEL, SEQ, PRG, USR, REL or CBM (a 1581 partition)
// by the low nibble ("???" for the others), "*" before it when bit 7 is clear (a file never
// closed), "<" after it when bit 6 is set (locked).
std::string TypeText(std::uint8_t file_type);
// The same written to out, which holds kTypeTextMax characters; gives the length.
std::size_t WriteTypeText(std::uint8_t file_type, char* out);

// The listing's description: the type in five columns, then the blocks, as in
// "PRG    12 blocks"; "1 block" for one.
std::string DescriptionText(std::uint8_t file_type, std::uint16_t blocks);
// The same written to out, which holds kDescriptionTextMax characters; gives the length.
std::size_t WriteDescriptionText(std::uint8_t file_type, std::uint16_t blocks, char* out);

}  // namespace tolvan::far3
