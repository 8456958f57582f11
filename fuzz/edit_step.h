// edit_step: the fuzz target's edit of each input that the image editor accepts.
#pragma once

#include <cstdint>
#include <vector>

namespace tolvan::fuzz {

// For each format whose standard sizes hold the input's size: either the editor refuses
// the image, or a small file put into it and scratched again leaves every file listed
// before extracting the same, the new file extracting to its bytes, the BAM agreeing with
// what was written, no sector that an error table marks unreadable taken and the table
// kept; or, on a disk whose directory art keeps its full directory from growing, the put
// refused with nothing changed. A broken promise aborts the process, for libFuzzer to keep.
void CheckTheEditStep(const std::vector<std::uint8_t>& bytes);

}  // namespace tolvan::fuzz
