// panel_handoff: one set of entries at a time, guarded: the host's search may call in from
// another thread.
#include "panel_handoff.h"

#include <map>
#include <mutex>

namespace tolvan::far3 {
namespace {

std::mutex& Guard() {
  static std::mutex mutex;
  return mutex;
}

std::map<std::string, THandedEntry>& Left() {
  static std::map<std::string, THandedEntry> entries;
  return entries;
}

}  // namespace

void LeaveEntries(std::vector<std::pair<std::string, THandedEntry>> entries) {
  std::map<std::string, THandedEntry> fresh;
  for (auto& [path, entry] : entries) fresh.insert_or_assign(std::move(path), std::move(entry));
  const std::lock_guard<std::mutex> lock(Guard());
  Left().swap(fresh);
}

std::optional<THandedEntry> TakeEntry(const std::string& path) {
  const std::lock_guard<std::mutex> lock(Guard());
  auto found = Left().find(path);
  if (found == Left().end()) return std::nullopt;
  THandedEntry entry = std::move(found->second);
  Left().erase(found);
  return entry;
}

}  // namespace tolvan::far3
