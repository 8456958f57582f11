// new_disk: two one-line questions, the editor's blank image, one exclusive create.
#include "new_disk.h"

#include <optional>
#include <string>
#include <vector>

#include "dialogs.h"
#include "disk_names.h"
#include "file_layer.h"
#include "image_change.h"
#include "image_editor.h"

namespace tolvan::far3 {
namespace {

constexpr TChar kOfferedFile[] = TOLVAN_TEXT("NEW.d64");
constexpr TChar kOfferedNameId[] = TOLVAN_TEXT("NEW DISK,01");

}  // namespace

bool CreateDiskFromMenu() {
  const std::optional<TDialogs> dialogs = TDialogs::For(OPM_NONE);
  if (!dialogs) return false;
  const std::optional<TString> file =
      dialogs->AskText(TMsg::kTitleNewDisk, TMsg::kNewDiskFile, kOfferedFile);
  if (!file || file->empty()) return false;
  const std::string path = FullPath(Utf8FromHost(*file), std::string());
  const cbm::TDiskFormat* format = DiskFormatOfName(path);
  if (format == nullptr) {
    dialogs->SayFailure(TMsg::kTitleNewDisk, TMsg::kNewDiskBadExtension, *file, {});
    return false;
  }
  const std::optional<TString> name_id =
      dialogs->AskText(TMsg::kTitleNewDisk, TMsg::kNewDiskNameId, kOfferedNameId);
  if (!name_id) return false;
  const auto parts = SplitNameId(*name_id);
  if (!parts) {
    dialogs->SayFailure(TMsg::kTitleNewDisk, TMsg::kNewDiskBadNameId, *name_id, {});
    return false;
  }
  const TString shown = HostFromUtf8(path);
  try {
    const std::vector<std::uint8_t> image = edit::TImageEditor::BlankImage(
        *format, format->Tracks, PetsciiOfText(parts->first, kDiskNameLength),
        PetsciiOfText(parts->second, kDiskIdLength));
    std::optional<TFile> out = TFile::CreateNew(path);
    if (!out) {
      dialogs->SayFailure(TMsg::kTitleNewDisk, TMsg::kNewDiskExists, shown, {});
      return false;
    }
    try {
      out->WriteExact(image.data(), image.size());
      out->Close();
    } catch (...) {
      out->Discard();
      throw;
    }
  } catch (const std::exception& error) {
    dialogs->SayFailure(TMsg::kTitleNewDisk, TMsg::kCannotCreateImage, shown, ReasonText(error));
    return false;
  }
  return true;
}

}  // namespace tolvan::far3
