// far3_screen: the host's screen, taskbar and path functions for FAR 3 plugins. The host
// has no screen of its own: it saves and restores nothing and shows no taskbar, and says
// each was done; a path is shortened as the file manager shortens it.
#pragma once

#include <cstdint>

#include "far3_plugin.h"

namespace tolvan::host {

// SaveScreen: a handle that stands for the screen, never null; RestoreScreen takes it back.
far3::HANDLE TOLVAN_FAR3_WINAPI Far3SaveScreen(std::intptr_t x1, std::intptr_t y1, std::intptr_t x2,
                                               std::intptr_t y2);
void TOLVAN_FAR3_WINAPI Far3RestoreScreen(far3::HANDLE screen);

// AdvControl: every command is taken, and changes nothing; gives TRUE.
std::intptr_t TOLVAN_FAR3_WINAPI Far3AdvControl(const far3::TGuid* plugin_id, std::int32_t command,
                                                std::intptr_t param1, void* param2);

// TruncPathStr: text longer than max_length becomes its root ("C:\", "\\server\share\",
// "/"), "..." and its end, from a separator where one is in reach, so that the last parts
// and the name stay whole; without room for the root, "..." and the end. Gives text.
far3::TChar* TOLVAN_FAR3_WINAPI Far3TruncPathStr(far3::TChar* text, std::intptr_t max_length);

}  // namespace tolvan::host
