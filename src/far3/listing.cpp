// listing: building the host's item arrays and keeping them until the host frees them.
#include "listing.h"

#include <memory>
#include <mutex>
#include <unordered_map>

#include "file_type.h"
#include "item_identity.h"
#include "petscii.h"

namespace tolvan::far3 {
namespace {

constexpr std::size_t kColumns = 2;  // C0 type, C1 blocks

struct TItemText {
  TString name;
  TString description;
  TString type;
  TString blocks;
  const TChar* columns[kColumns] = {};
};

struct TListingBlock {
  std::unique_ptr<PluginPanelItem[]> items;
  std::unique_ptr<TItemText[]> texts;
};

// Alt+F7 lists and frees on a worker thread while the panel lists and frees its own.
std::mutex listings_mutex;
std::unordered_map<const PluginPanelItem*, std::unique_ptr<TListingBlock>> listings;

}  // namespace

TString PanelTitle(TD64& image) {
  TString title = DisplayText(image.GetDiskName());
  title += HostFromAscii(" [");
  title += DisplayText(image.GetDiskId());
  title += static_cast<TChar>(u']');
  return title;
}

TListing MakeListing(TD64& image) {
  const auto count = static_cast<std::size_t>(image.Count());
  auto block = std::make_unique<TListingBlock>();
  // Value-initialised: every field the host reads and this code does not set is zero.
  block->items.reset(new PluginPanelItem[count]());
  block->texts.reset(new TItemText[count]);
  for (std::size_t i = 0; i < count; ++i) {
    const TDirectoryItem entry = image.GetItem(static_cast<std::int32_t>(i));
    TItemText& text = block->texts[i];
    text.name = DisplayText(entry.Name);
    text.description = HostFromAscii(DescriptionText(entry.FileType, entry.Blocks));
    text.type = HostFromAscii(TypeText(entry.FileType));
    text.blocks = HostFromAscii(std::to_string(entry.Blocks));
    text.columns[0] = text.type.c_str();
    text.columns[1] = text.blocks.c_str();

    PluginPanelItem& item = block->items[i];
    item.FileName = text.name.c_str();
    item.Description = text.description.c_str();
    item.CustomColumnData = text.columns;
    item.CustomColumnNumber = kColumns;
    item.FileSize = entry.Size;
    item.FileAttributes = kAttributeArchive;
    item.UserData.Data = EncodeIdentity({static_cast<std::int32_t>(i), entry.Start});
    item.UserData.FreeData = nullptr;
  }
  TListing listing{block->items.get(), count};
  std::lock_guard<std::mutex> lock(listings_mutex);
  listings.emplace(listing.items, std::move(block));
  return listing;
}

bool FreeListing(const PluginPanelItem* items) {
  std::unique_ptr<TListingBlock> block;
  {
    std::lock_guard<std::mutex> lock(listings_mutex);
    auto found = listings.find(items);
    if (found == listings.end()) return false;
    block = std::move(found->second);
    listings.erase(found);
  }
  return true;  // the block goes here, outside the lock
}

std::size_t LiveListings() {
  std::lock_guard<std::mutex> lock(listings_mutex);
  return listings.size();
}

}  // namespace tolvan::far3
