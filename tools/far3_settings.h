// far3_settings: the file manager's settings store for FAR 3 plugins, as SettingsControl
// gives it: numbers by name under the plugin's key, kept in memory for the run and, where a
// settings file is named, read from it at the start and written back to it after each
// change, so they survive from one run of the host to the next.
#pragma once

#include <cstdint>
#include <string>

#include "far3_plugin.h"

namespace tolvan::host {

// Reads the numbers kept in path ("NAME=NUMBER" lines), if the file is there, and keeps
// path for the writes that follow. Throws std::runtime_error when it cannot be read.
void UseSettingsFile(const std::string& path);

// Sets one number, as a plugin's SCTL_SET would; written to the settings file at once.
void SetSetting(const std::string& name, std::uint64_t value);

// SettingsControl: SCTL_CREATE for any plugin, SCTL_GET and SCTL_SET of numbers, SCTL_FREE.
std::intptr_t TOLVAN_FAR3_WINAPI Far3SettingsControl(far3::HANDLE handle, std::int32_t command,
                                                     std::intptr_t param1, void* param2);

}  // namespace tolvan::host
