// move_out: F6 out of the panel: the items copied into a host folder, then the entries of
// those copied whole scratched from the disk in one checked write.
#pragma once

#include <cstddef>
#include <cstdint>

#include "dialogs.h"
#include "far3_plugin.h"
#include "host_text.h"
#include "panel_registry.h"

namespace tolvan::far3 {

// Copies the items as CopyItems does (into dest, which the caller has checked), then
// scratches from the panel's disk the entries of the files copied whole, all in one safe
// write, asking nothing more: the host deletes nothing itself after a move from a plugin's
// panel. The image is loaded for the change before any host file is written, and each item
// is found in it by its identity, so an entry is scratched only when the bytes written are
// its bytes.
//
// What stays in the image, its host copy kept: a file that was skipped or failed; a
// locked file; a folder or partition (only files are moved out); every item when the
// image may not be changed (a tape, a location inside a sub-directory, a read-only image)
// or its write fails. With dialogs each of these is said once at the end, under "Move";
// the copy's own questions and failures come before. A cancelled copy scratches nothing.
// Every item that is still in the image afterwards keeps the selection it came with; each
// one moved out has PPIF_SELECTED cleared.
//
// Gives 1 only when every item of ours was copied and removed from the image; 0 otherwise;
// -1 when the user cancelled the copy. Throws what CopyItems throws (nothing is scratched
// then).
std::intptr_t MoveItems(TPanel& panel, PluginPanelItem* items, std::size_t count, TStringView dest,
                        const TDialogs* dialogs);

}  // namespace tolvan::far3
