// attributes: the selection read through PanelControl, one dialog, the editor's SetType
// for each file, one save.
#include "attributes.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "help_topics.h"
#include "image_change.h"
#include "item_identity.h"
#include "petscii.h"
#include "plugin_identity.h"
#include "startup_info.h"

namespace tolvan::far3 {
namespace {

// The host's own handle for the panel that has the focus.
const HANDLE kActivePanel = reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(-1));
// A directory holds fewer entries than this: the host's list ends before.
constexpr std::intptr_t kMostItems = 2048;

// A type byte holds the kind in its low four bits and the two flags above: 0xC2 is a closed,
// locked PRG, and 0x82 is the same file unlocked.
constexpr std::uint8_t kTypeMask = 0x0F;
constexpr std::uint8_t kLocked = 0x40;
constexpr std::uint8_t kClosed = 0x80;
constexpr std::uint8_t kRel = 4;

// What the panel showed for a file. ChangeAttributes compares both fields with the image before it
// touches the entry.
struct TPicked {
  TItemIdentity identity;
  TString name;
};

// The items the host's active panel works on, ours only (not its "..").
std::vector<TPicked> PickedItems() {
  // Walks the selection by position until the host gives no further item. The result is empty when
  // the host offers no PanelControl.
  std::vector<TPicked> picked;
  const PanelControlFn control = StartupInfo().PanelControl;
  if (control == nullptr) return picked;
  std::vector<std::max_align_t> room;
  for (std::intptr_t i = 0; i < kMostItems; ++i) {
    // The host is asked twice for each item: with a null Item it gives the size needed, and then
    // it fills the buffer supplied.
    FarGetPluginPanelItem get{sizeof(FarGetPluginPanelItem), 0, nullptr};
    const std::intptr_t size = control(kActivePanel, FCTL_GETSELECTEDPANELITEM, i, &get);
    if (size <= 0 || static_cast<std::size_t>(size) < sizeof(PluginPanelItem)) break;
    // Units of max_align_t give the buffer an alignment fit for a PluginPanelItem, and the extra
    // unit covers the division's remainder: with 16-byte units, 100 bytes take 7 units, or 112
    // bytes.
    room.assign(static_cast<std::size_t>(size) / sizeof(std::max_align_t) + 1, {});
    get.Size = static_cast<std::size_t>(size);
    get.Item = reinterpret_cast<PluginPanelItem*>(room.data());
    if (control(kActivePanel, FCTL_GETSELECTEDPANELITEM, i, &get) <= 0) break;
    // An item without a readable identity is passed over and the walk goes on. The name is copied
    // because the next pass reuses the buffer.
    const std::optional<TItemIdentity> identity = DecodeIdentity(get.Item->UserData.Data);
    if (identity && get.Item->FileName != nullptr) {
      picked.push_back({*identity, TString(ViewOf(get.Item->FileName))});
    }
  }
  return picked;
}

// The dialog's items, by place.
enum : std::size_t {
  kBox,
  kWhat,
  kTypeLabel,
  kPrg,
  kSeq,
  kUsr,
  kDel,
  kOwnType,
  kLockedBox,
  kClosedBox,
  kRelNote,
  kSeparator,
  kSetButton,
  kCancelButton,
  kItems
};
// Same order as kPrg to kDel in the enum above, which must stay consecutive: AskChoice pairs item
// kPrg + k with kRadioKinds[k].
constexpr std::uint8_t kRadioKinds[] = {2, 1, 3, 0};  // PRG, SEQ, USR, DEL

// What the dialog gave: the kind for every file (or nothing: each its own), and each box's
// state.
struct TChoice {
  std::optional<std::uint8_t> kind;
  // The third state stands for "leave as it is", so a choice that is never filled in changes
  // neither flag.
  std::intptr_t locked = BSTATE_3STATE;
  std::intptr_t closed = BSTATE_3STATE;
};

// Mixed files give the third state. With at least one file, all and none cannot both be true.
std::intptr_t StateOf(bool all, bool none) {
  return all ? BSTATE_CHECKED : none ? BSTATE_UNCHECKED : BSTATE_3STATE;
}

// types must not be empty, since its first element decides the radio button. Gives nothing when
// the host lacks a dialog function, when the dialog cannot be made, or when it is closed other
// than by Set.
std::optional<TChoice> AskChoice(const std::vector<std::uint8_t>& types, const TString& what) {
  const PluginStartupInfo info = StartupInfo();
  if (info.DialogInit == nullptr || info.DialogRun == nullptr || info.DialogFree == nullptr ||
      info.SendDlgMessage == nullptr) {
    return std::nullopt;
  }
  // The flags start true and each file can only clear them; rel works the other way. For 0x82 and
  // 0xC1 the kinds differ, Locked is mixed and shows its third state, and Closed is checked.
  bool same_kind = true, all_locked = true, no_locked = true, all_closed = true, no_closed = true,
       rel = false;
  for (const std::uint8_t type : types) {
    same_kind = same_kind && (type & kTypeMask) == (types[0] & kTypeMask);
    all_locked = all_locked && (type & kLocked) != 0;
    no_locked = no_locked && (type & kLocked) == 0;
    all_closed = all_closed && (type & kClosed) != 0;
    no_closed = no_closed && (type & kClosed) == 0;
    rel = rel || (type & kTypeMask) == kRel;
  }
  constexpr std::intptr_t kWidth = 52, kHeight = 13;
  std::array<FarDialogItem, kItems> items{};
  auto set = [&](std::size_t i, std::int32_t type, std::intptr_t x, std::intptr_t y,
                 const TChar* text, std::uint64_t flags = 0) {
    items[i].Type = type;
    items[i].X1 = x;
    items[i].Y1 = y;
    items[i].Data = text;
    items[i].Flags = flags;
  };
  set(kBox, DI_DOUBLEBOX, 3, 1, Text(TMsg::kTitleAttributes));
  items[kBox].X2 = kWidth - 4;
  items[kBox].Y2 = kHeight - 2;
  set(kWhat, DI_TEXT, 5, 2, what.c_str());
  set(kTypeLabel, DI_TEXT, 5, 3, Text(TMsg::kAttributeType));
  set(kPrg, DI_RADIOBUTTON, 5, 4, TOLVAN_TEXT("&PRG"), DIF_GROUP);
  set(kSeq, DI_RADIOBUTTON, 15, 4, TOLVAN_TEXT("S&EQ"));
  set(kUsr, DI_RADIOBUTTON, 25, 4, TOLVAN_TEXT("&USR"));
  set(kDel, DI_RADIOBUTTON, 35, 4, TOLVAN_TEXT("&DEL"));
  set(kOwnType, DI_RADIOBUTTON, 5, 5, Text(TMsg::kAttributeKeepType),
      same_kind && !rel ? DIF_DISABLE : 0);
  set(kLockedBox, DI_CHECKBOX, 5, 6, Text(TMsg::kAttributeLocked), DIF_3STATE);
  set(kClosedBox, DI_CHECKBOX, 5, 7, Text(TMsg::kAttributeClosed), DIF_3STATE);
  set(kRelNote, DI_TEXT, 5, 8, rel ? Text(TMsg::kAttributesRelShown) : TOLVAN_TEXT(""));
  set(kSeparator, DI_TEXT, -1, 9, nullptr, DIF_SEPARATOR | DIF_BOXCOLOR);
  set(kSetButton, DI_BUTTON, 0, 10, Text(TMsg::kButtonSet),
      DIF_CENTERGROUP | DIF_DEFAULTBUTTON | DIF_FOCUS);
  set(kCancelButton, DI_BUTTON, 0, 10, Text(TMsg::kButtonCancel), DIF_CENTERGROUP);
  items[kLockedBox].Selected = StateOf(all_locked, no_locked);
  items[kClosedBox].Selected = StateOf(all_closed, no_closed);
  // "Keep type" stays chosen when the kinds differ, when a REL file is among them, or when the
  // shared kind is not one of the four offered.
  std::size_t radio = kOwnType;
  if (same_kind && !rel) {
    for (std::size_t k = 0; k < 4; ++k) {
      if ((types[0] & kTypeMask) == kRadioKinds[k]) radio = kPrg + k;
    }
  }
  items[radio].Selected = BSTATE_CHECKED;

  const HANDLE dialog = info.DialogInit(&kPluginGuid, &kAttributesDialogId, -1, -1, kWidth, kHeight,
                                        HelpTopicOf(kAttributesDialogId), items.data(),
                                        items.size(), 0, 0, nullptr, nullptr);
  // Both null and -1 count as failure, and neither may be passed on to DialogRun or DialogFree.
  if (dialog == nullptr || dialog == reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(-1))) {
    return std::nullopt;
  }
  std::optional<TChoice> choice;
  // DialogRun gives the place of the item that closed the dialog, so Cancel and Escape leave
  // choice empty.
  if (info.DialogRun(dialog) == static_cast<std::intptr_t>(kSetButton)) {
    choice.emplace();
    // The states are asked from the live dialog, so this has to come before DialogFree. If "keep
    // type" is chosen, none of the four matches and kind stays empty.
    for (std::size_t k = 0; k < 4; ++k) {
      if (info.SendDlgMessage(dialog, DM_GETCHECK, static_cast<std::intptr_t>(kPrg + k), nullptr) ==
          BSTATE_CHECKED) {
        choice->kind = kRadioKinds[k];
      }
    }
    choice->locked = info.SendDlgMessage(dialog, DM_GETCHECK, kLockedBox, nullptr);
    choice->closed = info.SendDlgMessage(dialog, DM_GETCHECK, kClosedBox, nullptr);
  }
  info.DialogFree(dialog);
  return choice;
}

// Bits outside the kind and the two flags pass through unchanged. With SEQ chosen, Locked checked
// and Closed in its third state, 0x82 becomes 0xC1, while a REL file's 0x84 becomes 0xC4: it is
// locked but keeps its kind.
std::uint8_t Applied(std::uint8_t type, const TChoice& choice) {
  std::uint8_t result = type;
  if (choice.kind && (type & kTypeMask) != kRel) {
    result = static_cast<std::uint8_t>((result & ~kTypeMask) | *choice.kind);
  }
  if (choice.locked != BSTATE_3STATE) {
    result = static_cast<std::uint8_t>(choice.locked == BSTATE_CHECKED ? result | kLocked
                                                                       : result & ~kLocked);
  }
  if (choice.closed != BSTATE_3STATE) {
    result = static_cast<std::uint8_t>(choice.closed == BSTATE_CHECKED ? result | kClosed
                                                                       : result & ~kClosed);
  }
  return result;
}

}  // namespace

// Matches the panel's files against the image as it is now, asks once for all of them, applies the
// answer to each type byte in the editor, and saves once at the end. A file that fails a check or
// is refused is reported and left out while the others go on.
bool ChangeAttributes(TPanel& panel, const TDialogs& dialogs) {
  const std::vector<TPicked> picked = PickedItems();
  if (picked.empty()) return false;
  auto say = [&](TMsg first, TStringView what, TStringView reason) {
    dialogs.SayFailure(TMsg::kTitleAttributes, first, what, reason);
  };
  std::optional<TImageChange> change;
  try {
    change.emplace(panel.Location());
  } catch (const std::exception& error) {
    say(TMsg::kImageNotChanged, panel.host_path(), ReasonText(error));
    return false;
  }
  const std::vector<TDirectoryItem>& before = change->before().Items();
  std::vector<std::uint8_t> types;
  std::vector<const TPicked*> found;
  for (const TPicked& p : picked) {
    // A negative index turns into a huge value here and fails the bounds test that follows.
    const auto at = static_cast<std::size_t>(p.identity.index);
    // The image may have changed since the panel was read, so the position alone is not trusted:
    // start block and shown name must agree as well. The bounds test comes first because the
    // others read before[at].
    if (at >= before.size() || before[at].Start != p.identity.start ||
        DisplayText(before[at].Name) != p.name || before[at].Partition) {
      say(TMsg::kNotChanged, p.name,
          before.size() > at && before[at].Partition ? TStringView(Text(TMsg::kPartitionKeepsType))
                                                     : TStringView(Text(TMsg::kImageChanged)));
      continue;
    }
    // types and found grow together, so types[i] belongs to found[i]. The pointers stay good
    // because picked is not altered after this.
    types.push_back(before[at].FileType);
    found.push_back(&p);
  }
  if (found.empty()) return false;
  const TString what = found.size() == 1 ? Format(TMsg::kAttributesOne, {found[0]->name})
                                         : Format(TMsg::kAttributesMany,
                                                  {HostFromAscii(std::to_string(found.size()))});
  const std::optional<TChoice> choice = AskChoice(types, what);
  if (!choice) return false;
  bool changed = false;
  for (std::size_t i = 0; i < found.size(); ++i) {
    const std::uint8_t type = Applied(types[i], *choice);
    // A file that already has the chosen type is skipped, so pressing Set without changing
    // anything writes nothing.
    if (type == types[i]) continue;
    try {
      // TypeSet follows SetType, so a refused change is not recorded in change.
      change->editor().SetType(found[i]->identity.index, type);
      change->TypeSet(found[i]->identity.index, type);
      changed = true;
    } catch (const edit::TRefusal& refusal) {
      say(TMsg::kNotChanged, found[i]->name, ReasonText(refusal.reason()));
    }
  }
  if (!changed) return false;
  try {
    // A refusal is told as "image not changed", other errors as a failed write. Both return false,
    // even though the editor had accepted the new types.
    change->Save();
  } catch (const edit::TRefusal& refusal) {
    say(TMsg::kImageNotChanged, panel.host_path(), ReasonText(refusal.reason()));
    return false;
  } catch (const std::exception& error) {
    say(TMsg::kCannotWriteImage, panel.host_path(), ReasonText(error));
    return false;
  }
  return true;
}

}  // namespace tolvan::far3
