// panel_handoff: the exact entries a copy from one image panel leaves for another.
//
// When both panels are the host's plugin panels, the host asks the source to extract the
// files into a temporary folder (GetFilesW, OPM_SILENT) and then the target to put them from
// there (PutFilesW), under each item's panel name. Two panels of this library are one
// module in one process, so the source leaves each entry here, by the path the target will
// read it from, and the target takes it back with its exact name bytes, type and record
// length, which no host file name carries.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tolvan::far3 {

struct THandedEntry {
  std::string name;       // the name bytes, without the 0xA0 padding
  std::uint8_t type = 0;  // the slot's type byte: type, locked and closed bits
  std::uint8_t record_length = 0;
  std::vector<std::uint8_t> data;
};

// Replaces whatever an earlier copy left with entries, each by its host path (as the file
// layer takes it).
void LeaveEntries(std::vector<std::pair<std::string, THandedEntry>> entries);

// Takes the entry left for path; nothing when none was.
std::optional<THandedEntry> TakeEntry(const std::string& path);

}  // namespace tolvan::far3
