// item_identity: which directory entry a listed item is, carried in the item's UserData.
//
// The host keeps each item's UserData and hands it back with the item, while the name it
// shows cannot be mapped back to the entry's bytes. So the entry's place in the directory
// and its chain's start travel in the value itself: no allocation to free, and 32 bits,
// so the x86 host holds it too. A marker bit tells our items from the host's "..".
#pragma once

#include <cstdint>
#include <optional>

#include "UTypes.h"

namespace tolvan::far3 {

struct TItemIdentity {
  std::int32_t index = 0;  // the entry's place in the listing, 0 <= index < 2048
  TTrackSector start = 0;  // the first sector of its chain, as listed
  bool operator==(const TItemIdentity&) const = default;
};

// REQUIRES: 0 <= identity.index < 2048 (a directory holds at most 254 * 8 entries).
void* EncodeIdentity(const TItemIdentity& identity);
// Nothing for a value this library did not make.
std::optional<TItemIdentity> DecodeIdentity(const void* data);

}  // namespace tolvan::far3
