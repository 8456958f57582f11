// delete_files: each item found in the loaded image by its identity, the scratches made
// from the last entry up so that the places of those before stay as listed.
#include "delete_files.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "configuration.h"
#include "dialogs.h"
#include "image_change.h"
#include "item_identity.h"
#include "petscii.h"
#include "scratch_entries.h"

namespace tolvan::far3 {
namespace {

constexpr std::uint8_t kLockedBit = 0x40;

// The image's file name, for the question.
TStringView ImageName(const TString& path) {
  const std::size_t slash = path.find_last_of(TOLVAN_TEXT("/\\"));
  return slash == TString::npos ? TStringView(path) : TStringView(path).substr(slash + 1);
}

// The files in the folder that path (entry indices from the root) leads to, all the way
// down; folders are not counted.
std::size_t FilesIn(std::span<const std::uint8_t> image, TImageKind kind,
                    std::vector<std::int32_t>& path) {
  const std::unique_ptr<TDiskImage> reader = OpenDiskImageCopy(image, kind);
  for (const std::int32_t index : path) {
    if (!reader->EnterFolder(index)) return 0;
  }
  const std::vector<TDirectoryItem> items = reader->Items();
  std::size_t files = 0;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (!items[i].Folder) {
      ++files;
      continue;
    }
    path.push_back(static_cast<std::int32_t>(i));
    files += FilesIn(image, kind, path);
    path.pop_back();
  }
  return files;
}

// The question for a folder or partition of the root: what it is, and what goes with it.
TString FolderQuestion(std::span<const std::uint8_t> image, TImageKind kind, std::int32_t index,
                       const TDirectoryItem& entry, TStringView name) {
  if (!entry.Folder) return Format(TMsg::kDeletePartition, {name, BlocksText(entry.Blocks)});
  std::vector<std::int32_t> path{index};
  const std::size_t files = FilesIn(image, kind, path);
  if (files == 0) return Format(TMsg::kDeleteEmptyFolder, {name});
  if (files == 1) return Format(TMsg::kDeleteFolderOneFile, {name});
  return Format(TMsg::kDeleteFolder, {name, HostFromAscii(std::to_string(files))});
}

}  // namespace

std::intptr_t DeleteFiles(TPanel& panel, const DeleteFilesInfo& info) {
  if (info.ItemsNumber == 0 || info.PanelItem == nullptr) return 0;
  const std::optional<TDialogs> dialogs = TDialogs::For(info.OpMode);
  auto say = [&](TMsg first, TStringView what, TStringView reason) {
    if (dialogs) dialogs->SayFailure(TMsg::kTitleDelete, first, what, reason);
  };
  // The items of ours among those given (not the host's "..").
  std::vector<std::size_t> ours;
  for (std::size_t i = 0; i < info.ItemsNumber; ++i) {
    if (DecodeIdentity(info.PanelItem[i].UserData.Data)) ours.push_back(i);
  }
  if (ours.empty()) return 1;
  std::optional<TImageChange> change;
  try {
    change.emplace(panel.LocationForChange());
  } catch (const std::exception& error) {
    say(TMsg::kImageNotChanged, panel.host_path(), ReasonText(error));
    return 0;
  }
  const std::vector<TDirectoryItem>& before = change->before().Items();
  bool failed = false;
  // The items still as listed: the files, and the folders and partitions, asked about
  // apart.
  std::vector<std::size_t> files;
  std::vector<std::size_t> folders;
  for (std::size_t i : ours) {
    const PluginPanelItem& item = info.PanelItem[i];
    const TItemIdentity identity = *DecodeIdentity(item.UserData.Data);
    const auto at = static_cast<std::size_t>(identity.index);
    if (at >= before.size() || before[at].Start != identity.start ||
        DisplayText(before[at].Name) != ViewOf(item.FileName)) {
      failed = true;
      say(TMsg::kNotDeleted, ViewOf(item.FileName), Text(TMsg::kImageChanged));
      continue;
    }
    (before[at].Folder || before[at].Partition ? folders : files).push_back(i);
  }
  auto index_of = [&](std::size_t i) {
    return DecodeIdentity(info.PanelItem[i].UserData.Data)->index;
  };
  // Locked files alone: nothing would be deleted, so the user hears that at once, unasked.
  if (folders.empty() && !files.empty() &&
      std::all_of(files.begin(), files.end(), [&](std::size_t i) {
        return (before[static_cast<std::size_t>(index_of(i))].FileType & kLockedBit) != 0;
      })) {
    TString names;
    for (std::size_t i : files) {
      names += (names.empty() ? TString() : TOLVAN_TEXT(", ")) +
               TString(ViewOf(info.PanelItem[i].FileName));
    }
    say(TMsg::kNotDeleted, names, Text(TMsg::kKeptLocked));
    return 0;
  }
  std::vector<TEntryPlace> places;
  if (!files.empty()) {
    if (dialogs && CurrentConfiguration().ask_before_deleting &&
        !dialogs->AskDelete(files.size(), ViewOf(info.PanelItem[files[0]].FileName),
                            ImageName(panel.host_path()))) {
      return 0;
    }
    for (std::size_t i : files) places.emplace_back(index_of(i), i);
  }
  for (std::size_t i : folders) {
    const std::int32_t index = index_of(i);
    if (dialogs) {
      TString question;
      try {
        question = FolderQuestion(change->editor().Bytes(), panel.Location().kind, index,
                                  before[static_cast<std::size_t>(index)],
                                  ViewOf(info.PanelItem[i].FileName));
      } catch (const std::exception& error) {
        failed = true;
        say(TMsg::kNotDeleted, ViewOf(info.PanelItem[i].FileName), ReasonText(error));
        continue;
      }
      const TFolderAnswer answer = dialogs->AskDeleteFolder(question);
      if (answer == TFolderAnswer::kCancel) return 0;
      if (answer == TFolderAnswer::kSkip) {
        failed = true;
        continue;
      }
    }
    places.emplace_back(index, i);
  }
  const std::vector<std::size_t> scratched =
      ScratchEntries(*change, std::move(places), [&](std::size_t i, const edit::TRefusal& refusal) {
        failed = true;
        say(TMsg::kNotDeleted, ViewOf(info.PanelItem[i].FileName), ReasonText(refusal.reason()));
      });
  if (scratched.empty()) return 0;
  try {
    change->Save();
  } catch (const edit::TRefusal& refusal) {
    say(TMsg::kImageNotChanged, panel.host_path(), ReasonText(refusal.reason()));
    return 0;
  } catch (const std::exception& error) {
    say(TMsg::kCannotWriteImage, panel.host_path(), ReasonText(error));
    return 0;
  }
  for (std::size_t i : scratched) info.PanelItem[i].Flags &= ~PPIF_SELECTED;
  return failed ? 0 : 1;
}

}  // namespace tolvan::far3
