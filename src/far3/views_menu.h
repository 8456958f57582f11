// views_menu: the plugins menu's views (F11 in an image panel): a disk file as its BASIC
// listing or as PETSCII text, and the directory as the C64 lists it, each in the host's
// viewer.
#pragma once

#include <memory>

#include "far3_plugin.h"
#include "panel_registry.h"

namespace tolvan::far3 {

// The entries' ids (GetPluginInfoW's PluginMenu, OpenW's Guid).
inline constexpr TGuid kViewBasicMenuGuid = {
    0x5d1c5e7a, 0x2b8e, 0x4f0c, {0x9a, 0x61, 0x3e, 0x27, 0xc4, 0x8d, 0x10, 0x01}};
inline constexpr TGuid kViewTextMenuGuid = {
    0x5d1c5e7a, 0x2b8e, 0x4f0c, {0x9a, 0x61, 0x3e, 0x27, 0xc4, 0x8d, 0x10, 0x02}};
inline constexpr TGuid kViewDirectoryMenuGuid = {
    0x5d1c5e7a, 0x2b8e, 0x4f0c, {0x9a, 0x61, 0x3e, 0x27, 0xc4, 0x8d, 0x10, 0x03}};
// The id of the message a view gives when it cannot show.
inline constexpr TGuid kViewFailedId = {
    0x5d1c5e7a, 0x2b8e, 0x4f0c, {0x9a, 0x61, 0x3e, 0x27, 0xc4, 0x8d, 0x10, 0x04}};

// Whether entry is one of the views'.
bool IsViewEntry(const TGuid& entry);

// Shows the view of that entry for panel (the image panel the menu was opened in; null
// for any other panel): the directory the panel stands in, or the file under the panel's
// cursor, which the host tells (PanelControl). What stops a view is said: no image panel,
// no file under the cursor, a file that is no BASIC program, an image or a temporary file
// that cannot be read or written. The text is made in the character set of the settings.
void ShowView(const TGuid& entry, const std::shared_ptr<TPanel>& panel);

}  // namespace tolvan::far3
