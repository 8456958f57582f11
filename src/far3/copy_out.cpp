// copy_out: one fresh reading of the image per call; each item checked against it.
#include "copy_out.h"

#include <vector>

#include "file_layer.h"
#include "item_identity.h"
#include "petscii.h"
#include "uaccess.h"

namespace tolvan::far3 {
namespace {

// The folder without the separators it may end in, ready for one separator and a name.
std::string FolderOf(TStringView dest) {
  std::string folder = Utf8FromHost(dest);
  while (!folder.empty() && (folder.back() == kPathSeparator || folder.back() == '/')) {
    folder.pop_back();
  }
  return folder;
}

enum class TOutcome { kPassedOver, kCopied, kFailed };

TOutcome CopyOne(TD64& image, std::int32_t count, const PluginPanelItem& item,
                 const std::string& folder) {
  const std::optional<TItemIdentity> identity = DecodeIdentity(item.UserData.Data);
  if (!identity || (item.FileAttributes & kAttributeDirectory) != 0) return TOutcome::kPassedOver;
  // The image may have changed since the listing: the entry at that place must still be
  // the one listed, or the copy would give another file's bytes under this one's name.
  if (identity->index >= count) return TOutcome::kFailed;
  const TDirectoryItem entry = image.GetItem(identity->index);
  if (entry.Start != identity->start || DisplayText(entry.Name) != ViewOf(item.FileName)) {
    return TOutcome::kFailed;
  }
  const std::vector<std::uint8_t> data = image.ExtractItem(identity->index);
  if (data.empty()) return TOutcome::kPassedOver;
  try {
    WriteWholeFile(folder + kPathSeparator + TD64::HostFileName(entry.Name), data.data(),
                   data.size());
  } catch (const TFileError&) {
    return TOutcome::kFailed;
  }
  return TOutcome::kCopied;
}

}  // namespace

bool CopyItems(const std::string& image_path, PluginPanelItem* items, std::size_t count,
               TStringView dest) {
  TD64 image(image_path);
  // The directory is read before any host file exists.
  const std::int32_t entries = image.Count();
  const std::string folder = FolderOf(dest);
  bool all_copied = true;
  for (std::size_t i = 0; i < count; ++i) {
    if (CopyOne(image, entries, items[i], folder) == TOutcome::kFailed) {
      all_copied = false;
    } else {
      items[i].Flags &= ~PPIF_SELECTED;
    }
  }
  return all_copied;
}

}  // namespace tolvan::far3
