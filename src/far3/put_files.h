// put_files: PutFilesW's work: host files put onto the panel's disk in one write, and a
// file edited after F4 saved back over the entry it came from.
#pragma once

#include <cstdint>

#include "far3_plugin.h"
#include "panel_registry.h"

namespace tolvan::far3 {

// Puts the regular files among info's items (named relative to SrcPath) onto the panel's
// image, all in one safe write; folders are skipped. With a user to ask, a disk file of
// the same name is asked about (replacing it scratches it first, in the same write), and
// whatever does not go in is said (a folder too); without one (OPM_SILENT) nothing is
// replaced or said.
// After F6 (Move) the host files that went in are deleted once the image is written.
// With OPM_EDIT the one item is the file extracted for editing, saved over its entry.
// Every item that went in has PPIF_SELECTED cleared. Gives 1 when all went in; 0 for no
// items, when something did not go in or the image was not written; -1 when the user
// cancelled (nothing is written then).
std::intptr_t PutFiles(TPanel& panel, const PutFilesInfo& info);

}  // namespace tolvan::far3
