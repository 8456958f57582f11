// scratch_entries: each entry once, the scratches from the last entry up.
#include "scratch_entries.h"

#include <algorithm>

namespace tolvan::far3 {

std::vector<std::size_t> ScratchEntries(
    TImageChange& change, std::vector<TEntryPlace> places,
    const std::function<void(std::size_t item, const edit::TRefusal& refusal)>& refused) {
  // Pairs sort by entry, then by item, so the first of equals has the lowest item: (4,2) and (4,0)
  // leave (4,0).
  std::sort(places.begin(), places.end());
  places.erase(std::unique(places.begin(), places.end(),
                           [](const auto& a, const auto& b) { return a.first == b.first; }),
               places.end());
  std::vector<std::size_t> scratched;
  // Going upwards, scratching entry 2 would turn entry 5 into 4 before its turn.
  for (auto place = places.rbegin(); place != places.rend(); ++place) {
    try {
      change.editor().Scratch(place->first);
      // Reached only when Scratch did not throw, so a refused entry is never recorded.
      change.Scratched(place->first);
      scratched.push_back(place->second);
    } catch (const edit::TRefusal& refusal) {
      refused(place->second, refusal);
    }
  }
  return scratched;
}

}  // namespace tolvan::far3
