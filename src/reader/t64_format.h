// The T64 tape archive layout as named values, shared by the reader and the test builder.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tolvan::t64 {

// Header, 64 bytes at the start of the archive. Values are little-endian.
constexpr std::size_t kHeaderSize = 0x40;
constexpr std::size_t kSignatureOfs = 0x00;  // ASCII, 0x00 padded: "C64S tape image file"
constexpr std::size_t kSignatureSize = 32;
constexpr char kSignaturePrefix[] = "C64";   // what every writer's signature starts with
constexpr std::size_t kVersionOfs = 0x20;    // 2 bytes: 0x0100, 0x0101
constexpr std::size_t kSlotCountOfs = 0x22;  // 2 bytes: directory slots (entries at most)
constexpr std::size_t kUsedCountOfs = 0x24;  // 2 bytes: slots in use
constexpr std::size_t kTapeNameOfs = 0x28;   // 24 bytes, padded with 0x20 (or 0x00)
constexpr std::size_t kTapeNameSize = 24;

// Directory: 32-byte entries from the end of the header.
constexpr std::size_t kEntrySize = 32;
constexpr std::size_t kEntryTypeOfs = 0x00;      // 0 free, 1 file, 2 file with header, 3.. other
constexpr std::size_t kEntryFileTypeOfs = 0x01;  // the CBM type byte, 0x82 PRG; others seen
constexpr std::size_t kEntryStartOfs = 0x02;     // 2 bytes: load address
constexpr std::size_t kEntryEndOfs = 0x04;       // 2 bytes: load address + length
constexpr std::size_t kEntryDataOfs = 0x08;      // 4 bytes: offset of the data in the archive
constexpr std::size_t kEntryNameOfs = 0x10;      // 16 PETSCII bytes, padded with 0x20
constexpr std::size_t kEntryNameSize = 16;

// The end address the early converter CONV64 wrote whatever the file's length.
constexpr std::uint16_t kConv64End = 0xC3C6;

// The data of a file follows without its load address; extracted, the address goes first.
constexpr std::size_t kLoadAddressSize = 2;

}  // namespace tolvan::t64
