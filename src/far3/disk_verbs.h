// disk_verbs: the plugins menu's entries for the image panel: the disk's name and ID, and
// the check of the disk against its BAM, shown in the host's viewer, with the fix that
// only marks sectors used.
#pragma once

#include "dialogs.h"
#include "far3_plugin.h"
#include "panel_registry.h"

namespace tolvan::far3 {

// The entries' ids (GetPluginInfoW's PluginMenu, OpenW's Guid from OPEN_PLUGINSMENU).
inline constexpr TGuid kDiskLabelMenuGuid = {
    0x6f1d2e83, 0x4a7c, 0x4b90, {0x8e, 0x25, 0x3d, 0x61, 0xa0, 0x9b, 0x47, 0xc2}};
inline constexpr TGuid kCheckDiskMenuGuid = {
    0x93c0b5e4, 0x27d8, 0x41a6, {0xbc, 0x13, 0x5f, 0x86, 0x0e, 0x7a, 0xd2, 0x19}};

// Asks "NAME,ID", filled in with the disk's own, and writes them where the format keeps
// them, in one checked write. Whatever fails is said. Gives whether the image was written.
bool ChangeDiskLabel(TPanel& panel, const TDialogs& dialogs);

// Checks the panel's disk (its root), shows the report in the host's viewer, and when
// something reached is marked free asks whether to mark it used, which goes through the
// checked write-back. Whatever fails is said. Gives whether the image was written.
bool CheckDisk(TPanel& panel, const TDialogs& dialogs);

}  // namespace tolvan::far3
