// file_type: the drive's own words for a directory entry, written into the caller's
// buffer, so that a listing of many entries builds them without the heap.
#include "file_type.h"

#include <charconv>
#include <cstring>
#include <iterator>

namespace tolvan::far3 {

std::size_t WriteTypeText(std::uint8_t file_type, char* out) {
  static constexpr const char* kNames[] = {"DEL", "SEQ", "PRG", "USR", "REL", "CBM"};
  const unsigned kind = file_type & 0x0Fu;
  std::size_t n = 0;
  if ((file_type & 0x80u) == 0) out[n++] = '*';
  std::memcpy(out + n, kind < std::size(kNames) ? kNames[kind] : "???", 3);
  n += 3;
  if ((file_type & 0x40u) != 0) out[n++] = '<';
  return n;
}

std::string TypeText(std::uint8_t file_type) {
  char text[kTypeTextMax];
  return std::string(text, WriteTypeText(file_type, text));
}

std::size_t WriteDescriptionText(std::uint8_t file_type, std::uint16_t blocks, char* out) {
  std::size_t n = WriteTypeText(file_type, out);
  while (n < 6) out[n++] = ' ';  // the type in five columns, then a space
  char digits[5];
  const std::size_t count =
      static_cast<std::size_t>(std::to_chars(digits, digits + sizeof digits, blocks).ptr - digits);
  for (std::size_t pad = count; pad < 3; ++pad) out[n++] = ' ';
  std::memcpy(out + n, digits, count);
  n += count;
  const char* unit = blocks == 1 ? " block" : " blocks";
  const std::size_t unit_size = std::strlen(unit);
  std::memcpy(out + n, unit, unit_size);
  return n + unit_size;
}

std::string DescriptionText(std::uint8_t file_type, std::uint16_t blocks) {
  char text[kDescriptionTextMax];
  return std::string(text, WriteDescriptionText(file_type, blocks, text));
}

}  // namespace tolvan::far3
