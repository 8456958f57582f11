// file_time: a file's modification time set to a known value, as a FILETIME count (100 ns
// since 1601-01-01 UTC), for the cases that check the dates of listed items.
#pragma once

#include <cstdint>
#include <string>

namespace tolvan::testing {

// A time the cases use: 2024-03-15 12:34:56.7891234 UTC.
inline constexpr std::uint64_t kKnownFileTime = 133549796967891234;

// Sets the modification time of the file at utf8_path; false when the system refuses.
bool SetModificationTime(const std::string& utf8_path, std::uint64_t file_time);

}  // namespace tolvan::testing
