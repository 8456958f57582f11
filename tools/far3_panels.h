// far3_panels: the host's panel state and viewer for FAR 3 plugins: PanelControl tells a
// plugin which panel is active, which item is under its cursor and which are selected, as
// the session sets them; Viewer takes what the plugin shows and keeps its text for the command to
// print.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "far3_plugin.h"
#include "panel_session.h"

namespace tolvan::host {

// What PanelControl gives for the active panel from now on: FCTL_GETPANELINFO the
// plugin's panel handle and the owner's GUID (null and zero for a folder panel), and
// FCTL_GETCURRENTPANELITEM a copy of current (with its name) when given. The record and
// the name must live until the next call.
void SetActivePanel(far3::HANDLE plugin_panel, const far3::TGuid& owner,
                    const far3::PluginPanelItem* current);

// FCTL_GETSELECTEDPANELITEM gives these items, in order (what a command works on: the
// selection, or the current item); FCTL_UPDATEPANEL and FCTL_REDRAWPANEL succeed and do
// nothing. The items and their names must live until the next call.
void SelectInPanel(std::vector<far3::PluginPanelItem> items);

std::intptr_t TOLVAN_FAR3_WINAPI Far3PanelControl(far3::HANDLE panel, std::int32_t command,
                                                  std::intptr_t param1, void* param2);

// Viewer: reads the file's text, keeps it, and gives 1; with VF_DELETEONCLOSE (as when the
// viewer closes) removes the file and then its folder if that is empty. 0 when the file
// cannot be read.
std::intptr_t TOLVAN_FAR3_WINAPI Far3Viewer(const far3::TChar* file_name, const far3::TChar* title,
                                            std::intptr_t x1, std::intptr_t y1, std::intptr_t x2,
                                            std::intptr_t y2, std::uint64_t flags,
                                            std::uintptr_t code_page);

// What the plugin showed in the viewer since the last call, in order; cleared by the call.
std::vector<TShownText> TakeViewed();

}  // namespace tolvan::host
