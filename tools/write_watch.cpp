// write_watch: the folder as it was before the copy, compared with the folder after.
#include "write_watch.h"

namespace tolvan::host {

TWriteWatch::TWriteWatch(const std::string& folder) : folder_(folder), before_(ListFolder(folder)) {
  WaitPastStamps(before_);
}

std::vector<std::string> TWriteWatch::Written() const {
  // Each file that is new, or changed since before the copy.
  std::vector<std::string> written;
  for (const auto& [name, stamp] : ListFolder(folder_, &before_)) {
    auto old = before_.find(name);
    if (old == before_.end() || !(old->second == stamp)) written.push_back(name);
  }
  return written;
}

}  // namespace tolvan::host
