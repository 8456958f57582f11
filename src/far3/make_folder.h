// make_folder: F7 in an image panel: a D81 sub-directory made where the panel stands, or
// why there is no folder to make on the other formats.
#pragma once

#include <cstdint>

#include "far3_plugin.h"
#include "panel_registry.h"

namespace tolvan::far3 {

// MakeDirectoryW's work. On a D81 asks the folder's name and its size in blocks (whole
// tracks of 40, from 120 up to the largest run of free tracks, which is offered), makes
// the sub-directory in one checked write, and points info.Name at its name as the panel
// lists it (valid until the next call). On a D64, D71 or tape says that such a disk holds
// no folders. Without a user (OPM_SILENT) the name given is taken with the largest size,
// and nothing is said. Gives 1 when made, 0 when it failed (said), -1 when cancelled or
// when there is nothing to make.
std::intptr_t MakeFolder(TPanel& panel, MakeDirectoryInfo& info);

}  // namespace tolvan::far3
