// folder_moves: SetDirectoryW's work, moving a panel between the folders of its image.
#pragma once

#include "host_text.h"
#include "panel_registry.h"

namespace tolvan::far3 {

// Moves the panel as the host asks: ".." one folder up, "\" or "/" to the root, a name
// into the folder of that name (its name through the character table) in the panel's
// folder, and a path of such names and ".." joined by '\' from there, or from the root
// when it starts with '\' (a CurDir handed back). Only a folder the reader enters is
// entered: every folder of the new place is checked against a fresh reading first. Gives
// false, the panel left where it was, when there is no such folder, when ".." is asked
// at the root, when the folders would nest deeper than kMaxFolderDepth, and when another
// call moved the panel meanwhile. Throws what the reader throws.
bool MoveFolder(TPanel& panel, TStringView dir);

}  // namespace tolvan::far3
