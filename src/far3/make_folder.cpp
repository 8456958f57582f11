// make_folder: two questions, the editor's MakeSubDirectory, one save.
#include "make_folder.h"

#include <optional>
#include <string>

#include "dialogs.h"
#include "disk_names.h"
#include "image_change.h"
#include "petscii.h"

namespace tolvan::far3 {
namespace {

// Turns away tapes and other kinds than D81 first, then opens the change at the panel's place,
// because the largest run of free tracks found there bounds the sizes offered. The name and size
// come from the user or, without dialogs, from info.Name and that largest run. The folder is made
// in the change's editor and goes to the image with Save, so a return before that leaves the image
// as it was.
constexpr int kBlocksPerTrack = 40;
constexpr int kLeastTracks = 3;

TString Number(std::uint32_t n) { return HostFromAscii(std::to_string(n)); }

// A whole number typed, or nothing.
std::optional<std::uint32_t> NumberOf(TStringView text) {
  // At most six digits keep n within 999999, far from overflow; a sign, a space or a seventh digit
  // gives nothing.
  if (text.empty() || text.size() > 6) return std::nullopt;
  std::uint32_t n = 0;
  for (const TChar c : text) {
    if (c < TChar('0') || c > TChar('9')) return std::nullopt;
    n = n * 10 + static_cast<std::uint32_t>(c - TChar('0'));
  }
  return n;
}

}  // namespace

std::intptr_t MakeFolder(TPanel& panel, MakeDirectoryInfo& info) {
  const std::optional<TDialogs> dialogs = TDialogs::For(info.OpMode);
  // Gives 0 whether or not there is a user to tell, so a failure can return it directly; the
  // refusals by format drop it and return -1.
  auto say = [&](TMsg first, TStringView what, TStringView reason) {
    if (dialogs) dialogs->SayFailure(TMsg::kTitleMakeFolder, first, what, reason);
    return std::intptr_t{0};
  };
  if (panel.kind() == TImageKind::kT64) {
    say(TMsg::kFolderNotMade, panel.host_path(), Text(TMsg::kNoFoldersOnTape));
    return -1;
  }
  if (panel.kind() != TImageKind::kD81) {
    say(TMsg::kFolderNotMade, panel.host_path(),
        Format(TMsg::kNoFoldersOnDisk,
               {panel.kind() == TImageKind::kD71 ? TOLVAN_TEXT("1571 (D71)")
                                                 : TOLVAN_TEXT("1541 (D64)")}));
    return -1;
  }
  std::optional<TImageChange> change;
  try {
    change.emplace(panel.Location());
  } catch (const std::exception& error) {
    return say(TMsg::kImageNotChanged, panel.host_path(), ReasonText(error));
  }
  edit::TImageEditor& editor = change->editor();
  const int largest = editor.LargestFreeTrackRun().second;
  if (largest < kLeastTracks)
    return say(TMsg::kFolderNotMade, panel.host_path(), Text(TMsg::kFolderNoRoom));
  const auto most = static_cast<std::uint32_t>(largest * kBlocksPerTrack);
  const std::uint32_t least = kLeastTracks * kBlocksPerTrack;

  TString name_text = info.Name != nullptr ? TString(ViewOf(info.Name)) : TString();
  std::uint32_t blocks = most;
  if (dialogs) {
    const std::optional<TString> name =
        dialogs->AskVerbText(TMsg::kTitleMakeFolder, Text(TMsg::kFolderName), name_text);
    if (!name || name->empty()) return -1;
    name_text = *name;
    const std::optional<TString> size = dialogs->AskVerbText(
        TMsg::kTitleMakeFolder, Format(TMsg::kFolderSize, {Number(least), Number(most)}),
        Number(most));
    if (!size) return -1;
    const std::optional<std::uint32_t> n = NumberOf(*size);
    // With a largest run of 5 tracks the limits are 120 and 200: 160 passes, while 130 is refused,
    // since 130 % 40 is 10.
    if (!n || *n < least || *n > most || *n % kBlocksPerTrack != 0) {
      return say(TMsg::kFolderNotMade, *size,
                 Format(TMsg::kFolderBadSize, {Number(least), Number(most)}));
    }
    blocks = *n;
  }
  if (name_text.empty()) return -1;
  // Converted first with a limit of 1024, so that a name too long is noticed and refused; the
  // limit of kDiskNameLength below would hide the excess.
  if (PetsciiOfText(name_text, 1024).size() > kDiskNameLength) {
    return say(TMsg::kFolderNotMade, name_text, Text(TMsg::kNameTooLong));
  }
  const std::string petscii = PetsciiOfText(name_text, kDiskNameLength);
  try {
    const edit::TAddResult made =
        editor.MakeSubDirectory(petscii, static_cast<int>(blocks / kBlocksPerTrack));
    if (!made.added) {
      return say(TMsg::kFolderNotMade, name_text,
                 made.no_slot ? TString(Text(TMsg::kNoDirectorySlot))
                              : Format(TMsg::kNoRoom, {Number(made.needed), Number(made.free)}));
    }
    change->AddedFolder(made.index, petscii);
    change->Save();
  } catch (const edit::TRefusal& refusal) {
    return say(TMsg::kFolderNotMade, name_text, ReasonText(refusal.reason()));
  } catch (const std::exception& error) {
    return say(TMsg::kCannotWriteImage, panel.host_path(), ReasonText(error));
  }
  // The text DisplayText gives ends with this statement, so info.Name has to point at what the
  // panel keeps.
  info.Name = panel.KeepDestination(DisplayText(petscii));
  return 1;
}

}  // namespace tolvan::far3
