// host_panels: PanelControl's FCTL_GETPANELINFO, FCTL_GETCURRENTPANELITEM and
// FCTL_UPDATEPANEL / FCTL_REDRAWPANEL, for the active panel and the other one.
#include "host_panels.h"

#include <optional>

#include "plugin_identity.h"
#include "startup_info.h"

namespace tolvan::far3 {
namespace {

// The panel's record, or nothing when the host tells none.
std::optional<PanelInfo> InfoOf(HANDLE panel) {
  const PanelControlFn control = StartupInfo().PanelControl;
  if (control == nullptr) return std::nullopt;
  PanelInfo info{};
  // The size is filled in before the call, as the host reads it to know which layout of the record
  // it was given.
  info.StructSize = sizeof info;
  if (control(panel, FCTL_GETPANELINFO, 0, &info) == 0) return std::nullopt;
  return info;
}

}  // namespace

// Asks twice: with no buffer the host answers the size needed, then it fills the room made for it.
// Use item() only after this returns true; before that room_ may be empty or hold no complete
// record.
bool TCurrentItem::Read() {
  const PanelControlFn control = StartupInfo().PanelControl;
  if (control == nullptr) return false;
  FarGetPluginPanelItem get{sizeof get, 0, nullptr};
  const std::intptr_t size = control(PANEL_ACTIVE, FCTL_GETCURRENTPANELITEM, 0, &get);
  if (size < static_cast<std::intptr_t>(sizeof(PluginPanelItem))) return false;
  // Rounded up to whole units, which keep the record aligned: with units of 16 bytes, 100 bytes
  // take 7 units, and the host is told 112.
  room_.assign((static_cast<std::size_t>(size) + sizeof(Unit) - 1) / sizeof(Unit), Unit{});
  get.Size = room_.size() * sizeof(Unit);
  get.Item = reinterpret_cast<PluginPanelItem*>(room_.data());
  return control(PANEL_ACTIVE, FCTL_GETCURRENTPANELITEM, 0, &get) != 0;
}

std::shared_ptr<TPanel> ActivePanelOfOurs() {
  const std::optional<PanelInfo> info = InfoOf(PANEL_ACTIVE);
  // The owner is compared before the lookup, since another plugin's handle means nothing among our
  // panels.
  if (!info || !SameGuid(info->OwnerGuid, kPluginGuid)) return nullptr;
  return FindPanel(info->PluginHandle);
}

bool PassivePanelIsAPlugins() {
  const std::optional<PanelInfo> info = InfoOf(PANEL_PASSIVE);
  return info && info->PluginHandle != nullptr;
}

void RereadPanels() {
  const PanelControlFn control = StartupInfo().PanelControl;
  if (control == nullptr) return;
  // Each panel is updated before it is redrawn, so that the new items are drawn; a refusal for one
  // does not stop the other.
  for (const HANDLE panel : {PANEL_ACTIVE, PANEL_PASSIVE}) {
    control(panel, FCTL_UPDATEPANEL, 1, nullptr);
    control(panel, FCTL_REDRAWPANEL, 0, nullptr);
  }
}

}  // namespace tolvan::far3
