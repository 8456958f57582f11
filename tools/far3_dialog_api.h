// far3_dialog_api: the file manager's dialog calls for FAR 3 plugins, as a host with no one
// at the keyboard offers them: a dialog is answered as the command says, then as Enter
// would, by its default button. What the plugin asks goes to stderr, with the answer given.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include "far3_plugin.h"

namespace tolvan::host {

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
