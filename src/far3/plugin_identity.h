// plugin_identity: who the plugin is to its host, the GUID every host call names it by.
#pragma once

#include <cstring>

#include "far3_plugin.h"

namespace tolvan::far3 {

// The plugin's identity, as GetGlobalInfoW gives it.
inline constexpr TGuid kPluginGuid = {
    0xdb33a469, 0x60e3, 0x4bfd, {0x8e, 0x1f, 0x8d, 0x8c, 0x50, 0xaf, 0x2c, 0x50}};
// The oldest host whose records match ours (build 3596).
inline constexpr VersionInfo kMinFarVersion = {3, 0, 0, 3596, VS_RELEASE};

// Whether two GUIDs (a menu entry's, a panel's owner) are the same.
inline bool SameGuid(const TGuid& a, const TGuid& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

}  // namespace tolvan::far3
