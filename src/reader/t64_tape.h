// t64_tape: a T64 tape archive read as a directory of PRG files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "disk_image.h"

namespace tolvan {

// The most of a tape file that is read: bytes past it are read as past the archive's end.
inline constexpr std::size_t kMaxTapeRead = std::size_t{16} << 20;

// Opens the T64 archive at path (or held in memory); reads nothing yet, and then reads the
// file once, at most kMaxTapeRead bytes of it. Throws TFileError when the file cannot be
// opened; the directory's reading throws TFileError when the file cannot be read and
// TImageError when the archive is no T64 (its signature does not start with "C64") or ends
// inside its 64-byte header.
//
// The items are the used directory entries, each a PRG file: its load address, then its
// data, whose length the next file's data or the archive's end bounds. An item whose data
// the archive's end cuts short is marked "[BADFILE] ".
std::unique_ptr<TDiskImage> OpenTapeImage(const std::string& path);
std::unique_ptr<TDiskImage> OpenTapeImage(std::vector<std::uint8_t> bytes);

}  // namespace tolvan
