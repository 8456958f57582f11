// far3_dialog_api: one dialog at a time, held as the plugin gave its items.
#include "far3_dialog_api.h"

#include <memory>
#include <vector>

#include "far3_text.h"
#include "os_text.h"
#include "wide_text.h"

namespace tolvan::host {

namespace {

// Set by AnswerNextDialog and used up by the next Far3DialogRun, whichever dialog that runs;
// Far3DialogInit doesn't look at it.
std::map<std::string, std::intptr_t> dialog_answers;

// A label as shown: the '&' that marks its key left out.
std::string Shown(const far3::TChar* text) {
  std::string shown;
  for (const char c : HostText(text)) {
    if (c != '&') shown += c;
  }
  return shown;
}

// What a dialog handle points to. Each item's Data points into texts, so texts must stay unchanged
// for as long as the dialog lives.
struct TDialog {
  std::vector<far3::FarDialogItem> items;
  std::vector<std::basic_string<far3::TChar>> texts;  // the items' texts, kept: the plugin's may go
};

}  // namespace

// Replaces answers still waiting from an earlier call; the two sets are not merged.
void AnswerNextDialog(std::map<std::string, std::intptr_t> states) {
  dialog_answers = std::move(states);
}

far3::HANDLE TOLVAN_FAR3_WINAPI
Far3DialogInit(const far3::TGuid* /*plugin_id*/, const far3::TGuid* /*id*/, std::intptr_t /*x1*/,
               std::intptr_t /*y1*/, std::intptr_t /*x2*/, std::intptr_t /*y2*/,
               const far3::TChar* /*help_topic*/, const far3::FarDialogItem* items,
               std::size_t count, std::intptr_t /*reserved*/, std::uint64_t /*flags*/,
               far3::DialogProcFn /*dialog_proc*/, void* /*param*/) {
  // No exception may pass into the plugin, so a failure becomes the handle -1, and the unique_ptr
  // frees a half-built dialog.
  try {
    if (items == nullptr || count == 0) return reinterpret_cast<far3::HANDLE>(-1);
    auto dialog = std::make_unique<TDialog>();
    dialog->items.assign(items, items + count);
    dialog->texts.reserve(count);
    // A null Data becomes an empty text, so the later code can read every item's Data without a
    // check.
    for (far3::FarDialogItem& item : dialog->items) {
      static const far3::TChar kNone[] = {0};
      dialog->texts.emplace_back(item.Data != nullptr ? item.Data : kNone);
    }
    // Done only once all the texts are in place, since a vector that grows moves its strings and
    // can leave earlier c_str() pointers dangling.
    for (std::size_t i = 0; i < count; ++i) dialog->items[i].Data = dialog->texts[i].c_str();
    return dialog.release();
  } catch (...) {
    return reinterpret_cast<far3::HANDLE>(-1);
  }
}

// The final states stay in the items, where Far3SendDlgMessage reads them after the run. The
// result is the index of the default button, or -1 if there is none.
std::intptr_t TOLVAN_FAR3_WINAPI Far3DialogRun(far3::HANDLE handle) {
  auto* dialog = static_cast<TDialog*>(handle);
  std::vector<far3::FarDialogItem>& items = dialog->items;
  // The answers, each given to the item whose label holds its key.
  for (const auto& [key, state] : dialog_answers) {
    for (std::size_t i = 0; i < items.size(); ++i) {
      const bool box = items[i].Type == far3::DI_CHECKBOX;
      const bool radio = items[i].Type == far3::DI_RADIOBUTTON;
      // The key may be any part of the label, case counting: "all" finds "Sm&all". The first match
      // in item order takes the answer, and a key found nowhere changes nothing.
      if ((!box && !radio) || Shown(items[i].Data).find(key) == std::string::npos) continue;
      if (radio && state == far3::BSTATE_CHECKED) {
        // The group: from its first button (DIF_GROUP) on to the next group or item.
        std::size_t first = i;
        // With radio buttons at 3, 4 and 5, and DIF_GROUP on 3 and 6, checking 5 walks back to 3,
        // and the next loop clears 3 to 5 and stops at 6.
        while (first > 0 && (items[first].Flags & far3::DIF_GROUP) == 0 &&
               items[first - 1].Type == far3::DI_RADIOBUTTON) {
          --first;
        }
        for (std::size_t k = first; k < items.size() && items[k].Type == far3::DI_RADIOBUTTON &&
                                    (k == first || (items[k].Flags & far3::DIF_GROUP) == 0);
             ++k) {
          items[k].Selected = far3::BSTATE_UNCHECKED;
        }
      }
      // Set after the group is cleared, as the clearing covers this button too.
      items[i].Selected = state;
      break;
    }
  }
  // Dropped even where no label matched, so that they can't reach a later dialog.
  dialog_answers.clear();
  std::string line = "tolvan-host: the plugin asks";
  std::intptr_t pressed = -1;
  for (std::size_t i = 0; i < items.size(); ++i) {
    const far3::FarDialogItem& item = items[i];
    const std::string shown = Shown(item.Data);
    switch (item.Type) {
      case far3::DI_DOUBLEBOX:
        line += " (" + shown + "):";
        break;
      case far3::DI_TEXT:
        if (!shown.empty()) line += " " + shown + " |";
        break;
      case far3::DI_RADIOBUTTON:
        if (item.Selected == far3::BSTATE_CHECKED) line += " (*) " + shown + " |";
        break;
      case far3::DI_CHECKBOX:
        line += std::string(item.Selected == far3::BSTATE_CHECKED  ? " [x] "
                            : item.Selected == far3::BSTATE_3STATE ? " [?] "
                                                                   : " [ ] ") +
                shown + " |";
        break;
      case far3::DI_BUTTON:
        if ((item.Flags & far3::DIF_DEFAULTBUTTON) != 0) {
          pressed = static_cast<std::intptr_t>(i);
          line += " answered: " + shown;
        }
        break;
      default:
        break;
    }
  }
  Print(stderr, line + "\n");
  return pressed;
}

void TOLVAN_FAR3_WINAPI Far3DialogFree(far3::HANDLE handle) {
  delete static_cast<TDialog*>(handle);
}

// param1 is the item's index; one out of range gives 0, as does a message not handled here.
std::intptr_t TOLVAN_FAR3_WINAPI Far3SendDlgMessage(far3::HANDLE handle, std::intptr_t msg,
                                                    std::intptr_t param1, void* /*param2*/) {
  const auto* dialog = static_cast<const TDialog*>(handle);
  if (param1 < 0 || static_cast<std::size_t>(param1) >= dialog->items.size()) return 0;
  const far3::FarDialogItem& item = dialog->items[static_cast<std::size_t>(param1)];
  switch (msg) {
    case far3::DM_GETCHECK:
      return item.Selected;
    case far3::DM_GETCONSTTEXTPTR:
      // The dialog's own copy of the text, valid until Far3DialogFree.
      return reinterpret_cast<std::intptr_t>(item.Data);
    default:
      return 0;
  }
}

}  // namespace tolvan::host
