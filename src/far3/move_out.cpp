// move_out: the change loaded first, the copy, then the scratches of what was copied whole,
// from the last entry up as a delete makes them.
#include "move_out.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "copy_out.h"
#include "file_layer.h"
#include "image_change.h"
#include "item_identity.h"
#include "petscii.h"
#include "scratch_entries.h"

namespace tolvan::far3 {
namespace {

constexpr std::uint8_t kLockedBit = 0x40;

// The entries copied but kept in the image, by the reason they stay: one message each.
class TKept {
 public:
  void Add(TStringView reason, TStringView name) {
    for (auto& [why, names] : groups_) {
      if (why == reason) {
        names += TOLVAN_TEXT(", ");
        names += name;
        return;
      }
    }
    groups_.emplace_back(TString(reason), TString(name));
  }
  void Say(const TDialogs& dialogs) const {
    for (const auto& [why, names] : groups_) {
      dialogs.SayFailure(TMsg::kTitleMove, TMsg::kMoveKept, names, why);
    }
  }

 private:
  std::vector<std::pair<TString, TString>> groups_;  // reason, names
};

// A host file's path as the file system tells names apart: Windows takes letters in either
// case as the same.
std::string NameKey(std::string path) {
#if defined(_WIN32)
  for (char& c : path) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
#endif
  return path;
}

// The entries whose host file holds their bytes after the copy: of several written to one
// host file, the last.
std::set<std::int32_t> LastWritten(const std::vector<TCopiedItem>& copied) {
  std::map<std::string, std::int32_t> last;
  for (const TCopiedItem& item : copied) last[NameKey(item.target)] = item.source.index;
  std::set<std::int32_t> entries;
  for (const auto& [target, index] : last) entries.insert(index);
  return entries;
}

// The host copies of the entries about to be scratched, and their folders, on the device
// before the image that drops the entries is: a crash between the two leaves the image's
// copy. Throws TFileError.
void FlushCopies(const std::vector<TCopiedItem>& written, const std::set<std::int32_t>& entries) {
  std::set<std::string> targets;
  std::set<std::string> folders;
  for (const TCopiedItem& item : written) {
    if (entries.count(item.source.index) == 0 || !targets.insert(item.target).second) continue;
    FlushToDevice(item.target);
    folders.insert(item.target.substr(0, item.target.find_last_of(kPathSeparator) + 1));
  }
  for (const std::string& folder : folders) FlushFolder(folder);
}

}  // namespace

std::intptr_t MoveItems(TPanel& panel, PluginPanelItem* items, std::size_t count, TStringView dest,
                        const TDialogs* dialogs) {
  auto say = [&](TMsg first, TStringView reason) {
    if (dialogs != nullptr) dialogs->SayFailure(TMsg::kTitleMove, first, panel.host_path(), reason);
  };
  // Loaded before the copy: the save writes only over the very bytes it loaded, so what is
  // scratched is what the host files were copied from.
  std::optional<TImageChange> change;
  TString refused;
  try {
    change.emplace(panel.LocationForChange());
  } catch (const std::exception& error) {
    refused = ReasonText(error);
  }
  std::vector<std::uint64_t> flags(count);
  for (std::size_t i = 0; i < count; ++i) flags[i] = items[i].Flags;
  // Whatever is still in the image stays selected as it came; the copy cleared its own.
  auto keep_selection = [&] {
    for (std::size_t i = 0; i < count; ++i) {
      if (DecodeIdentity(items[i].UserData.Data)) items[i].Flags = flags[i];
    }
  };
  std::vector<bool> whole;
  std::vector<TCopiedItem> written;
  const TCopyResult copied =
      CopyItems(panel.Location(), items, count, dest, dialogs, &written, &whole);
  keep_selection();
  if (copied == TCopyResult::kCancelled) return -1;
  if (!change) {
    if (std::find(whole.begin(), whole.end(), true) != whole.end()) {
      say(TMsg::kMoveNotChangeable, refused);
    }
    return 0;
  }
  bool all = copied == TCopyResult::kAllCopied;
  const std::set<std::int32_t> holding = LastWritten(written);
  TKept kept;
  const std::vector<TDirectoryItem>& before = change->before().Items();
  std::vector<TEntryPlace> places;
  for (std::size_t i = 0; i < count; ++i) {
    const PluginPanelItem& item = items[i];
    const std::optional<TItemIdentity> identity = DecodeIdentity(item.UserData.Data);
    if (!identity) continue;
    if (!whole[i]) {
      all = false;
      continue;
    }
    const auto at = static_cast<std::size_t>(identity->index);
    if (at >= before.size() || before[at].Start != identity->start ||
        DisplayText(before[at].Name) != ViewOf(item.FileName)) {
      all = false;
      kept.Add(Text(TMsg::kImageChanged), ViewOf(item.FileName));
    } else if (before[at].Folder || before[at].Partition) {
      all = false;
      kept.Add(Text(TMsg::kKeptFolder), ViewOf(item.FileName));
    } else if (holding.count(identity->index) == 0) {
      // A later file of the same host name replaced its copy.
      all = false;
      kept.Add(Text(TMsg::kKeptReplaced), ViewOf(item.FileName));
    } else if ((before[at].FileType & kLockedBit) != 0) {
      all = false;
      kept.Add(Text(TMsg::kKeptLocked), ViewOf(item.FileName));
    } else {
      places.emplace_back(identity->index, i);
    }
  }
  const std::vector<std::size_t> scratched =
      ScratchEntries(*change, std::move(places), [&](std::size_t i, const edit::TRefusal& refusal) {
        all = false;
        kept.Add(ReasonText(refusal.reason()), ViewOf(items[i].FileName));
      });
  if (!scratched.empty()) {
    std::set<std::int32_t> entries;
    for (std::size_t i : scratched) entries.insert(DecodeIdentity(items[i].UserData.Data)->index);
    try {
      FlushCopies(written, entries);
      change->Save();
    } catch (const std::exception& error) {
      say(TMsg::kMoveNotWritten, ReasonText(error));
      return 0;
    }
  }
  for (std::size_t i : scratched) items[i].Flags &= ~PPIF_SELECTED;
  if (dialogs != nullptr) kept.Say(*dialogs);
  return all ? 1 : 0;
}

}  // namespace tolvan::far3
