// far3_panel_calls: the file manager's panel, viewer and dialog services for FAR 3 plugins,
// as a host with no one at the keyboard offers them. The panel's selection is the one the
// command gave; the viewer prints the file it shows on stdout; a dialog is answered as the
// command says, then as Enter would: its default button. What the plugin asks goes to
// stderr, with the answer given.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "far3_plugin.h"

namespace tolvan::host {

// FCTL_GETSELECTEDPANELITEM gives these items, in order; FCTL_UPDATEPANEL and
// FCTL_REDRAWPANEL do nothing and succeed; every other command fails.
void SelectInPanel(std::vector<far3::PluginPanelItem> items);
std::intptr_t TOLVAN_FAR3_WINAPI Far3PanelControl(far3::HANDLE panel, std::int32_t command,
                                                  std::intptr_t param1, void* param2);

// Prints the file's text, its line ends as "\n", on stdout; with VF_DELETEONCLOSE removes
// the file and then its folder when that is left empty. Gives 1, 0 when the file cannot be
// read.
// The text the viewer printed last.
const std::string& LastViewedText();
std::intptr_t TOLVAN_FAR3_WINAPI Far3Viewer(const far3::TChar* file_name, const far3::TChar* title,
                                            std::intptr_t x1, std::intptr_t y1, std::intptr_t x2,
                                            std::intptr_t y2, std::uint64_t flags,
                                            std::uintptr_t code_page);

// The next dialog's answers: the state each radio button or check box whose label holds
// the key (its '&' left out) is given before Enter (BSTATE_*; a radio button checked
// unchecks the others of its group).
void AnswerNextDialog(std::map<std::string, std::intptr_t> states);
far3::HANDLE TOLVAN_FAR3_WINAPI Far3DialogInit(const far3::TGuid* plugin_id, const far3::TGuid* id,
                                               std::intptr_t x1, std::intptr_t y1, std::intptr_t x2,
                                               std::intptr_t y2, const far3::TChar* help_topic,
                                               const far3::FarDialogItem* items, std::size_t count,
                                               std::intptr_t reserved, std::uint64_t flags,
                                               far3::DialogProcFn dialog_proc, void* param);
std::intptr_t TOLVAN_FAR3_WINAPI Far3DialogRun(far3::HANDLE dialog);
void TOLVAN_FAR3_WINAPI Far3DialogFree(far3::HANDLE dialog);
std::intptr_t TOLVAN_FAR3_WINAPI Far3SendDlgMessage(far3::HANDLE dialog, std::intptr_t msg,
                                                    std::intptr_t param1, void* param2);

}  // namespace tolvan::host
