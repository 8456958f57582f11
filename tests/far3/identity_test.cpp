// The item identity that travels in UserData.
#include <gtest/gtest.h>

#include "item_identity.h"

namespace tolvan::far3 {
namespace {

// Checks that an item's index and start sector survive a round trip through a pointer-sized value,
// that different items get different values, and that values from elsewhere decode to nothing. The
// largest index tried, 2047, needs 11 bits and a start all 16, so value and marker still fit in 32
// bits.
TEST(ItemIdentityTest, EveryPlaceAndStartComesBack) {
  for (std::int32_t index : {0, 1, 7, 8, 255, 1024, 2031, 2047}) {
    for (unsigned start : {0x0000u, 0x0001u, 0x0112u, 0xFF28u, 0xFFFFu}) {
      const TItemIdentity identity{index, static_cast<TTrackSector>(start)};
      void* data = EncodeIdentity(identity);
      ASSERT_NE(data, nullptr);
      EXPECT_LE(reinterpret_cast<std::uintptr_t>(data), 0xFFFFFFFFu) << "must fit a 32-bit host";
      EXPECT_EQ(DecodeIdentity(data), identity) << index << " " << start;
    }
  }
}

TEST(ItemIdentityTest, DistinctItemsGiveDistinctValues) {
  EXPECT_NE(EncodeIdentity({1, 0x0112}), EncodeIdentity({2, 0x0112}));
  EXPECT_NE(EncodeIdentity({1, 0x0112}), EncodeIdentity({1, 0x0113}));
}

// The host's ".." and any other plugin's values are not ours.
TEST(ItemIdentityTest, ValuesNotMadeHereAreRefused) {
  std::vector<std::uintptr_t> foreign = {
      0, 1, 0x12345678, 0x7FFFFFFF, 0x80000000u | (1u << 27), 0xFFFFFFFFu};
  if constexpr (sizeof(void*) == 8) {
    foreign.push_back(static_cast<std::uintptr_t>(0x80000000u | (std::uint64_t{1} << 40)));
  }
  for (std::uintptr_t value : foreign) {
    EXPECT_EQ(DecodeIdentity(reinterpret_cast<void*>(value)), std::nullopt) << std::hex << value;
  }
  // Bit 31 alone does decode, so the refusal of 0x80000000 | (1u << 27) above is due to bit 27.
  EXPECT_NE(DecodeIdentity(reinterpret_cast<void*>(std::uintptr_t{0x80000000u})), std::nullopt);
}

}  // namespace
}  // namespace tolvan::far3
