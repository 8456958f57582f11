// item_identity: bit 31 marks the value as ours, bits 16-26 hold the index, bits 0-15 the
// start; every other bit is clear.
#include "item_identity.h"

#include <cassert>

namespace tolvan::far3 {
namespace {

constexpr std::uintptr_t kMarker = std::uintptr_t{1} << 31;
constexpr unsigned kIndexShift = 16;
constexpr std::uintptr_t kIndexMask = 0x7FF;

}  // namespace

void* EncodeIdentity(const TItemIdentity& identity) {
  assert(identity.index >= 0 && static_cast<std::uintptr_t>(identity.index) <= kIndexMask);
  const std::uintptr_t value =
      kMarker | (static_cast<std::uintptr_t>(identity.index) << kIndexShift) | identity.start;
  return reinterpret_cast<void*>(value);
}

std::optional<TItemIdentity> DecodeIdentity(const void* data) {
  const auto value = reinterpret_cast<std::uintptr_t>(data);
  const std::uintptr_t known = kMarker | (kIndexMask << kIndexShift) | 0xFFFF;
  if ((value & kMarker) == 0 || (value & ~known) != 0) return std::nullopt;
  TItemIdentity identity;
  identity.index = static_cast<std::int32_t>((value >> kIndexShift) & kIndexMask);
  identity.start = static_cast<TTrackSector>(value & 0xFFFF);
  return identity;
}

}  // namespace tolvan::far3
