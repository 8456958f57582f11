// host_panels: what the host tells of its two panels through PanelControl (which panel is
// ours, what the other one is, the item under the cursor) and its asking them to read
// their items again.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "far3_plugin.h"
#include "panel_registry.h"

namespace tolvan::far3 {

// The item under the active panel's cursor, as the host copies it out: the record, with
// its texts in the same block after it.
class TCurrentItem {
 public:
  // False when the host tells no item (no PanelControl, or it refused).
  bool Read();
  PluginPanelItem& item() { return *reinterpret_cast<PluginPanelItem*>(room_.data()); }

 private:
  struct alignas(std::max_align_t) Unit {
    unsigned char bytes[alignof(std::max_align_t)];
  };
  std::vector<Unit> room_;
};

// The panel of ours that is the host's active panel (FCTL_GETPANELINFO), or null: the
// host calls the plugins menu with no word of the panel it was opened in.
std::shared_ptr<TPanel> ActivePanelOfOurs();

// Whether the host's other panel shows a plugin's items (ours or another plugin's), not a
// folder: false when the host does not tell.
bool PassivePanelIsAPlugins();

// Has the host read both panels' items again and redraw them, after a change the host
// did not make itself (a key's): the other panel may show the same image.
void RereadPanels();

}  // namespace tolvan::far3
