// copy_out: one fresh reading of the image per call; each item checked against it.
#include "copy_out.h"

#include <iterator>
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
  // Each file written is added to copied from now on.
  void Record(std::vector<TCopiedItem>* copied) { copied_ = copied; }

 private:
  // The item failed: with dialogs the user says whether to go on.
  TOutcome Failed(TMsg what, TStringView path, TStringView reason);
  // Before size bytes are written at target: nothing when the write goes ahead, else the
  // item's outcome (skipped, failed at a folder, or cancelled).
  std::optional<TOutcome> BeforeWrite(const std::string& target, std::uint64_t size);

  const TString image_text_;  // the image's path, for a dialog
  TD64 image_;
  std::int32_t entries_ = 0;
  const std::string folder_;
  const TDialogs* const dialogs_;
  TCopyProgress* progress_ = nullptr;
  std::vector<TCopiedItem>* copied_ = nullptr;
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

std::optional<TOutcome> TCopyRun::BeforeWrite(const std::string& target, std::uint64_t size) {
  if (dialogs_ == nullptr || overwrite_all_) return std::nullopt;
  const std::optional<TNameHolder> existing = LookAtName(target);
  if (!existing) return std::nullopt;
  // A folder is no file to replace: the user hears so, not a question about a file.
  if (existing->folder) {
    const TFileError error(TFileOp::kCreate, "cannot write " + target + ": " + *existing->folder,
                           *existing->folder);
    return Failed(TMsg::kCannotWrite, HostFromUtf8(target), ReasonText(error));
  }
  if (skip_existing_) return TOutcome::kFailed;
  switch (dialogs_->AskOverwrite(HostFromUtf8(target), existing->size, size)) {
    case TOverwriteAnswer::kOverwrite:
      return std::nullopt;
    case TOverwriteAnswer::kSkip:
      return TOutcome::kFailed;
    case TOverwriteAnswer::kOverwriteAll:
      overwrite_all_ = true;
      return std::nullopt;
    case TOverwriteAnswer::kSkipAll:
      skip_existing_ = true;
      return TOutcome::kFailed;
    case TOverwriteAnswer::kCancel:
      break;
  }
  return TOutcome::kCancelled;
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
  std::string listed_name;
  try {
    const TDirectoryItem entry = image_.GetItem(identity->index);
    if (entry.Start != identity->start || DisplayText(entry.Name) != ViewOf(item.FileName)) {
      return Failed(TMsg::kCannotReadImage, image_text_, Text(TMsg::kImageChanged));
    }
    data = image_.ExtractItem(identity->index);
    listed_name = entry.Name;
    target = folder_ + kPathSeparator + TD64::HostFileName(entry.Name);
    if (progress_ != nullptr) progress_->Writing(target);
  } catch (const TFileError& error) {
    // Without a user to tell, a read that fails ends the call, as the image would.
    if (dialogs_ == nullptr) throw;
    return Failed(TMsg::kCannotReadImage, image_text_, ReasonText(error));
  }
  if (const std::optional<TOutcome> instead = BeforeWrite(target, data.size())) return *instead;
  try {
    WriteWholeFile(target, data.data(), data.size());
  } catch (const TFileError& error) {
    return Failed(TMsg::kCannotWrite, HostFromUtf8(target), ReasonText(error));
  }
  if (copied_ != nullptr) {
    copied_->push_back(
        TCopiedItem{target, TEditSource{identity->index, identity->start, std::move(listed_name)}});
  }
  return TOutcome::kCopied;
}

}  // namespace

TString ResolveDestination(TStringView typed, const std::string& image_path) {
  const std::size_t name = image_path.find_last_of(kPathSeparator == '/' ? "/" : "/\\");
  const std::string image_folder =
      name == std::string::npos ? std::string() : image_path.substr(0, name + 1);
  return HostFromUtf8(FullPath(Utf8FromHost(typed), image_folder));
}

TDestination LookAtDestination(TStringView dest) {
  // "\\?\" opens a long path: the one place a '?' belongs.
  constexpr TChar kLongPathStart[] = {TChar('\\'), TChar('\\'), TChar('?'), TChar('\\')};
  const TStringView long_start(kLongPathStart, std::size(kLongPathStart));
  const TStringView rest = dest.substr(dest.substr(0, 4) == long_start ? 4 : 0);
  if (rest.find_first_of(TOLVAN_TEXT("*?")) != TStringView::npos) {
    return TDestination::kNotAValidName;
  }
  const std::string folder = FolderOf(dest);
  // A root ("/", "C:\") is a folder once its separator is back.
  if (IsFolder(folder.empty() || folder.back() == ':' ? Utf8FromHost(dest) : folder)) {
    return TDestination::kFolder;
  }
  return !dest.empty() && ExistingFileSize(folder) ? TDestination::kNotAFolder
                                                   : TDestination::kMissing;
}

TCopyResult CopyItems(const std::string& image_path, PluginPanelItem* items, std::size_t count,
                      TStringView dest, const TDialogs* dialogs, std::vector<TCopiedItem>* copied) {
  TCopyRun run(image_path, dest, dialogs);
  run.Record(copied);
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
