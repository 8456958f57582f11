// rename_copy: Shift+F6 and Shift+F5 on a disk file: the entry renamed in its slot (the
// DOS's R), or copied to a new entry (the DOS's C), in one checked write.
#pragma once

#include <cstdint>

#include "dialogs.h"
#include "far3_plugin.h"
#include "host_text.h"
#include "panel_registry.h"

namespace tolvan::far3 {

// Whether a name typed into the rename or copy question names a place outside the disk
// (a folder part, a drive, "." or ".."), and so moves or copies out as F6 and F5 do.
bool NamesAPlaceOutside(TStringView typed);

// Renames (copy false) or copies (copy true) the disk file item names to typed, a name
// with no folder in it, through the put's names table. A name longer than 16 characters
// and a name another file has are refused for a rename; for a copy a file of that name is
// asked about (replacing it scratches it first, in the same write), a locked one refused.
// A locked file is not renamed. Whatever fails is said. Gives 1 when done, 0 when not,
// -1 when the user cancelled.
std::intptr_t RenameOrCopyOnDisk(TPanel& panel, const PluginPanelItem& item, TStringView typed,
                                 bool copy, const TDialogs& dialogs);

}  // namespace tolvan::far3
