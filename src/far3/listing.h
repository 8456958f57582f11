// listing: the panel's title and the item arrays that GetFindDataW hands the host, each
// kept with the text its items point to until the host frees that array.
#pragma once

#include <cstddef>
#include <string_view>

#include "disk_image.h"
#include "far3_plugin.h"
#include "host_text.h"

namespace tolvan::far3 {

// "NAME [ID]" from the header's fields, through the character table.
TString PanelTitle(std::string_view disk_name, std::string_view disk_id);

// The width of the C1 (blocks) column in the panel modes that show it (ufar3.cpp's
// "0,5,6,8"): its text is padded on the left to this width, so the numbers stand
// right-aligned as the sizes beside them do.
inline constexpr std::size_t kBlocksColumnWidth = 6;

struct TListing {
  PluginPanelItem* items = nullptr;
  std::size_t count = 0;
};

// The most entries a listing holds: an item's identity has room for no more places. A
// directory longer than any drive writes (a hostile image) is listed up to there.
inline constexpr std::size_t kMaxListed = 2048;

// One item per directory entry, in directory order: the name through the character table,
// the size in bytes, the archive attribute (the directory attribute for a folder the
// reader enters), the description and the custom columns
// (C0 type, C1 blocks right-aligned), the image file's modification time as each of the
// item's four times, the identity in UserData with no FreeData. The array and every
// string it points to stay until FreeListing(items), on whichever thread.
// Throws what the reader throws, or std::bad_alloc; then nothing is kept.
TListing MakeListing(TDiskImage& image);

// The entry a listed item stands for, while the directory still holds it as listed (its
// place and start as its identity gives them, its name as the item shows it); null for an
// item of the host's ("..") and for one the directory no longer holds so.
const TDirectoryItem* ListedEntry(const std::vector<TDirectoryItem>& entries,
                                  const PluginPanelItem& item);

// Frees the listing whose array this is; false, freeing nothing, for any other pointer.
bool FreeListing(const PluginPanelItem* items);

// The number of listings made and not yet freed.
std::size_t LiveListings();

}  // namespace tolvan::far3
