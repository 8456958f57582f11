// heap_count: the heap allocations this benchmark program makes, counted by its own global
// operator new (the plugins' code is linked in, so theirs are counted too).
#pragma once

#include <cstdint>

namespace tolvan::bench {

// Allocations through operator new since the program started.
std::uint64_t HeapAllocations() noexcept;

}  // namespace tolvan::bench
