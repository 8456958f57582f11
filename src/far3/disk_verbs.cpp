// disk_verbs: "NAME,ID" through the editor's SetLabel; the check's report written into a
// folder of its own for the viewer, which deletes both when it closes.
#include "disk_verbs.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>

#include "disk_check.h"
#include "disk_names.h"
#include "file_layer.h"
#include "image_change.h"
#include "petscii.h"
#include "startup_info.h"

namespace tolvan::far3 {
namespace {

// The format of a disk kind; null for a tape.
const cbm::TDiskFormat* FormatOf(TImageKind kind) {
  // The switch has no default, so a kind added to TImageKind can be reported by the compiler as
  // unhandled. A T64 leaves through the break to the null below, which CheckDisk must test before
  // it dereferences the format.
  switch (kind) {
    case TImageKind::kD64:
      return &cbm::kD64;
    case TImageKind::kD71:
      return &cbm::kD71;
    case TImageKind::kD81:
      return &cbm::kD81;
    case TImageKind::kT64:
      break;
  }
  return nullptr;
}

// The image's file name, for the report's title.
TStringView FileNameOf(const TString& path) {
  // Both separators count: in "C:\d\a.d64" the last one is at 4, so the name starts at 5 and is
  // "a.d64". The result is a view into path, valid only while that string lives and is unchanged.
  const std::size_t slash = path.find_last_of(TOLVAN_TEXT("/\\"));
  return slash == TString::npos ? TStringView(path) : TStringView(path).substr(slash + 1);
}

TString Number(std::size_t n) { return HostFromAscii(std::to_string(n)); }

TString ReportText(const edit::TDiskCheck& check, TStringView image_name) {
  const TString nl = TOLVAN_TEXT("\r\n");
  TString text = Format(TMsg::kCheckOf, {image_name}) + nl + nl;
  for (const TReason& finding : check.findings) {
    text += TOLVAN_TEXT("  ") + ReasonText(finding) + nl;
  }
  if (check.findings.empty()) text += TString(TOLVAN_TEXT("  ")) + Text(TMsg::kCheckNothing) + nl;
  text += nl;
  // The tallies are written only for a check that ran to its end. The count of findings below
  // stands in either case, and is 0 when the list is empty.
  if (check.complete) {
    text += Format(TMsg::kCheckFreeByBam, {Number(check.free_by_bam)}) + nl;
    text += Format(TMsg::kCheckFreeByStructures, {Number(check.free_by_structures)}) + nl;
    text += Format(TMsg::kCheckLeftUsed, {Number(check.unreached_used.size())}) + nl;
    text += Format(TMsg::kCheckReachedFree, {Number(check.reached_free.size())}) + nl;
  }
  text += Format(TMsg::kCheckDisagreements, {Number(check.findings.size())}) + nl;
  return text;
}

// A folder of the system's for temporary files.
std::string TemporaryFolder() {
  // The first variable that is set and not empty wins, in this order; one set to an empty text is
  // passed over like a missing one.
  for (const char* name : {"TEMP", "TMP", "TMPDIR"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') return value;
  }
  return "/tmp";
}

// Writes text as UTF-8 into a new folder of its own under the system's temporary folder;
// gives the file's path. Throws TFileError.
std::string WriteReport(const TString& text, TStringView image_name) {
  // The counter is shared by the calls in this process and is atomic, so two reports made at the
  // same clock reading still get different folder names.
  static std::atomic<std::uint32_t> made{0};
  const auto stamp =
      static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  std::string folder;
  for (int attempt = 0;; ++attempt) {
    // With a clock reading of 2500000021 and the counter at 0, the name is
    // "tolvan-check-500000007-0". The counter also rises on a failed attempt, so the next turn of
    // the loop tries another name.
    folder = TemporaryFolder() + kPathSeparator + "tolvan-check-" +
             std::to_string(stamp % 1000000007) + "-" + std::to_string(made++);
    try {
      CreateFolder(folder);
      break;
    } catch (const TFileError&) {
      // Attempts run from 0 to 8, so the ninth failure leaves the loop as the TFileError itself.
      if (attempt == 8) throw;
    }
  }
  const std::string path = folder + kPathSeparator + Utf8FromHost(image_name) + ".txt";
  const std::string utf8 = Utf8FromHost(text);
  WriteWholeFile(path, reinterpret_cast<const std::uint8_t*>(utf8.data()), utf8.size());
  return path;
}

}  // namespace

bool ChangeDiskLabel(TPanel& panel, const TDialogs& dialogs) {
  // The result is false so that a failure can be said and returned in one statement.
  auto say = [&](TMsg first, TStringView what, TStringView reason) {
    dialogs.SayFailure(TMsg::kTitleDiskLabel, first, what, reason);
    return false;
  };
  // The disk's own name, in the root's header: changed from the root, wherever the panel is.
  TImageLocation root = panel.Location();
  root.folders.clear();
  // Held in an optional because its constructor may throw inside the try, while the object is
  // needed after it.
  std::optional<TImageChange> change;
  try {
    change.emplace(root);
  } catch (const std::exception& error) {
    return say(TMsg::kImageNotChanged, panel.host_path(), ReasonText(error));
  }
  const TString offered = DisplayText(change->before().DiskName()) + TChar(',') +
                          DisplayText(change->before().DiskId());
  const std::optional<TString> typed =
      dialogs.AskVerbText(TMsg::kTitleDiskLabel, Text(TMsg::kNewDiskNameId), offered);
  // Esc and an unchanged text both end here, before anything is written.
  if (!typed || *typed == offered) return false;
  const auto parts = SplitNameId(*typed);
  if (!parts) return say(TMsg::kNewDiskBadNameId, *typed, {});
  const std::string name = PetsciiOfText(parts->first, kDiskNameLength);
  const std::string id = PetsciiOfText(parts->second, kDiskIdLength);
  try {
    // Save comes last: a refusal from SetLabel jumps to the handler below, and Save is not
    // reached.
    change->editor().SetLabel(name, id);
    change->Labelled(name, id);
    change->Save();
  } catch (const edit::TRefusal& refusal) {
    return say(TMsg::kImageNotChanged, panel.host_path(), ReasonText(refusal.reason()));
  } catch (const std::exception& error) {
    return say(TMsg::kCannotWriteImage, panel.host_path(), ReasonText(error));
  }
  return true;
}

bool CheckDisk(TPanel& panel, const TDialogs& dialogs) {
  auto say = [&](TMsg first, TStringView what, TStringView reason) {
    dialogs.SayFailure(TMsg::kTitleCheck, first, what, reason);
    return false;
  };
  const cbm::TDiskFormat* format = FormatOf(panel.kind());
  if (format == nullptr)
    return say(TMsg::kCannotReadImage, panel.host_path(), Text(TMsg::kTapeOnlyRead));
  const TStringView image_name = FileNameOf(panel.host_path());
  edit::TDiskCheck check;
  try {
    check = edit::CheckDisk(LoadWholeImage(panel.path()), *format);
  } catch (const std::exception& error) {
    return say(TMsg::kCannotReadImage, panel.host_path(), ReasonText(error));
  }
  const ViewerFn viewer = StartupInfo().Viewer;
  try {
    const std::string report = WriteReport(ReportText(check, image_name), image_name);
    const TString report_path = HostFromUtf8(report);
    const TString title = Format(TMsg::kCheckOf, {image_name});
    // The null test must come first, as || then skips the call. A result of 0 means the viewer did
    // not open, so its delete-on-close cannot remove the report and it is removed here.
    if (viewer == nullptr || viewer(report_path.c_str(), title.c_str(), 0, 0, -1, -1,
                                    VF_DISABLEHISTORY | VF_DELETEONCLOSE, kCodePageUtf8) == 0) {
      RemoveFile(report);
      say(TMsg::kCannotShowReport, report_path, {});
    }
  } catch (const std::exception& error) {
    say(TMsg::kCannotShowReport, panel.host_path(), ReasonText(error));
  }
  // Failing to show the report does not end the verb, so the question can still be asked. Other
  // findings are only reported; without a reached sector marked free there is nothing to mend.
  if (check.reached_free.empty()) return false;
  const TString question = Format(TMsg::kCheckFix, {Number(check.reached_free.size())});
  // Ask gives the button's index: 0 is the mark button, 1 is Cancel and -1 is Esc, so anything but
  // 0 leaves the image alone.
  if (dialogs.Ask(kCheckQuestionId, TMsg::kTitleCheck, {question, Text(TMsg::kCheckFixQuestion)},
                  {TMsg::kButtonMarkUsed, TMsg::kButtonCancel}) != 0) {
    return false;
  }
  // The fix of the root, through the same change as every other.
  TImageLocation root = panel.Location();
  root.folders.clear();
  try {
    TImageChange change(root);
    // The editor is given nothing from the check above; it finds the sectors itself in the image
    // this change opened. When it marks none, nothing is saved and the result is false.
    if (change.editor().MarkReachedUsed() == 0) return false;
    change.Save();
  } catch (const TNotChangeable& refusal) {
    return say(TMsg::kCheckNotFixed, panel.host_path(), Text(refusal.why()));
  } catch (const edit::TRefusal& refusal) {
    return say(TMsg::kCheckNotFixed, panel.host_path(), ReasonText(refusal.reason()));
  } catch (const std::exception& error) {
    return say(TMsg::kCannotWriteImage, panel.host_path(), ReasonText(error));
  }
  return true;
}

}  // namespace tolvan::far3
