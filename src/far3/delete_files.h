// delete_files: DeleteFilesW's work: listed entries scratched from the panel's disk in one
// write.
#pragma once

#include <cstdint>

#include "far3_plugin.h"
#include "panel_registry.h"

namespace tolvan::far3 {

// Scratches the entries info's items stand for, after asking (with a user: the host asks
// nothing for a plugin's panel), all in one safe write. An item must still carry the name
// and start it was listed with; a locked entry is not scratched, and said. The files are
// asked about together; then each sub-directory (its files counted all the way down) and
// partition apart, where Skip keeps it. Without a user (OPM_SILENT) nothing is asked or
// said. Gives 1 when every item was scratched; 0 for no items, when something was not or
// was skipped, or when the user said no or cancelled (nothing is written then).
std::intptr_t DeleteFiles(TPanel& panel, const DeleteFilesInfo& info);

}  // namespace tolvan::far3
