// panel_session_far3: the FAR 3 sequence, as the file manager's build 6727 calls a plugin
// that opens files. GetGlobalInfoW, SetStartupInfoW and GetPluginInfoW at load; AnalyseW
// with the file's name and first bytes, then OpenW(OPEN_ANALYSE) with the same record; for
// the panel GetOpenPanelInfoW, GetFindDataW, the host's own copy of each item, then
// FreeFindDataW; GetFilesW with those copies; each item's UserData.FreeData when the copies
// are dropped, then ClosePanelW.
#pragma once

#include <memory>

#include "panel_session.h"
#include "plugin_loader.h"

namespace tolvan::host {

// Finds the exports the sequence calls, checks what GetGlobalInfoW gives as the file
// manager checks it, and starts the plugin. Throws THostError when an export is missing or
// the file manager would not load the plugin.
std::unique_ptr<TPanelSession> StartFar3Plugin(std::unique_ptr<TPlugin> plugin);

}  // namespace tolvan::host
