// copy_out: one fresh reading of the image per call; each item checked against it.
#include "copy_out.h"

#include <optional>
#include <vector>

#include "copy_progress.h"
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

enum class TOutcome { kPassedOver, kCopied, kFailed, kCancelled };

// An item that stands for a file, as the progress counts them.
bool IsFile(const PluginPanelItem& item) {
  return (item.FileAttributes & kAttributeDirectory) == 0;
}

// One call's copying: the image read once, and the answers that hold for the rest.
class TCopyRun {
 public:
  TCopyRun(const std::string& image_path, TStringView dest, const TDialogs* dialogs)
      : image_text_(HostFromUtf8(image_path)),
        image_(image_path),
        folder_(FolderOf(dest)),
        dialogs_(dialogs) {
    // The directory is read before any host file exists.
    entries_ = image_.Count();
  }

  TOutcome CopyOne(const PluginPanelItem& item);
  // Each file's target is shown by progress from now on.
  void Follow(TCopyProgress* progress) { progress_ = progress; }

 private:
  // The item failed: with dialogs the user says whether to go on.
  TOutcome Failed(TMsg what, TStringView path, TStringView reason);
  // Whether to write over what holds target; nothing when the user cancelled.
  std::optional<bool> MayWrite(const std::string& target, std::uint64_t size);

  const TString image_text_;  // the image's path, for a dialog
  TD64 image_;
  std::int32_t entries_ = 0;
  const std::string folder_;
  const TDialogs* const dialogs_;
  TCopyProgress* progress_ = nullptr;
  bool overwrite_all_ = false;
  bool skip_existing_ = false;
  bool skip_failures_ = false;
};

TOutcome TCopyRun::Failed(TMsg what, TStringView path, TStringView reason) {
  if (dialogs_ == nullptr || skip_failures_) return TOutcome::kFailed;
  switch (dialogs_->AskAfterFailure(what, path, reason)) {
    case TFailureAnswer::kSkip:
      return TOutcome::kFailed;
    case TFailureAnswer::kSkipAll:
      skip_failures_ = true;
      return TOutcome::kFailed;
    case TFailureAnswer::kCancel:
      break;
  }
  return TOutcome::kCancelled;
}

std::optional<bool> TCopyRun::MayWrite(const std::string& target, std::uint64_t size) {
  if (dialogs_ == nullptr || overwrite_all_) return true;
  const std::optional<std::uint64_t> existing = ExistingFileSize(target);
  if (!existing) return true;
  if (skip_existing_) return false;
  switch (dialogs_->AskOverwrite(HostFromUtf8(target), *existing, size)) {
    case TOverwriteAnswer::kOverwrite:
      return true;
    case TOverwriteAnswer::kSkip:
      return false;
    case TOverwriteAnswer::kOverwriteAll:
      overwrite_all_ = true;
      return true;
    case TOverwriteAnswer::kSkipAll:
      skip_existing_ = true;
      return false;
    case TOverwriteAnswer::kCancel:
      break;
  }
  return std::nullopt;
}

TOutcome TCopyRun::CopyOne(const PluginPanelItem& item) {
  const std::optional<TItemIdentity> identity = DecodeIdentity(item.UserData.Data);
  if (!identity || (item.FileAttributes & kAttributeDirectory) != 0) return TOutcome::kPassedOver;
  // The image may have changed since the listing: the entry at that place must still be
  // the one listed, or the copy would give another file's bytes under this one's name.
  if (identity->index >= entries_) {
    return Failed(TMsg::kCannotReadImage, image_text_, Text(TMsg::kImageChanged));
  }
  std::vector<std::uint8_t> data;
  std::string target;
  try {
    const TDirectoryItem entry = image_.GetItem(identity->index);
    if (entry.Start != identity->start || DisplayText(entry.Name) != ViewOf(item.FileName)) {
      return Failed(TMsg::kCannotReadImage, image_text_, Text(TMsg::kImageChanged));
    }
    data = image_.ExtractItem(identity->index);
    target = folder_ + kPathSeparator + TD64::HostFileName(entry.Name);
    if (progress_ != nullptr) progress_->Writing(target);
  } catch (const TFileError& error) {
    // Without a user to tell, a read that fails ends the call, as the image would.
    if (dialogs_ == nullptr) throw;
    return Failed(TMsg::kCannotReadImage, image_text_, ReasonText(error));
  }
  const std::optional<bool> may_write = MayWrite(target, data.size());
  if (!may_write) return TOutcome::kCancelled;
  if (!*may_write) return TOutcome::kFailed;
  try {
    WriteWholeFile(target, data.data(), data.size());
  } catch (const TFileError& error) {
    return Failed(TMsg::kCannotWrite, HostFromUtf8(target), ReasonText(error));
  }
  return TOutcome::kCopied;
}

}  // namespace

TDestination LookAtDestination(TStringView dest) {
  const std::string folder = FolderOf(dest);
  // A root ("/", "C:\") is a folder once its separator is back.
  if (IsFolder(folder.empty() || folder.back() == ':' ? Utf8FromHost(dest) : folder)) {
    return TDestination::kFolder;
  }
  return !dest.empty() && ExistingFileSize(folder) ? TDestination::kNotAFolder
                                                   : TDestination::kMissing;
}

TCopyResult CopyItems(const std::string& image_path, PluginPanelItem* items, std::size_t count,
                      TStringView dest, const TDialogs* dialogs) {
  TCopyRun run(image_path, dest, dialogs);
  // With a user, the progress of the files among the items (not the host's "..").
  std::optional<TCopyProgress> progress;
  if (dialogs != nullptr) {
    std::size_t files = 0;
    std::uint64_t bytes = 0;
    for (std::size_t i = 0; i < count; ++i) {
      if (IsFile(items[i])) {
        ++files;
        bytes += items[i].FileSize;
      }
    }
    progress.emplace(*dialogs, files, bytes);
    run.Follow(&*progress);
  }
  TCopyResult result = TCopyResult::kAllCopied;
  for (std::size_t i = 0; i < count; ++i) {
    // The files copied before a stop stay, and the items from here on stay selected.
    if (progress && progress->StopWanted()) return TCopyResult::kCancelled;
    switch (run.CopyOne(items[i])) {
      case TOutcome::kCancelled:
        return TCopyResult::kCancelled;
      case TOutcome::kFailed:
        result = TCopyResult::kNotAll;
        break;
      case TOutcome::kPassedOver:
      case TOutcome::kCopied:
        items[i].Flags &= ~PPIF_SELECTED;
        break;
    }
    if (progress && IsFile(items[i])) progress->Done(items[i].FileSize);
  }
  if (progress) progress->Finished();
  return result;
}

}  // namespace tolvan::far3
