// scratch_entries: the scratches of a change's entries, made from the last entry up so that
// the places of those before stay as the image listed them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "image_change.h"
#include "image_editor.h"

namespace tolvan::far3 {

// One entry to scratch: its index in the loaded image, and the panel item that named it.
using TEntryPlace = std::pair<std::int32_t, std::size_t>;

// Scratches each entry of places once (an entry named by more than one item, by the first
// of them in order of item), each told to change as it is made. An entry the editor refuses
// is passed to refused with the item that named it, and the others go on. Returns the items
// whose entries were scratched, from the last entry up.
std::vector<std::size_t> ScratchEntries(
    TImageChange& change, std::vector<TEntryPlace> places,
    const std::function<void(std::size_t item, const edit::TRefusal& refusal)>& refused);

}  // namespace tolvan::far3
