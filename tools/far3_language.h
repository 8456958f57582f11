// far3_language: the plugin's language files as the file manager reads them for GetMsg: every
// *.lng file in the plugin's folder, the one whose ".Language=" names the chosen language
// (English by default) taken, else the English one, else the last one read. Like the file
// manager, the host reads them when the plugin first asks for a message, not at its start.
#pragma once

#include <cstdint>
#include <string>

#include "far3_plugin.h"

namespace tolvan::host {

// The language the file manager is set to, by its name in the files ("English",
// "Russian"; any case); before the plugin starts.
void ChooseLanguage(const std::string& language);

// The language files are those in the folder of the plugin file plugin_path, read at the
// first message asked (GetMsg, SaysInChosenLanguage) after this call.
void UseLanguageFilesOf(const std::string& plugin_path);

// GetMsg: the message of that number from the file taken, "" where there is none.
const far3::TChar* TOLVAN_FAR3_WINAPI Far3GetMsg(const far3::TGuid* plugin_id, std::intptr_t id);

// Whether text is english as the user reads it in the chosen language: english itself, or
// the chosen file's message of a number whose English message is english (a menu entry).
bool SaysInChosenLanguage(const std::string& text, const std::string& english);

}  // namespace tolvan::host
