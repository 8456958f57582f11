// far3_startup: what the host hands a FAR 3 plugin when it starts it: the version the host
// stands for, the startup record and the standard functions the record points to.
#pragma once

#include "far3_plugin.h"

namespace tolvan::host {

// The file manager's build this host follows in its calls.
inline constexpr far3::VersionInfo kFar3Version = {3, 0, 0, 6727, far3::VS_RELEASE};

// Whether a host of version current loads a plugin that asks for required: major, minor,
// build and revision in that order, the stage aside, as the file manager compares them.
bool Far3VersionAtLeast(const far3::VersionInfo& current, const far3::VersionInfo& required);

// The startup record and its standard functions, side by side: fill it where it stays put
// until SetStartupInfoW returns (the plugin copies both, as it must with the file manager,
// whose own are local too).
struct TFar3Startup {
  far3::PluginStartupInfo info{};
  far3::FarStandardFunctions functions{};
};

// The one place that says which of the host's services a plugin gets. module_name: the
// plugin file's full path, kept by the caller for as long as the plugin is loaded.
void FillStartup(TFar3Startup& startup, const far3::TChar* module_name);

}  // namespace tolvan::host
