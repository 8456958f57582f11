// pc64_header: the 26-byte header of a PC64 file (.P00, .S00, .U00, .R00, .D00), which keeps
// one Commodore file's exact name, type and record length on the host.
//
// 0x00-0x07 "C64File" and a 0 byte; 0x08-0x17 the 16-byte PETSCII name, padded with 0x00
// (or 0xA0, as some converters write it); 0x18 a 0 byte; 0x19 the REL record length (0 for
// the other types); the file's bytes from 0x1A on. The type is the extension's letter.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host_text.h"
#include "image_editor.h"

namespace tolvan::far3 {

inline constexpr std::size_t kPc64HeaderSize = 26;
inline constexpr char kPc64Signature[8] = {'C', '6', '4', 'F', 'i', 'l', 'e', '\0'};
inline constexpr std::size_t kPc64NameOfs = 0x08;
inline constexpr std::size_t kPc64NameSize = 16;
inline constexpr std::size_t kPc64NameEndOfs = 0x18;
inline constexpr std::size_t kPc64RecordLengthOfs = 0x19;

// The type a host file name's extension gives a PC64 file: a dot, then P, S, U, R or D and
// two digits, in any case; nothing for any other name.
std::optional<edit::TFileKind> Pc64KindOfName(TStringView host_name);

// What a PC64 header holds.
struct TPc64Header {
  std::string name;  // up to the first 0x00 or 0xA0 of the 16 bytes
  std::uint8_t record_length = 0;
};

// The header at the start of bytes; nothing when bytes are shorter than a header or do not
// begin with the signature and a name area that ends in 0.
std::optional<TPc64Header> ReadPc64Header(std::span<const std::uint8_t> bytes);

// The extension's letter for a slot's type byte (its low bits): P, S, U, R, or D for a DEL
// file; a type the DOS does not know is a PRG's.
char Pc64Letter(std::uint8_t file_type);

// A whole PC64 file: the header with name (its first 16 bytes, padded with 0) and
// record_length (0 for any type but REL), then data.
std::vector<std::uint8_t> Pc64File(std::string_view name, std::uint8_t record_length,
                                   std::span<const std::uint8_t> data);

}  // namespace tolvan::far3
