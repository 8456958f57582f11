// image_location: where a panel stands in an image: the image file, its kind, and the
// sub-directories entered from the root, each of them checked again against a fresh
// reading on every call, since the image may change between two calls.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "UTypes.h"
#include "disk_image.h"

namespace tolvan::far3 {

// The deepest folder a panel goes into. A 1581's sub-directories nest 38 deep at most:
// each lies inside its parent's tracks and clear of its parent's system track, so it is a
// track smaller, from the 40 tracks of 41-80 down to 3.
inline constexpr std::size_t kMaxFolderDepth = 40;

// One sub-directory entered: the entry as it was listed.
struct TFolderStep {
  std::int32_t index = 0;  // its place in its parent's directory
  TTrackSector start = 0;  // its first sector
  std::string name;        // TDirectoryItem::Name
  bool operator==(const TFolderStep&) const = default;
};

struct TImageLocation {
  std::string path;  // the image file, as the file layer takes it
  TImageKind kind = TImageKind::kD64;
  std::vector<TFolderStep> folders;  // from the root down; empty at the root
};

// Where a change of the image is made, with the panel's reading of the image from before
// when it is kept still: the change may take that reading's bytes for the image instead of
// reading the file again (TImageChange).
struct TChangePlace {
  TImageLocation location;
  std::unique_ptr<TDiskImage> reading;  // or null
};

// A folder of the location is no longer where it was listed: the image has changed.
class TFolderGone : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Whether the entry is the one step names, and a folder.
bool Matches(const TDirectoryItem& entry, const TFolderStep& step);

// The image opened at the location: every folder of it entered in turn, each checked to
// be the entry listed (its place, start and name) and a folder the reader still enters.
// Throws TFolderGone when one is not; what the reader throws otherwise.
std::unique_ptr<TDiskImage> OpenAt(const TImageLocation& location);

}  // namespace tolvan::far3
