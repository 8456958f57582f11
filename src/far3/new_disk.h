// new_disk: the plugins menu's "Create a disk image": a blank disk written into a folder.
#pragma once

#include "far3_plugin.h"

namespace tolvan::far3 {

// The menu entry's id (GetPluginInfoW's PluginMenu, OpenW's Guid from OPEN_PLUGINSMENU).
inline constexpr TGuid kNewDiskMenuGuid = {
    0x2bfb304c, 0x1480, 0x41fb, {0x9d, 0x51, 0x09, 0xf4, 0x10, 0xba, 0xed, 0x3d}};

// Asks for the image's file name (its extension, .d64, .d71 or .d81, gives the format)
// and for "NAME,ID", then writes a blank disk of the format's standard size under that
// name. A relative name is taken from the current folder, which the host keeps at the
// active panel's folder. The file is created exclusively: an existing file is never
// replaced, and a write that fails leaves nothing. Whatever fails is said. Without a user
// to ask, nothing is done. Gives whether an image was written.
bool CreateDiskFromMenu();

}  // namespace tolvan::far3
