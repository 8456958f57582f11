// configure_dialog: the dialog made from one table of controls, a group of radio buttons
// for each choice among several and a check box for each yes or no, laid out one per line.
#include "configure_dialog.h"

#include <algorithm>
#include <vector>

#include "configuration.h"
#include "help_topics.h"
#include "messages.h"
#include "plugin_identity.h"
#include "startup_info.h"

namespace tolvan::far3 {
namespace {

// One control of the dialog: with a heading, radio buttons, one per value in order; without,
// a check box for a value of 0 or 1.
struct TControl {
  TMsg heading;  // TMsg::kCount: none, a check box
  std::vector<TMsg> labels;
  std::uint64_t (*get)(const TConfiguration&);
  void (*set)(TConfiguration&, std::uint64_t);
};

const std::vector<TControl>& Controls() {
  static const std::vector<TControl> controls = {
      {TMsg::kConfigHostNames,
       {TMsg::kConfigHostNamesByType, TMsg::kConfigHostNamesPrg, TMsg::kConfigHostNamesPc64},
       [](const TConfiguration& c) { return static_cast<std::uint64_t>(c.host_names); },
       [](TConfiguration& c, std::uint64_t v) { c.host_names = static_cast<THostNames>(v); }},
      {TMsg::kConfigCharacterSet,
       {TMsg::kConfigUpperGraphics, TMsg::kConfigLowerUpper},
       [](const TConfiguration& c) { return static_cast<std::uint64_t>(c.character_set); },
       [](TConfiguration& c, std::uint64_t v) { c.character_set = static_cast<TCharacterSet>(v); }},
      {TMsg::kCount,
       {TMsg::kConfigAskBeforeDeleting},
       [](const TConfiguration& c) { return std::uint64_t{c.ask_before_deleting}; },
       [](TConfiguration& c, std::uint64_t v) { c.ask_before_deleting = v != 0; }},
      {TMsg::kCount,
       {TMsg::kConfigF3ShowsViews},
       [](const TConfiguration& c) { return std::uint64_t{c.f3_shows_views}; },
       [](TConfiguration& c, std::uint64_t v) { c.f3_shows_views = v != 0; }},
  };
  return controls;
}

constexpr std::intptr_t kLeft = 5;       // where the controls start, 2 in from the frame
constexpr std::intptr_t kMinWidth = 50;  // the dialog's narrowest

// The columns a control's text takes on the screen: its '&' marks a key and is not shown,
// and a radio button's or a check box's mark takes 4 more.
std::intptr_t TextWidth(const TChar* text, bool marked) {
  std::intptr_t width = marked ? 4 : 0;
  for (const TChar* c = text; *c != 0; ++c) width += *c == TChar('&') ? 0 : 1;
  return width;
}

FarDialogItem Item(std::int32_t type, std::intptr_t x, std::intptr_t y, std::uint64_t flags,
                   const TChar* data) {
  FarDialogItem item{};
  item.Type = type;
  item.X1 = x;
  item.Y1 = y;
  item.Flags = flags;
  item.Data = data;
  return item;
}

}  // namespace

bool EditConfiguration() {
  const PluginStartupInfo startup = StartupInfo();
  if (startup.DialogInit == nullptr || startup.DialogRun == nullptr ||
      startup.DialogFree == nullptr || startup.SendDlgMessage == nullptr) {
    return false;
  }
  const TConfiguration before = CurrentConfiguration();
  std::vector<FarDialogItem> items;
  items.push_back(Item(DI_DOUBLEBOX, 3, 1, 0, Text(TMsg::kConfigTitle)));
  // Per control, the index of its first button.
  std::vector<std::size_t> first;
  std::intptr_t y = 2;
  for (const TControl& control : Controls()) {
    if (control.heading != TMsg::kCount) {
      if (y > 2) items.push_back(Item(DI_TEXT, -1, y++, DIF_SEPARATOR | DIF_BOXCOLOR, nullptr));
      items.push_back(Item(DI_TEXT, kLeft, y++, 0, Text(control.heading)));
    }
    first.push_back(items.size());
    const std::uint64_t value = control.get(before);
    for (std::size_t i = 0; i < control.labels.size(); ++i) {
      const bool radio = control.heading != TMsg::kCount;
      FarDialogItem item = Item(radio ? DI_RADIOBUTTON : DI_CHECKBOX, kLeft + (radio ? 1 : 0), y++,
                                radio && i == 0 ? DIF_GROUP : 0, Text(control.labels[i]));
      item.Selected = radio ? (value == i ? 1 : 0) : (value != 0 ? 1 : 0);
      items.push_back(item);
    }
  }
  items.push_back(Item(DI_TEXT, -1, y++, DIF_SEPARATOR | DIF_BOXCOLOR, nullptr));
  // As wide as the widest text needs, in the host's language: the frame 3 in from each side
  // and the controls 2 in from the frame.
  std::intptr_t width = kMinWidth;
  for (const FarDialogItem& item : items) {
    if (item.Data == nullptr || item.Type == DI_DOUBLEBOX) continue;
    width = std::max(width, item.X1 + TextWidth(item.Data, item.Type != DI_TEXT) + kLeft);
  }
  const std::size_t ok = items.size();
  items.push_back(
      Item(DI_BUTTON, 0, y, DIF_CENTERGROUP | DIF_DEFAULTBUTTON, Text(TMsg::kButtonOk)));
  items.push_back(Item(DI_BUTTON, 0, y, DIF_CENTERGROUP, Text(TMsg::kButtonCancel)));
  items[1].Flags |= DIF_FOCUS;
  // The buttons' row, then the frame, then a blank row.
  const std::intptr_t height = y + 3;
  items[0].X2 = width - 4;
  items[0].Y2 = y + 1;

  const HANDLE dialog = startup.DialogInit(&kPluginGuid, &kConfigureDialogId, -1, -1, width,
                                           height, kHelpConfig, items.data(), items.size(), 0,
                                           0, nullptr, nullptr);
  if (dialog == nullptr || dialog == reinterpret_cast<HANDLE>(std::intptr_t{-1})) return false;
  TConfiguration chosen = before;
  const std::intptr_t pressed = startup.DialogRun(dialog);
  if (pressed == static_cast<std::intptr_t>(ok)) {
    for (std::size_t c = 0; c < Controls().size(); ++c) {
      const TControl& control = Controls()[c];
      const bool radio = control.heading != TMsg::kCount;
      for (std::size_t i = 0; i < control.labels.size(); ++i) {
        const bool checked =
            startup.SendDlgMessage(dialog, DM_GETCHECK, static_cast<std::intptr_t>(first[c] + i),
                                   nullptr) == BSTATE_CHECKED;
        if (radio && checked) control.set(chosen, i);
        if (!radio) control.set(chosen, checked ? 1 : 0);
      }
    }
  }
  startup.DialogFree(dialog);
  if (pressed != static_cast<std::intptr_t>(ok) || chosen == before) return false;
  if (KeepConfiguration(chosen)) ReadConfiguration();
  return true;
}

}  // namespace tolvan::far3
