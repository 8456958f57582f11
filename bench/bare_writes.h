// bare_writes: host files written with the system's own calls and nothing else: the floor
// under the cost of a copy, what the file system itself takes for the same names and bytes.
#pragma once

#include <string>
#include <vector>

#include "d64_builder.h"

namespace tolvan::bench {

struct THostFile {
  std::string path;
  std::string temporary;  // a free name beside path, as a replacement is written under
  testing::TBytes bytes;
};

// Creates each file under its path, which must be free: one open (exclusive, following no
// link), one write, one close. Gives false at the first call that fails.
bool WriteNew(const std::vector<THostFile>& files);

// Writes each file under its temporary name as WriteNew does, then renames it over its
// path: the least that replacing a file whole can cost. Gives false at the first call that
// fails.
bool ReplaceEach(const std::vector<THostFile>& files);

}  // namespace tolvan::bench
