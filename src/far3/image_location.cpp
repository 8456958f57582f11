// image_location: a fresh reader, walked down the folders entered.
#include "image_location.h"

namespace tolvan::far3 {

// All three must agree: after a change to the image the same index may hold another entry.
bool Matches(const TDirectoryItem& entry, const TFolderStep& step) {
  return entry.Folder && entry.Start == step.start && entry.Name == step.name;
}

std::unique_ptr<TDiskImage> OpenAt(const TImageLocation& location) {
  std::unique_ptr<TDiskImage> image = OpenDiskImage(location.path, location.kind);
  if (location.folders.size() > kMaxFolderDepth) throw TFolderGone("folders nest too deep");
  for (const TFolderStep& step : location.folders) {
    // Listed anew at each step, as an index counts within the folder entered just before.
    const std::vector<TDirectoryItem>& items = image->Items();
    // The order matters: the range is proved before the indexing, and only a matching entry is
    // entered.
    if (step.index < 0 || static_cast<std::size_t>(step.index) >= items.size() ||
        !Matches(items[static_cast<std::size_t>(step.index)], step) ||
        !image->EnterFolder(step.index)) {
      throw TFolderGone("the folder " + step.name + " is no longer where it was listed");
    }
  }
  return image;
}

}  // namespace tolvan::far3
