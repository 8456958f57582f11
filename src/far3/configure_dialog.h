// configure_dialog: the configuration dialog of Options -> Plugins configuration (and
// Alt+Shift+F9 in the panel), through the host's dialog calls.
#pragma once

#include "far3_plugin.h"

namespace tolvan::far3 {

// The configuration menu's one line.
inline constexpr TGuid kConfigureMenuGuid = {
    0x834a2e0e, 0xdce2, 0x4940, {0xa9, 0x97, 0x30, 0xaa, 0x0c, 0xd8, 0x25, 0xcc}};
// The dialog's id.
inline constexpr TGuid kConfigureDialogId = {
    0x445bda0e, 0xd8f8, 0x4fe6, {0x98, 0x35, 0xb2, 0x78, 0xdf, 0x65, 0x05, 0x71}};

// Shows the current configuration; OK keeps what the user chose in the host's settings and
// reads it back. Gives whether anything changed (the host then redraws the panels). Without
// the host's dialog calls it shows nothing and gives false.
bool EditConfiguration();

}  // namespace tolvan::far3
