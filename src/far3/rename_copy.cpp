// rename_copy: the entry found in the loaded image by its identity, the editor's Rename or
// Copy, one save.
#include "rename_copy.h"

#include <optional>
#include <string>

#include "disk_names.h"
#include "image_change.h"
#include "item_identity.h"
#include "petscii.h"

namespace tolvan::far3 {
namespace {

// The typed name without a ".prg", ".seq" or ".usr" that the names table takes off.
TStringView Stem(TStringView name) {
  // "GAME.PRG" gives "GAME"; "game.d64" stays whole, and ".prg" alone gives an empty stem.
  if (name.size() < 4 || name[name.size() - 4] != TChar('.')) return name;
  TString ext(name.substr(name.size() - 3));
  // Only this copy is lowered, and only its ASCII letters; the view returned keeps the case typed.
  for (TChar& c : ext) {
    if (c >= TChar('A') && c <= TChar('Z')) c = static_cast<TChar>(c - TChar('A') + TChar('a'));
  }
  const bool typed = ext == TString(TOLVAN_TEXT("prg")) || ext == TString(TOLVAN_TEXT("seq")) ||
                     ext == TString(TOLVAN_TEXT("usr"));
  return typed ? name.substr(0, name.size() - 4) : name;
}

}  // namespace

bool NamesAPlaceOutside(TStringView typed) {
  // A separator counts anywhere in the text, but dots only as the whole of it: "a/b" is outside,
  // "a..b" is a disk name.
  return typed.find_first_of(TOLVAN_TEXT("\\/:")) != TStringView::npos ||
         typed == TStringView(TOLVAN_TEXT(".")) || typed == TStringView(TOLVAN_TEXT(".."));
}

std::intptr_t RenameOrCopyOnDisk(TPanel& panel, const PluginPanelItem& item, TStringView typed,
                                 bool copy, const TDialogs& dialogs) {
  const TMsg title = copy ? TMsg::kTitleCopy : TMsg::kTitleRename;
  const TMsg not_done = copy ? TMsg::kNotCopiedOnDisk : TMsg::kNotRenamed;
  const TStringView shown = ViewOf(item.FileName);
  auto fail = [&](TMsg first, TStringView what, TStringView reason) {
    dialogs.SayFailure(title, first, what, reason);
    return std::intptr_t{0};
  };
  const std::optional<TItemIdentity> identity = DecodeIdentity(item.UserData.Data);
  if (!identity) return 0;
  // The stem is measured, so sixteen letters followed by ".prg" pass although twenty characters
  // were typed.
  if (PetsciiOfText(Stem(typed), 1024).size() > kDiskNameLength) {
    return fail(not_done, shown, Text(TMsg::kNameTooLong));
  }
  const std::string name = DiskFileNameOf(typed).petscii;
  std::optional<TImageChange> change;
  // Opened in a try of its own, so that a failure here is told as an image not changed and not as
  // a failed write.
  try {
    change.emplace(panel.Location());
  } catch (const std::exception& error) {
    return fail(TMsg::kImageNotChanged, panel.host_path(), ReasonText(error));
  }
  const std::vector<TDirectoryItem>& before = change->before().Items();
  std::int32_t index = identity->index;
  const auto at = static_cast<std::size_t>(index);
  // The index alone may point at another file if the image changed since the panel listed it, so
  // the start and the name must match too. A negative index turns into a huge one in the cast and
  // fails the bound.
  if (at >= before.size() || before[at].Start != identity->start ||
      DisplayText(before[at].Name) != shown) {
    return fail(not_done, shown, Text(TMsg::kImageChanged));
  }
  edit::TImageEditor& editor = change->editor();
  const std::string old_name = editor.Entries()[at].name;
  try {
    if (!copy) {
      // Its own name again is a success with nothing written.
      if (name == old_name) return 1;
      editor.Rename(index, name);
      change->Renamed(index, name);
    } else {
      if (name == old_name) return fail(not_done, shown, Text(TMsg::kCopyOntoItself));
      if (const std::optional<std::int32_t> existing = editor.Find(name)) {
        const edit::TEntry& entry = editor.Entries()[static_cast<std::size_t>(*existing)];
        switch (
            dialogs.AskReplaceEntry(DisplayText(name), entry.blocks, editor.Entries()[at].blocks)) {
          case TOverwriteAnswer::kOverwrite:
          case TOverwriteAnswer::kOverwriteAll:
            break;
          case TOverwriteAnswer::kSkip:
          case TOverwriteAnswer::kSkipAll:
            return 0;
          case TOverwriteAnswer::kCancel:
            return -1;
        }
        editor.Scratch(*existing);
        change->Scratched(*existing);
        // Entries after a scratched one move down by one in the editor: with the source at 5,
        // replacing entry 2 leaves it at 4, replacing entry 7 leaves it at 5.
        if (*existing < index) --index;
      }
      const edit::TAddResult result = editor.Copy(index, name);
      if (!result.added) {
        // Leaving before Save keeps the scratch made above out of the image file, so the file to
        // be replaced survives a full disk.
        return fail(not_done, shown,
                    result.no_slot
                        ? TString(Text(TMsg::kNoDirectorySlot))
                        : Format(TMsg::kNoRoom, {HostFromAscii(std::to_string(result.needed)),
                                                 HostFromAscii(std::to_string(result.free))}));
      }
      // The contents come from the image as loaded, hence the identity's index and not the one
      // lowered above.
      change->Added(result.index, name, change->before().ExtractItem(identity->index));
      change->TypeSet(result.index, editor.Entries()[static_cast<std::size_t>(result.index)].type);
    }
    change->Save();
  } catch (const edit::TRefusal& refusal) {
    return fail(not_done, shown, ReasonText(refusal.reason()));
  } catch (const std::exception& error) {
    return fail(TMsg::kCannotWriteImage, panel.host_path(), ReasonText(error));
  }
  return 1;
}

}  // namespace tolvan::far3
