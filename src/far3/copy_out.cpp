// copy_out: one fresh reading of the image per call (and per folder copied); each item
// checked against it.
#include "copy_out.h"

#include <algorithm>
#include <iterator>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "configuration.h"
#include "copy_progress.h"
#include "file_layer.h"
#include "host_names.h"
#include "item_identity.h"
#include "listing.h"
#include "panel_handoff.h"
#include "pc64_header.h"
#include "petscii.h"
#include "uaccess.h"

namespace tolvan::far3 {
namespace {

// A path in lower case (ASCII letters), as a case-blind folder compares names.
std::string Lowered(std::string path) {
  for (char& c : path) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return path;
}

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

// One directory being copied from: the image read at a location, and the host folder its
// entries go to.
struct TLevel {
  TImageLocation location;
  std::unique_ptr<TDiskImage> image;
  std::string folder;
};

// One call's copying: the image read once per directory, and the answers that hold for
// the rest.
class TCopyRun {
 public:
  // Reads from image, a reading at location already made, or else from a fresh one.
  TCopyRun(const TImageLocation& location, std::unique_ptr<TDiskImage> image, TStringView dest,
           const TDialogs* dialogs)
      : image_text_(HostFromUtf8(location.path)), dialogs_(dialogs) {
    // The directory is read before any host file exists.
    top_.location = location;
    top_.image = image ? std::move(image) : OpenAt(location);
    top_.folder = FolderOf(dest);
    top_.image->Items();
  }

  TOutcome CopyOne(const PluginPanelItem& item);
  // The reading of the location the run was made for, for a caller that keeps it on.
  std::unique_ptr<TDiskImage> TakeImage() { return std::move(top_.image); }
  // Each file's target is shown by progress from now on.
  void Follow(TCopyProgress* progress) { progress_ = progress; }
  // Each file written is added to copied from now on.
  void Record(std::vector<TCopiedItem>* copied) { copied_ = copied; }
  // The files and bytes below the folder item, as a copy would meet them; nothing for an
  // item that is no folder of ours, or one that cannot be read now.
  void AddFolderTotals(const PluginPanelItem& item, std::size_t& files, std::uint64_t& bytes);

 private:
  // The item failed: with dialogs the user says whether to go on.
  TOutcome Failed(TMsg what, TStringView path, TStringView reason);
  // Before size bytes are written at target: nothing when the write goes ahead, else the
  // item's outcome (skipped, failed at a folder, or cancelled).
  std::optional<TOutcome> BeforeWrite(const std::string& target, std::uint64_t size);
  // The entry at index of level's directory, copied into level's folder.
  TOutcome CopyEntry(TLevel& level, std::int32_t index);
  TOutcome CopyFile(TLevel& level, std::int32_t index, const TDirectoryItem& entry);
  TOutcome CopyFolder(TLevel& level, std::int32_t index, const TDirectoryItem& entry);
  // The sub-directory at index of level, read fresh; nothing when it cannot be.
  std::optional<TLevel> Enter(const TLevel& level, std::int32_t index, const TDirectoryItem& entry,
                              std::string folder);
  void Totals(const TLevel& level, std::int32_t index, const TDirectoryItem& entry,
              std::size_t& files, std::uint64_t& bytes);

  const TString image_text_;  // the image's path, for a dialog
  // The PC64 files this copy wrote, their paths in lower case, as a case-blind folder
  // compares names.
  std::set<std::string> pc64_names_;
  TLevel top_;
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
  // A file that goes no further is done with all the same, as the progress counts them.
  auto done = [&](TOutcome outcome) {
    if (progress_ != nullptr && IsFile(item)) progress_->Done(item.FileSize);
    return outcome;
  };
  if (!identity) return done(TOutcome::kPassedOver);
  // The image may have changed since the listing: the entry at that place must still be
  // the one listed, or the copy would give another file's bytes under this one's name.
  const std::vector<TDirectoryItem>& entries = top_.image->Items();
  if (static_cast<std::size_t>(identity->index) >= entries.size()) {
    return done(Failed(TMsg::kCannotReadImage, image_text_, Text(TMsg::kImageChanged)));
  }
  const TDirectoryItem& entry = entries[static_cast<std::size_t>(identity->index)];
  // An item the host marks as a folder is copied only as the folder it was listed as.
  if (!IsFile(item) && !entry.Folder) return done(TOutcome::kPassedOver);
  if (entry.Start != identity->start || entry.Folder != !IsFile(item) ||
      DisplayText(entry.Name) != ViewOf(item.FileName)) {
    return done(Failed(TMsg::kCannotReadImage, image_text_, Text(TMsg::kImageChanged)));
  }
  return CopyEntry(top_, identity->index);
}

TOutcome TCopyRun::CopyEntry(TLevel& level, std::int32_t index) {
  const TDirectoryItem entry = level.image->Items()[static_cast<std::size_t>(index)];
  if (entry.Folder) return CopyFolder(level, index, entry);
  const TOutcome outcome = CopyFile(level, index, entry);
  if (progress_ != nullptr) progress_->Done(entry.Size);
  return outcome;
}

TOutcome TCopyRun::CopyFile(TLevel& level, std::int32_t index, const TDirectoryItem& entry) {
  std::vector<std::uint8_t> data;
  std::string target;
  std::string listed_name;
  try {
    data = level.image->ExtractItem(index);
    listed_name = entry.Name;
    // Type 5 is a partition on a 1581 alone; elsewhere the entry is a chain like any file.
    // A copy the user asked for may be PC64 files; what the host copies for itself (the
    // viewer, the editor, a search) is the bytes alone.
    THostNames naming = CurrentConfiguration().host_names;
    const bool pc64 = naming == THostNames::kPc64 && dialogs_ != nullptr && !entry.Partition;
    if (naming == THostNames::kPc64 && !pc64) naming = THostNames::kByType;
    std::string name = HostFileNameOf(entry, naming);
    if (pc64) {
      const TEntryBytes bytes = level.image->EntryBytes(index);
      data = Pc64File(bytes.name, bytes.record_length, data);
      // Two names of one host name in one copy: the later ones .P01, .P02 ...
      unsigned number = 0;
      while (!pc64_names_.insert(Lowered(level.folder + kPathSeparator + name)).second &&
             number < 99) {
        name = WithPc64Number(std::move(name), ++number);
      }
    }
    target = level.folder + kPathSeparator + name;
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
  // The files of the panel's own directory: a move scratches them there, an edit is saved
  // back over them.
  if (copied_ != nullptr && &level == &top_) {
    copied_->push_back(
        TCopiedItem{target, TEditSource{index, entry.Start, std::move(listed_name)}});
  }
  return TOutcome::kCopied;
}

std::optional<TLevel> TCopyRun::Enter(const TLevel& level, std::int32_t index,
                                      const TDirectoryItem& entry, std::string folder) {
  TLevel inner;
  inner.location = level.location;
  inner.location.folders.push_back(TFolderStep{index, entry.Start, entry.Name});
  inner.folder = std::move(folder);
  if (inner.location.folders.size() > kMaxFolderDepth) return std::nullopt;
  inner.image = OpenAt(inner.location);
  inner.image->Items();
  return inner;
}

TOutcome TCopyRun::CopyFolder(TLevel& level, std::int32_t index, const TDirectoryItem& entry) {
  const std::string target = level.folder + kPathSeparator + TD64::HostFolderName(entry.Name);
  // The folder's directory is read before its host folder is made.
  std::optional<TLevel> inner;
  try {
    inner = Enter(level, index, entry, target);
  } catch (const TFolderGone&) {
    return Failed(TMsg::kCannotReadImage, image_text_, Text(TMsg::kImageChanged));
  } catch (const std::exception& error) {
    if (dialogs_ == nullptr) throw;
    return Failed(TMsg::kCannotReadImage, image_text_, ReasonText(error));
  }
  if (!inner) return Failed(TMsg::kCannotReadImage, image_text_, Text(TMsg::kImageChanged));
  // Never into a folder that was there before: its files could be anyone's.
  try {
    CreateFolder(target);
  } catch (const TFileError& error) {
    return Failed(TMsg::kCannotWrite, HostFromUtf8(target), ReasonText(error));
  }
  TOutcome outcome = TOutcome::kCopied;
  const std::size_t count = std::min(inner->image->Items().size(), kMaxListed);
  for (std::size_t i = 0; i < count; ++i) {
    if (progress_ != nullptr && progress_->StopWanted()) return TOutcome::kCancelled;
    switch (CopyEntry(*inner, static_cast<std::int32_t>(i))) {
      case TOutcome::kCancelled:
        return TOutcome::kCancelled;
      case TOutcome::kFailed:
        outcome = TOutcome::kFailed;
        break;
      case TOutcome::kPassedOver:
      case TOutcome::kCopied:
        break;
    }
  }
  return outcome;
}

void TCopyRun::Totals(const TLevel& level, std::int32_t index, const TDirectoryItem& entry,
                      std::size_t& files, std::uint64_t& bytes) {
  std::optional<TLevel> inner = Enter(level, index, entry, std::string());
  if (!inner) return;
  const std::vector<TDirectoryItem>& entries = inner->image->Items();
  const std::size_t count = std::min(entries.size(), kMaxListed);
  for (std::size_t i = 0; i < count; ++i) {
    if (entries[i].Folder) {
      Totals(*inner, static_cast<std::int32_t>(i), entries[i], files, bytes);
    } else {
      ++files;
      bytes += entries[i].Size;
    }
  }
}

void TCopyRun::AddFolderTotals(const PluginPanelItem& item, std::size_t& files,
                               std::uint64_t& bytes) {
  const std::optional<TItemIdentity> identity = DecodeIdentity(item.UserData.Data);
  if (!identity) return;
  const std::vector<TDirectoryItem>& entries = top_.image->Items();
  if (static_cast<std::size_t>(identity->index) >= entries.size()) return;
  const TDirectoryItem& entry = entries[static_cast<std::size_t>(identity->index)];
  if (!entry.Folder || entry.Start != identity->start) return;
  try {
    Totals(top_, identity->index, entry, files, bytes);
  } catch (const std::exception&) {
    // The copy itself meets the failure and says so.
  }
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

std::intptr_t CopyForPanel(const TImageLocation& location, PluginPanelItem* items,
                           std::size_t count, TStringView dest) {
  std::unique_ptr<TDiskImage> image = OpenAt(location);
  const std::vector<TDirectoryItem>& entries = image->Items();
  const std::string folder = FolderOf(dest);
  std::vector<std::pair<std::string, THandedEntry>> left;
  bool all = true;
  for (std::size_t i = 0; i < count; ++i) {
    PluginPanelItem& item = items[i];
    const std::optional<TItemIdentity> identity = DecodeIdentity(item.UserData.Data);
    if (!identity) continue;
    const auto at = static_cast<std::size_t>(identity->index);
    if (at >= entries.size() || entries[at].Start != identity->start ||
        DisplayText(entries[at].Name) != ViewOf(item.FileName)) {
      all = false;
      continue;
    }
    if (!IsFile(item)) {
      all = CopyItems(location, &item, 1, dest, nullptr) == TCopyResult::kAllCopied && all;
      continue;
    }
    const std::string path = folder + kPathSeparator + Utf8FromHost(ViewOf(item.FileName));
    try {
      const TEntryBytes bytes = image->EntryBytes(identity->index);
      THandedEntry entry{bytes.name, bytes.type, bytes.record_length,
                         image->ExtractItem(identity->index)};
      if (IsHarmlessHostName(ViewOf(item.FileName))) {
        WriteWholeFile(path, entry.data.data(), entry.data.size());
      }
      left.emplace_back(path, std::move(entry));
    } catch (const std::exception&) {
      all = false;
    }
  }
  LeaveEntries(std::move(left));
  return all ? 1 : 0;
}

namespace {

TCopyResult RunCopy(TCopyRun& run, PluginPanelItem* items, std::size_t count,
                    const TDialogs* dialogs, std::vector<TCopiedItem>* copied,
                    std::vector<bool>* whole) {
  if (whole != nullptr) whole->assign(count, false);
  run.Record(copied);
  // With a user, the progress of the files among the items (not the host's ".."), those
  // inside folders counted too.
  std::optional<TCopyProgress> progress;
  if (dialogs != nullptr) {
    std::size_t files = 0;
    std::uint64_t bytes = 0;
    for (std::size_t i = 0; i < count; ++i) {
      if (IsFile(items[i])) {
        ++files;
        bytes += items[i].FileSize;
      } else {
        run.AddFolderTotals(items[i], files, bytes);
      }
    }
    progress.emplace(*dialogs, files, bytes);
    run.Follow(&*progress);
  }
  // The run may outlive the progress: it follows it no longer once this returns.
  struct TUnfollow {
    TCopyRun& run;
    ~TUnfollow() { run.Follow(nullptr); }
  } unfollow{run};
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
      case TOutcome::kCopied:
        if (whole != nullptr) (*whole)[i] = true;
        [[fallthrough]];
      case TOutcome::kPassedOver:
        items[i].Flags &= ~PPIF_SELECTED;
        break;
    }
  }
  if (progress) progress->Finished();
  return result;
}

}  // namespace

TCopyResult CopyItems(const TImageLocation& location, PluginPanelItem* items, std::size_t count,
                      TStringView dest, const TDialogs* dialogs, std::vector<TCopiedItem>* copied,
                      std::vector<bool>* whole) {
  TCopyRun run(location, nullptr, dest, dialogs);
  return RunCopy(run, items, count, dialogs, copied, whole);
}

TCopyResult CopyItems(TPanel& panel, PluginPanelItem* items, std::size_t count, TStringView dest,
                      const TDialogs* dialogs, std::vector<TCopiedItem>* copied,
                      std::vector<bool>* whole) {
  TPanelReading reading = panel.TakeReading();
  TCopyRun run(reading.location, std::move(reading.image), dest, dialogs);
  const TCopyResult result = RunCopy(run, items, count, dialogs, copied, whole);
  reading.image = run.TakeImage();
  panel.GiveBack(std::move(reading));
  return result;
}

}  // namespace tolvan::far3
