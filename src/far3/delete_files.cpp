// delete_files: each item found in the loaded image by its identity, the scratches made
// from the last entry up so that the places of those before stay as listed.
#include "delete_files.h"

#include <optional>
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

// The image's file name, for the question.
TStringView ImageName(const TString& path) {
  const std::size_t slash = path.find_last_of(TOLVAN_TEXT("/\\"));
  return slash == TString::npos ? TStringView(path) : TStringView(path).substr(slash + 1);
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
  } catch (const TNotChangeable& refusal) {
    say(TMsg::kImageNotChanged, panel.host_path(), Text(refusal.why()));
    return 0;
  } catch (const edit::TRefusal& refusal) {
    say(TMsg::kImageNotChanged, panel.host_path(), HostFromUtf8(refusal.what()));
    return 0;
  } catch (const std::exception& error) {
    say(TMsg::kImageNotChanged, panel.host_path(), ReasonText(error));
    return 0;
  }
  if (dialogs && CurrentConfiguration().ask_before_deleting &&
      !dialogs->AskDelete(ours.size(), ViewOf(info.PanelItem[ours[0]].FileName),
                          ImageName(panel.host_path()))) {
    return 0;
  }
  const std::vector<TDirectoryItem>& before = change->before().Items();
  bool failed = false;
  std::vector<TEntryPlace> places;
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
    places.emplace_back(identity.index, i);
  }
  const std::vector<std::size_t> scratched =
      ScratchEntries(*change, std::move(places), [&](std::size_t i, const edit::TRefusal& refusal) {
        failed = true;
        say(TMsg::kNotDeleted, ViewOf(info.PanelItem[i].FileName), HostFromUtf8(refusal.what()));
      });
  if (scratched.empty()) return 0;
  try {
    change->Save();
  } catch (const edit::TRefusal& refusal) {
    say(TMsg::kImageNotChanged, panel.host_path(), HostFromUtf8(refusal.what()));
    return 0;
  } catch (const std::exception& error) {
    say(TMsg::kCannotWriteImage, panel.host_path(), ReasonText(error));
    return 0;
  }
  for (std::size_t i : scratched) info.PanelItem[i].Flags &= ~PPIF_SELECTED;
  return failed ? 0 : 1;
}

}  // namespace tolvan::far3
