// entry_fields: the parts of a directory slot's type byte and the checks of a new name that
// every change of an entry shares.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "d64_format.h"
#include "image_editor.h"

namespace tolvan::edit {

constexpr std::uint8_t kClosed = 0x80;  // bit 7: clear for a file left open ("*")
constexpr std::uint8_t kLocked = 0x40;  // bit 6: "<", SCRATCH passes it over
constexpr std::uint8_t kTypeMask = 0x0F;
constexpr std::uint8_t kUsr = 3;
constexpr std::uint8_t kRel = 4;
constexpr std::uint8_t kCbm = 5;  // a 1581 partition
constexpr std::size_t kSlotGeosTypeOfs = 0x18;

// Throws TRefusal unless name has 1 to 16 bytes.
inline void CheckName(const std::string& name) {
  if (name.empty() || name.size() > d64::kSlotNameSize) {
    throw TRefusal(TReason(TReasonId::kFileNameLength, {std::to_string(name.size())}));
  }
}

}  // namespace tolvan::edit
