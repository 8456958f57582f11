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
#include "startup_info.h"

namespace tolvan::far3 {
namespace {

constexpr TChar kOfferedFile[] = TOLVAN_TEXT("NEW.d64");
constexpr TChar kOfferedNameId[] = TOLVAN_TEXT("NEW DISK,01");

// The active panel's folder, which a relative file name is taken from: a file panel's own;
// for a plugin panel on a file, the folder that holds the file. Empty when the host does
// not say (the current folder serves then).
std::string ActivePanelFolder() {
  const PanelControlFn control = StartupInfo().PanelControl;
  if (control == nullptr) return {};
  const std::intptr_t needed = control(PANEL_ACTIVE, FCTL_GETPANELDIRECTORY, 0, nullptr);
  if (needed < static_cast<std::intptr_t>(sizeof(FarPanelDirectory))) return {};
  // Room the host fills with the record and the strings it points to.
  std::vector<std::uintptr_t> room((static_cast<std::size_t>(needed) + sizeof(std::uintptr_t) - 1) /
                                   sizeof(std::uintptr_t));
  auto* directory = reinterpret_cast<FarPanelDirectory*>(room.data());
  directory->StructSize = sizeof(FarPanelDirectory);
  if (control(PANEL_ACTIVE, FCTL_GETPANELDIRECTORY, needed, directory) < needed) return {};
  const TGuid& plugin = directory->PluginId;
  bool file_panel = plugin.Data1 == 0 && plugin.Data2 == 0 && plugin.Data3 == 0;
  for (const unsigned char b : plugin.Data4) file_panel = file_panel && b == 0;
  if (file_panel) return directory->Name == nullptr ? std::string() : Utf8FromHost(ViewOf(directory->Name));
  if (directory->File == nullptr) return {};
  const std::string file = Utf8FromHost(ViewOf(directory->File));
  const std::size_t slash = file.find_last_of(kPathSeparator == '/' ? "/" : "/\\");
  return slash == std::string::npos ? std::string() : file.substr(0, slash + 1);
}

}  // namespace

bool CreateDiskFromMenu() {
  const std::optional<TDialogs> dialogs = TDialogs::For(OPM_NONE);
  if (!dialogs) return false;
  const std::string folder = ActivePanelFolder();
  // The file name, asked again with what was typed until it names no file yet and ends in
  // a disk's extension.
  TString offered = kOfferedFile;
  std::string path;
  const cbm::TDiskFormat* format = nullptr;
  for (;;) {
    const std::optional<TString> file =
        dialogs->AskText(TMsg::kTitleNewDisk, TMsg::kNewDiskFile, offered);
    if (!file || file->empty()) return false;
    offered = *file;
    path = FullPath(Utf8FromHost(*file), folder);
    format = DiskFormatOfName(path);
    if (format == nullptr) {
      dialogs->SayFailure(TMsg::kTitleNewDisk, TMsg::kNewDiskBadExtension, *file, {});
      continue;
    }
    if (LookAtName(path)) {
      dialogs->SayFailure(TMsg::kTitleNewDisk, TMsg::kNewDiskExists, HostFromUtf8(path), {});
      continue;
    }
    break;
  }
  // The name and ID, asked again with what was typed until they are "NAME,ID".
  std::optional<TString> name_id =
      dialogs->AskText(TMsg::kTitleNewDisk, TMsg::kNewDiskNameId, kOfferedNameId);
  std::optional<std::pair<TString, TString>> parts;
  while (name_id && !(parts = SplitNameId(*name_id))) {
    name_id = dialogs->AskText(TMsg::kTitleNewDisk, TMsg::kNewDiskBadNameId, *name_id);
  }
  if (!parts) return false;
  const TString shown = HostFromUtf8(path);
  try {
    const std::vector<std::uint8_t> image = edit::TImageEditor::BlankImage(
        *format, format->Tracks, PetsciiOfText(parts->first, kDiskNameLength),
        PetsciiOfText(parts->second, kDiskIdLength));
    if (!WriteNewFile(path, image.data(), image.size())) {
      dialogs->SayFailure(TMsg::kTitleNewDisk, TMsg::kNewDiskExists, shown, {});
      return false;
    }
  } catch (const std::exception& error) {
    dialogs->SayFailure(TMsg::kTitleNewDisk, TMsg::kCannotCreateImage, shown, ReasonText(error));
    return false;
  }
  return true;
}

}  // namespace tolvan::far3
