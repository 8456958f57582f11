// copy_out: GetFilesW's work, copying listed items out of the image into a host folder.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "dialogs.h"
#include "far3_plugin.h"
#include "host_text.h"
#include "image_location.h"
#include "panel_registry.h"

namespace tolvan::far3 {

enum class TCopyResult {
  kAllCopied,  // every item copied or passed over
  kNotAll,     // some item failed or was skipped; the others went on
  kCancelled,  // the user stopped the copy; the items before were copied
};

enum class TDestination { kFolder, kMissing, kNotAFolder, kNotAValidName };

// The destination the user typed as the one full path that is checked and written: a
// relative path taken from the folder that holds the image, as the host's own copy dialog
// takes one from the source panel's folder (see FullPath for drives). Empty stays empty.
TString ResolveDestination(TStringView typed, const std::string& image_path);

// What the destination names: a folder (or a link to one), nothing, something else, or
// no name a folder can have: one with a wildcard ('*' or '?'), which the host's copy
// dialog reads as a mask.
TDestination LookAtDestination(TStringView dest);

// A file the copy wrote, and the entry it holds.
struct TCopiedItem {
  std::string target;  // the host file's path, as the file layer takes it
  TEditSource source;
};

// Copies each item of ours, listed at location, into the folder dest, under the host file
// name of its entry. An item is found by the identity in its UserData and must still carry
// the name and start it was listed with; an item without our identity (the host's "..") is
// passed over. An entry of 0 bytes gives an empty host file, named and replacing as any
// other. A folder's entries go into a new host folder of its name (TD64::HostFolderName)
// inside dest, made exclusively: a name that is taken already fails that folder, as a
// file that cannot be written fails; its sub-folders likewise, all the way down. Every item
// whose copy is whole, or that is passed over, has PPIF_SELECTED cleared, so the host keeps
// the others selected. The image is only read.
//
// Without dialogs a host file of the same name is replaced, and a failure fails that item
// only, with no word. With dialogs the user is asked before a host file is replaced and
// after an item fails, and may skip it, answer the same for the rest, or cancel; a folder
// at the name is no file to replace: that item fails at once. A copy with dialogs that
// runs long shows its progress (copy_progress), and an Esc between two items asks whether
// to stop: stopping keeps what was written and gives kCancelled.
//
// Throws what the reader throws when the image cannot be opened or its directory read
// (TFolderGone when the location no longer holds): then nothing is written. Without
// dialogs also when an item cannot be read. Where copied is given, each file written at
// the root of the image is added to it. Where whole is given, it gets one flag per item:
// whether that item was copied whole (a folder with everything in it), not passed over,
// skipped or failed.
TCopyResult CopyItems(const TImageLocation& location, PluginPanelItem* items, std::size_t count,
                      TStringView dest, const TDialogs* dialogs,
                      std::vector<TCopiedItem>* copied = nullptr,
                      std::vector<bool>* whole = nullptr);
// The same at the panel's place, from the panel's reading of the image (TPanel::TakeReading),
// which it keeps for the calls after.
TCopyResult CopyItems(TPanel& panel, PluginPanelItem* items, std::size_t count, TStringView dest,
                      const TDialogs* dialogs, std::vector<TCopiedItem>* copied = nullptr,
                      std::vector<bool>* whole = nullptr);

// The host's copy from this panel into another plugin's panel (GetFilesW with OPM_SILENT
// alone): each file item of ours is written into the folder dest under the item's own name
// where IsHarmlessHostName takes it (the name the host gives the target), and its entry's
// exact name bytes, type, record length and bytes are left for a target of this library
// (panel_handoff) by that path, written or not. A folder item is copied as CopyItems copies
// it. Gives 1 when every item was written or left, else 0; nothing is said.
std::intptr_t CopyForPanel(const TImageLocation& location, PluginPanelItem* items,
                           std::size_t count, TStringView dest);

}  // namespace tolvan::far3
