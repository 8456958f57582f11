// file_type: the drive's own words for a directory entry.
#include "file_type.h"

namespace tolvan::far3 {

std::string TypeText(std::uint8_t file_type) {
  static constexpr const char* kNames[] = {"DEL", "SEQ", "PRG", "USR", "REL"};
  const unsigned kind = file_type & 0x0Fu;
  std::string text = (file_type & 0x80u) != 0 ? "" : "*";
  text += kind < std::size(kNames) ? kNames[kind] : "???";
  if ((file_type & 0x40u) != 0) text += '<';
  return text;
}

std::string DescriptionText(std::uint8_t file_type, std::uint16_t blocks) {
  std::string text = TypeText(file_type);
  text.resize(5, ' ');
  std::string count = std::to_string(blocks);
  if (count.size() < 3) count.insert(0, 3 - count.size(), ' ');
  return text + ' ' + count + (blocks == 1 ? " block" : " blocks");
}

}  // namespace tolvan::far3
