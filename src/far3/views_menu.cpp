// views_menu: the current item from the host, its bytes from a reading of the image, its
// text from view_text, the viewer from view_file.
#include "views_menu.h"

#include <optional>
#include <string>
#include <vector>

#include "configuration.h"
#include "dialogs.h"
#include "directory_listing.h"
#include "host_names.h"
#include "host_panels.h"
#include "image_location.h"
#include "listing.h"
#include "petscii.h"
#include "plugin_identity.h"
#include "uaccess.h"
#include "view_file.h"
#include "view_text.h"

namespace tolvan::far3 {
namespace {

// The last part of a host path.
TString FileNameOf(const TString& path) {
  // Cuts after the last separator of either kind; a path without one is returned whole.
  const std::size_t cut = path.find_last_of(TOLVAN_TEXT("\\/"));
  return cut == TString::npos ? path : path.substr(cut + 1);
}

// Holds its own strings, so it stays valid after the image and the extracted bytes it was made
// from are gone.
struct TShown {
  std::string text;
  std::string file_name;  // of the temporary file
  TString title;
};

// The view of the file under the cursor, or nothing when something stopped it (said).
std::optional<TShown> FileView(TView view, TPanel& panel, const TDialogs* dialogs,
                               views::TCharset charset) {
  TCurrentItem current;
  const std::unique_ptr<TDiskImage> image = OpenAt(panel.Location());
  // The host's current item is looked up in this fresh reading of the image. The entry points into
  // the image's item list, so the image must stay alive while the entry is used.
  const TDirectoryItem* entry =
      current.Read() ? ListedEntry(image->Items(), current.item()) : nullptr;
  if (entry == nullptr || entry->Folder) {
    if (dialogs != nullptr) dialogs->SayView(Text(TMsg::kViewNotAFile), {}, {});
    return std::nullopt;
  }
  // ExtractItem wants an index. The entry is an element of Items(), so its distance from the first
  // element is that index.
  const auto index = static_cast<std::int32_t>(entry - image->Items().data());
  const std::vector<std::uint8_t> bytes = image->ExtractItem(index);
  const TString name = DisplayText(entry->Name);
  std::optional<std::string> text = FileViewText(view, bytes, charset);
  if (!text) {
    if (dialogs != nullptr) {
      // Tells the user where the file loads, which hints at why it is no BASIC program. A file
      // under 2 bytes has no load address; the empty reason then makes SayView drop that line.
      const std::optional<std::uint16_t> load = LoadAddressOf(bytes);
      dialogs->SayView(Text(TMsg::kViewNotBasic), name,
                       load ? Format(TMsg::kViewLoadsAt, {AddressText(*load)}) : TString());
    }
    return std::nullopt;
  }
  return TShown{
      std::move(*text), HostFileNameOf(*entry) + ".txt",
      Format(view == TView::kBasic ? TMsg::kViewTitleBasic : TMsg::kViewTitleText, {name})};
}

}  // namespace

void TDialogs::SayView(TStringView first, TStringView what, TStringView reason) const {
  // Empty parts are left out instead of shown as blank lines. Without what, reason is ignored too,
  // so a caller with a reason must also give what.
  if (what.empty()) {
    Show(kViewFailedId, FMSG_WARNING, TMsg::kTitleView, {first}, {TMsg::kButtonOk});
  } else if (reason.empty()) {
    Show(kViewFailedId, FMSG_WARNING, TMsg::kTitleView, {first, what}, {TMsg::kButtonOk});
  } else {
    Show(kViewFailedId, FMSG_WARNING, TMsg::kTitleView, {first, what, reason}, {TMsg::kButtonOk});
  }
}

bool IsViewEntry(const TGuid& entry) {
  return SameGuid(entry, kViewBasicMenuGuid) || SameGuid(entry, kViewTextMenuGuid) ||
         SameGuid(entry, kViewDirectoryMenuGuid);
}

void ShowView(const TGuid& entry, const std::shared_ptr<TPanel>& panel) {
  const std::optional<TDialogs> dialogs = TDialogs::For(OPM_NONE);
  // Null when no dialogs could be had. The view is still tried then, and failures go unreported,
  // so each use of the pointer is tested first.
  const TDialogs* say = dialogs ? &*dialogs : nullptr;
  if (!panel) {
    if (say != nullptr) say->SayView(Text(TMsg::kViewOnlyInImagePanel), {}, {});
    return;
  }
  const TString image_name = FileNameOf(panel->host_path());
  const views::TCharset charset = CurrentConfiguration().character_set;
  // Reading the image, making the text and writing the temporary file can throw. Standard
  // exceptions are turned into a message here so that they don't travel on into the host's call.
  try {
    std::optional<TShown> shown;
    if (SameGuid(entry, kViewDirectoryMenuGuid)) {
      const std::unique_ptr<TDiskImage> image = OpenAt(panel->Location());
      shown = TShown{views::DirectoryListing(*image, panel->kind() == TImageKind::kD81, charset),
                     Utf8FromHost(image_name) + ".txt",
                     Format(TMsg::kViewTitleDirectory, {image_name})};
    } else {
      shown = FileView(SameGuid(entry, kViewBasicMenuGuid) ? TView::kBasic : TView::kText, *panel,
                       say, charset);
    }
    // An empty shown means FileView has already told the user why, so nothing more is said. The
    // message here is for a viewer that is absent or did not open.
    if (shown && !ShowInViewer(shown->text, shown->file_name, shown->title) && say != nullptr) {
      say->SayView(Text(TMsg::kViewCannotShow), shown->title, {});
    }
  } catch (const std::exception& error) {
    if (say != nullptr) say->SayView(Text(TMsg::kViewCannotShow), image_name, ReasonText(error));
  }
}

}  // namespace tolvan::far3
