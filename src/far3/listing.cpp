// listing: building the host's item arrays and keeping them until the host frees them.
//
// The file manager lists a panel on every refresh and Alt+F7 once per image it searches,
// and a heap allocation is dear (under Wine most of all). So a listing is one block from
// the heap, whatever the number of items: a header, the items, their column pointers and
// all their text, the texts' length worked out before the block is taken. The live blocks
// are chained through their headers, so keeping one costs no allocation either.
#include "listing.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <string_view>

#include "file_type.h"
#include "item_identity.h"
#include "petscii.h"

namespace tolvan::far3 {
namespace {

constexpr std::size_t kColumns = 2;  // C0 type, C1 blocks
// Each item's texts but its name, each with its terminator: the description, the type,
// the blocks (at most five digits, padded to the column's width).
static_assert(kBlocksColumnWidth >= 5);
constexpr std::size_t kFixedTextMax =
    (kDescriptionTextMax + 1) + (kTypeTextMax + 1) + (kBlocksColumnWidth + 1);

// What stands in front of a listing's items in its block.
struct alignas(std::max_align_t) TListingHeader {
  TListingHeader* previous = nullptr;
  TListingHeader* next = nullptr;
  PluginPanelItem* items = nullptr;
};

// The block's parts in their order, each aligned for what it holds.
struct TBlockLayout {
  std::size_t items = 0;    // offset of the PluginPanelItem array
  std::size_t columns = 0;  // of the column pointers, kColumns per item
  std::size_t text = 0;     // of the text
  std::size_t size = 0;     // of the whole block
};

constexpr std::size_t AlignUp(std::size_t n, std::size_t alignment) {
  return (n + alignment - 1) / alignment * alignment;
}

TBlockLayout LayoutFor(std::size_t count, std::size_t text_units) {
  TBlockLayout layout;
  layout.items = AlignUp(sizeof(TListingHeader), alignof(PluginPanelItem));
  layout.columns = AlignUp(layout.items + count * sizeof(PluginPanelItem), alignof(const TChar*));
  layout.text = AlignUp(layout.columns + count * kColumns * sizeof(const TChar*), alignof(TChar));
  layout.size = layout.text + text_units * sizeof(TChar);
  return layout;
}

// Writes text into the block's text from at on, terminated; gives where it starts and
// moves at past it.
class TTextWriter {
 public:
  // Names in the character set of the configuration in force.
  explicit TTextWriter(TChar* at)
      : at_(at), table_(PetsciiTable(CurrentConfiguration().character_set)) {}

  const TChar* Ascii(std::string_view text) {
    TChar* start = at_;
    for (char c : text) *at_++ = static_cast<TChar>(static_cast<unsigned char>(c));
    *at_++ = 0;
    return start;
  }
  const TChar* Display(std::string_view bytes) {
    TChar* start = at_;
    for (char c : bytes) *at_++ = static_cast<TChar>(table_[static_cast<unsigned char>(c)]);
    *at_++ = 0;
    return start;
  }

 private:
  TChar* at_;
  const std::array<char16_t, 256>& table_;
};

// The block count right-aligned in the column's width, as the host aligns the sizes: the
// host's column types have no alignment of their own for a custom column. out holds
// kBlocksColumnWidth characters.
std::string_view BlocksText(std::uint16_t blocks, char* out) {
  char digits[5];
  const auto n =
      static_cast<std::size_t>(std::to_chars(digits, digits + sizeof digits, blocks).ptr - digits);
  const std::size_t pad = kBlocksColumnWidth - n;
  std::memset(out, ' ', pad);
  std::memcpy(out + pad, digits, n);
  return std::string_view(out, kBlocksColumnWidth);
}

// Alt+F7 lists and frees on a worker thread while the panel lists and frees its own.
std::mutex listings_mutex;
TListingHeader* first_listing = nullptr;  // the live blocks, newest first
std::size_t live_listings = 0;

}  // namespace

TString PanelTitle(std::string_view disk_name, std::string_view disk_id) {
  // Built only when the name or ID differs from the panel's last (TPanel::KeepTitle).
  TString title = DisplayText(disk_name);
  title += HostFromAscii(" [");
  title += DisplayText(disk_id);
  title += static_cast<TChar>(u']');
  return title;
}

TListing MakeListing(TDiskImage& image) {
  const std::vector<TDirectoryItem>& entries = image.Items();
  const std::size_t count = std::min(entries.size(), kMaxListed);
  // Names take one unit per byte; every other text has a bound of its own.
  std::size_t text_units = count * kFixedTextMax;
  for (std::size_t i = 0; i < count; ++i) text_units += entries[i].Name.size() + 1;
  const TBlockLayout layout = LayoutFor(count, text_units);
  // A disk keeps no dates: every item shows the image file's own, as it is read now.
  const std::uint64_t modified = image.ModificationTime();
  const TFileTime date{static_cast<std::uint32_t>(modified),
                       static_cast<std::uint32_t>(modified >> 32)};
  auto* block = static_cast<unsigned char*>(::operator new(layout.size));
  auto* header = new (block) TListingHeader;
  auto* items = reinterpret_cast<PluginPanelItem*>(block + layout.items);
  auto* columns = reinterpret_cast<const TChar**>(block + layout.columns);
  TTextWriter text(reinterpret_cast<TChar*>(block + layout.text));
  for (std::size_t i = 0; i < count; ++i) {
    const TDirectoryItem& entry = entries[i];
    char words[kDescriptionTextMax];  // each of the item's words in turn
    static_assert(sizeof words >= kTypeTextMax && sizeof words >= kBlocksColumnWidth);
    const TChar** item_columns = columns + i * kColumns;
    item_columns[0] = text.Ascii(std::string_view(words, WriteTypeText(entry.FileType, words)));
    item_columns[1] = text.Ascii(BlocksText(entry.Blocks, words));

    const TChar* name = text.Display(entry.Name);
    const TChar* description = text.Ascii(
        std::string_view(words, WriteDescriptionText(entry.FileType, entry.Blocks, words)));
    // Every field given (-Wmissing-field-initializers tells of one left out): those the
    // host reads and this code has nothing for are zero. Spelled out, the stores are a few
    // moves, where a cleared record would cost a string instruction per item.
    new (items + i) PluginPanelItem{
        date,          // CreationTime
        date,          // LastAccessTime
        date,          // LastWriteTime
        date,          // ChangeTime
        entry.Size,    // FileSize
        0,             // AllocationSize
        name,          // FileName
        nullptr,       // AlternateFileName
        description,   // Description
        nullptr,       // Owner
        item_columns,  // CustomColumnData
        kColumns,      // CustomColumnNumber
        0,             // Flags
        {EncodeIdentity({static_cast<std::int32_t>(i), entry.Start}), nullptr},  // UserData
        entry.Folder ? kAttributeDirectory : kAttributeArchive,                  // FileAttributes
        0,                                                                       // NumberOfLinks
        0,                                                                       // CRC32
        {0, 0},                                                                  // Reserved
    };
  }
  header->items = items;
  std::lock_guard<std::mutex> lock(listings_mutex);
  header->next = first_listing;
  if (first_listing != nullptr) first_listing->previous = header;
  first_listing = header;
  ++live_listings;
  return TListing{items, count};
}

const TDirectoryItem* ListedEntry(const std::vector<TDirectoryItem>& entries,
                                  const PluginPanelItem& item) {
  const std::optional<TItemIdentity> identity = DecodeIdentity(item.UserData.Data);
  if (!identity || static_cast<std::size_t>(identity->index) >= entries.size()) return nullptr;
  const TDirectoryItem& entry = entries[static_cast<std::size_t>(identity->index)];
  if (entry.Start != identity->start || DisplayText(entry.Name) != ViewOf(item.FileName)) {
    return nullptr;
  }
  return &entry;
}

bool FreeListing(const PluginPanelItem* items) {
  TListingHeader* header = nullptr;
  {
    std::lock_guard<std::mutex> lock(listings_mutex);
    // Only the arrays handed out are looked at: the host holds a few at a time.
    for (header = first_listing; header != nullptr && header->items != items;
         header = header->next) {
    }
    if (header == nullptr) return false;
    (header->previous != nullptr ? header->previous->next : first_listing) = header->next;
    if (header->next != nullptr) header->next->previous = header->previous;
    --live_listings;
  }
  header->~TListingHeader();
  ::operator delete(header);  // outside the lock
  return true;
}

std::size_t LiveListings() {
  std::lock_guard<std::mutex> lock(listings_mutex);
  return live_listings;
}

}  // namespace tolvan::far3
