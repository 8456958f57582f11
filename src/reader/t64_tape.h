// t64_tape: a T64 tape archive read as a directory of PRG files.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "disk_image.h"

namespace tolvan {

// Opens the T64 archive at path (or held in memory); reads nothing yet. Throws TFileError
// when the file cannot be opened; the directory's reading throws TImageError when the
// archive is no T64.
std::unique_ptr<TDiskImage> OpenTapeImage(const std::string& path);
std::unique_ptr<TDiskImage> OpenTapeImage(std::vector<std::uint8_t> bytes);

}  // namespace tolvan
