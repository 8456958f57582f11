// panel_session_far1: the FAR 1.x sequence. SetStartupInfo and GetPluginInfo at load,
// OpenFilePlugin when a file is opened, GetOpenPluginInfo for the title, GetFindData and
// FreeFindData for the listing, GetFiles for a copy.
#pragma once

#include <memory>

#include "panel_session.h"
#include "plugin_loader.h"

namespace tolvan::host {

// Finds the ten exports of the interface and starts the plugin. Throws THostError when one
// is missing.
std::unique_ptr<TPanelSession> StartFar1Plugin(std::unique_ptr<TPlugin> plugin);

}  // namespace tolvan::host
