// view_text: the listing's last line from the message table.
#include "view_text.h"

#include "basic_listing.h"
#include "host_text.h"
#include "messages.h"
#include "petscii_text.h"

namespace tolvan::far3 {
namespace {

// The type byte's high bits are flags (closed, locked), so they are masked off before comparing:
// 0x82, a closed PRG, gives 2.
constexpr std::uint8_t kFileTypeMask = 0x0F;
constexpr std::uint8_t kSeq = 1;
constexpr std::uint8_t kPrg = 2;

}  // namespace

TString AddressText(std::uint16_t address) {
  constexpr char kHex[] = "0123456789ABCDEF";
  TString text;
  // Takes the highest digit first and keeps leading zeros: 0x0801 gives "0801".
  for (int shift = 12; shift >= 0; shift -= 4) {
    text.push_back(static_cast<TChar>(kHex[(address >> shift) & 0xF]));
  }
  return text;
}

std::optional<std::uint16_t> LoadAddressOf(std::span<const std::uint8_t> file) {
  if (file.size() < 2) return std::nullopt;
  // The low byte comes first: 01 08 reads as 0x0801. The shift binds tighter than the or.
  return static_cast<std::uint16_t>(file[0] | file[1] << 8);
}

std::optional<std::string> BasicViewText(std::span<const std::uint8_t> file,
                                         views::TCharset charset) {
  std::optional<views::TBasicListing> listing = views::ListBasic(file, charset);
  if (!listing) return std::nullopt;
  std::optional<TString> ending;
  // A listing that reached its end mark leaves ending empty, so no line is added below.
  switch (listing->end) {
    case views::TListingEnd::kEndMark:
      break;
    case views::TListingEnd::kLinkBack:
      ending = Format(TMsg::kListingLinkBack, {AddressText(listing->link)});
      break;
    case views::TListingEnd::kLinkPastEnd:
      ending = Format(TMsg::kListingLinkPastEnd, {AddressText(listing->link)});
      break;
    case views::TListingEnd::kCutInLine:
      ending = Text(TMsg::kListingCutInLine);
      break;
    case views::TListingEnd::kCutBeforeEnd:
      ending = Text(TMsg::kListingCutBeforeEnd);
      break;
  }
  // The message is host text while the listing is UTF-8, so it is converted before it is appended.
  if (ending) listing->text += Utf8FromHost(*ending) + "\n";
  return std::move(listing->text);
}

std::optional<TView> ViewForF3(std::uint8_t file_type, std::span<const std::uint8_t> file) {
  switch (file_type & kFileTypeMask) {
    case kSeq:
      return TView::kText;
    // Just the load address is tested here. BasicViewText can still find no program in such a
    // file, so a caller must handle its empty result. A PRG under 2 bytes has no address and gets
    // no view.
    case kPrg:
      if (const std::optional<std::uint16_t> load = LoadAddressOf(file);
          load && views::DialectOfLoadAddress(*load)) {
        return TView::kBasic;
      }
      break;
    default:
      break;
  }
  return std::nullopt;
}

std::optional<std::string> FileViewText(TView view, std::span<const std::uint8_t> file,
                                        views::TCharset charset) {
  // Any view but kBasic ends in the PETSCII text, so kDirectory must not be passed in.
  if (view == TView::kBasic) return BasicViewText(file, charset);
  return views::PetsciiText(file, charset);
}

}  // namespace tolvan::far3
