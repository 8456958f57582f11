// copy_out: GetFilesW's work, copying listed items out of the image into a host folder.
#pragma once

#include <cstddef>
#include <string>

#include "far3_plugin.h"
#include "host_text.h"

namespace tolvan::far3 {

// Copies each item of ours into the folder dest, under the host file name of its entry,
// replacing a file of that name. An item is found by the identity in its UserData and
// must still carry the name and start it was listed with; an item without our identity
// (the host's "..") is passed over, and so is an entry without data. Every item whose
// copy is whole, or that is passed over, has PPIF_SELECTED cleared, so the host keeps the
// failed ones selected. The image is only read.
//
// Gives true when no copy failed. Throws what the reader throws when the image cannot be
// opened or its directory read: then nothing is written.
bool CopyItems(const std::string& image_path, PluginPanelItem* items, std::size_t count,
               TStringView dest);

}  // namespace tolvan::far3
