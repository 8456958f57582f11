// ufar3: the exports. Each one checks its record, works through the panel
// registry and a reader made for the call (at the panel's folder), catches everything and gives the
// host a result it understands.
#include "ufar3.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <memory>
#include <mutex>
#include <optional>

#include "attributes.h"
#include "configuration.h"
#include "configure_dialog.h"
#include "copy_out.h"
#include "delete_files.h"
#include "dialogs.h"
#include "disk_image.h"
#include "disk_verbs.h"
#include "file_layer.h"
#include "folder_moves.h"
#include "host_names.h"
#include "host_panels.h"
#include "image_change.h"
#include "image_location.h"
#include "info_lines.h"
#include "item_identity.h"
#include "listing.h"
#include "make_folder.h"
#include "messages.h"
#include "move_out.h"
#include "new_disk.h"
#include "panel_registry.h"
#include "plugin_identity.h"
#include "put_files.h"
#include "rename_copy.h"
#include "startup_info.h"
#include "uaccess.h"
#include "version.h"
#include "view_text.h"
#include "views_menu.h"

using namespace tolvan::far3;
using tolvan::TDirectoryItem;
using tolvan::TDiskImage;
using tolvan::TImageKind;

namespace {

const TChar kEmpty[] = TOLVAN_TEXT("");

// OpenPanelInfo's Format: the kind of image the panel shows.
const TChar* FormatOf(TImageKind kind) {
  switch (kind) {
    case TImageKind::kD64:
      break;
    case TImageKind::kD71:
      return TOLVAN_TEXT("D71");
    case TImageKind::kD81:
      return TOLVAN_TEXT("D81");
    case TImageKind::kT64:
      return TOLVAN_TEXT("T64");
  }
  return TOLVAN_TEXT("D64");
}

// Ctrl+3 and Ctrl+5 show the type and blocks beside the name and size; every other mode
// is the host's own, where the user may add the C0 and C1 columns. C1's width is
// kBlocksColumnWidth, to which its text is right-aligned.
// The titles are the host's strings of its language, which stay until the language changes:
// each panel info takes them afresh, and writes one only when it differs.
constexpr TMsg kFullTitleIds[] = {TMsg::kColumnName, TMsg::kColumnType, TMsg::kColumnBlocks,
                                  TMsg::kColumnSize};
constexpr TMsg kDetailedTitleIds[] = {TMsg::kColumnName, TMsg::kColumnType, TMsg::kColumnBlocks,
                                      TMsg::kColumnSize, TMsg::kColumnDescription};
const TChar* kFullTitles[std::size(kFullTitleIds)] = {};
const TChar* kDetailedTitles[std::size(kDetailedTitleIds)] = {};
std::mutex titles_mutex;

void TakeColumnTitles() {
  std::lock_guard<std::mutex> lock(titles_mutex);
  auto take = [](const TMsg* ids, const TChar** titles, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
      const TChar* title = Text(ids[i]);
      if (titles[i] != title) titles[i] = title;
    }
  };
  take(kFullTitleIds, kFullTitles, std::size(kFullTitleIds));
  take(kDetailedTitleIds, kDetailedTitles, std::size(kDetailedTitleIds));
}

const std::array<PanelMode, 10> kPanelModes = [] {
  std::array<PanelMode, 10> modes{};
  modes[3] = {TOLVAN_TEXT("N,C0,C1,S"), TOLVAN_TEXT("0,5,6,8"), kFullTitles, nullptr, nullptr, 0};
  modes[5] = {
      TOLVAN_TEXT("N,C0,C1,S,Z"), TOLVAN_TEXT("0,5,6,8,0"), kDetailedTitles, nullptr, nullptr,
      PMFLAGS_FULLSCREEN};
  return modes;
}();

// A record the host filled in at least as far as ours reaches.
template <typename T>
bool Fits(const T* info) {
  return info != nullptr && info->StructSize >= sizeof(T);
}

// The image's directory read through once: what a panel on it needs. Throws what the
// reader throws.
void CheckReadable(TPanel& panel) {
  panel.UseReading([](TDiskImage& image) { image.Items(); });
}

// Whether a GetFilesW with Move moves: FAR extracts for viewing, editing and searching
// with copies only, and such a call never takes the files out of the image.
bool MovesOut(const GetFilesInfo& info) {
  return info.Move != 0 && (info.OpMode & (OPM_VIEW | OPM_EDIT | OPM_QUICKVIEW | OPM_FIND)) == 0;
}

// F5 and F6 with a user to ask: the copy dialog, the destination it gives checked, the
// copy, and after F6 the scratch of what was copied (move_out).
std::intptr_t CopyAsked(TPanel& panel, GetFilesInfo& info, const TDialogs& dialogs) {
  std::size_t files = 0;
  TStringView one_name;
  for (std::size_t i = 0; i < info.ItemsNumber; ++i) {
    const PluginPanelItem& item = info.PanelItem[i];
    // Files and folders of ours; the host's ".." is none.
    if (!DecodeIdentity(item.UserData.Data)) continue;
    if (files++ == 0) one_name = ViewOf(item.FileName);
  }
  // After Shift+F6 or Shift+F5 the host asks for the current item alone: the question is
  // the rename's (or the copy's) filled in with its own name, and a name with no folder in
  // it renames or copies the file on the disk.
  const TPanelVerb verb = panel.TakeVerb();
  if (files == 0) return 1;
  const TStringView offered = ViewOf(info.DestPath);
  const bool on_disk = verb != TPanelVerb::kNone && files == 1;
  const std::optional<TString> typed =
      on_disk ? dialogs.AskRename(one_name, verb == TPanelVerb::kCopyOnDisk)
              : dialogs.AskDestination(files, one_name, offered, MovesOut(info));
  if (!typed) return -1;
  if (on_disk && !NamesAPlaceOutside(*typed)) {
    if (typed->empty()) return -1;
    for (std::size_t i = 0; i < info.ItemsNumber; ++i) {
      if (!DecodeIdentity(info.PanelItem[i].UserData.Data)) continue;
      return RenameOrCopyOnDisk(panel, info.PanelItem[i], *typed, verb == TPanelVerb::kCopyOnDisk,
                                dialogs);
    }
  }
  // One full path from here on: the one checked, asked about, written into and shown. The
  // host reads it back after the call, for the files' descriptions.
  const TString full = ResolveDestination(*typed, panel.path());
  if (full != offered) info.DestPath = panel.KeepDestination(full);
  const TStringView dest = ViewOf(info.DestPath);
  switch (LookAtDestination(dest)) {
    case TDestination::kFolder:
      break;
    case TDestination::kMissing:
      dialogs.SayNoFolder(dest, TMsg::kNoSuchFolder);
      return 0;
    case TDestination::kNotAFolder:
      dialogs.SayNoFolder(dest, TMsg::kNotAFolder);
      return 0;
    case TDestination::kNotAValidName:
      dialogs.SayNoFolder(dest, TMsg::kNotAValidFolderName);
      return 0;
  }
  TCopyResult result;
  try {
    if (MovesOut(info)) return MoveItems(panel, info.PanelItem, info.ItemsNumber, dest, &dialogs);
    result = CopyItems(panel, info.PanelItem, info.ItemsNumber, dest, &dialogs);
  } catch (const std::exception& error) {
    dialogs.SayUnreadable(panel.host_path(), ReasonText(error));
    return 0;
  }
  if (result == TCopyResult::kCancelled) return -1;
  return result == TCopyResult::kAllCopied ? 1 : 0;
}

// Shift+F6 (move) or Shift+F5 taken from the host: the item under the cursor, given to
// CopyAsked as the host gives it facing a folder panel; the panels read again after.
void CopyCurrentAsked(TPanel& panel, HANDLE handle, bool move) {
  const std::optional<TDialogs> dialogs = TDialogs::For(OPM_NONE);
  TCurrentItem current;
  if (!dialogs || !current.Read()) {
    panel.TakeVerb();
    return;
  }
  GetFilesInfo get{};
  get.StructSize = sizeof get;
  get.hPanel = handle;
  get.PanelItem = &current.item();
  get.ItemsNumber = 1;
  get.Move = move ? 1 : 0;
  get.DestPath = kEmpty;
  get.OpMode = OPM_NONE;
  CopyAsked(panel, get, *dialogs);
  RereadPanels();
}

// F3 on a BASIC program or a SEQ file with the settings' choice on: the host's viewer gets
// the listing or the text (UTF-8, with its mark so the viewer reads it so) in place of the
// bytes, as NAME.prg.txt in dest. Gives false, writing nothing, for any other call.
bool ViewedAsText(TPanel& panel, const GetFilesInfo& info, TStringView dest) {
  if ((info.OpMode & OPM_VIEW) == 0 || info.ItemsNumber != 1) return false;
  const TConfiguration configuration = CurrentConfiguration();
  if (!configuration.f3_shows_views) return false;
  const std::unique_ptr<TDiskImage> image = OpenAt(panel.Location());
  const TDirectoryItem* entry = ListedEntry(image->Items(), info.PanelItem[0]);
  if (entry == nullptr || entry->Folder || entry->Partition) return false;
  const std::vector<std::uint8_t> bytes =
      image->ExtractItem(static_cast<std::int32_t>(entry - image->Items().data()));
  const std::optional<TView> view = ViewForF3(entry->FileType, bytes);
  if (!view) return false;
  const std::optional<std::string> text = FileViewText(*view, bytes, configuration.character_set);
  if (!text) return false;
  const std::string marked = "\xEF\xBB\xBF" + *text;
  const std::string path =
      Utf8FromHost(dest) + tolvan::kPathSeparator + HostFileNameOf(*entry) + ".txt";
  tolvan::WriteWholeFile(path, reinterpret_cast<const std::uint8_t*>(marked.data()), marked.size());
  return true;
}

}  // namespace

extern "C" {

void TOLVAN_FAR3_WINAPI GetGlobalInfoW(GlobalInfo* info) {
  if (info == nullptr) return;
  info->StructSize = sizeof(GlobalInfo);
  info->MinFarVersion = kMinFarVersion;
  info->Version = {TOLVAN_VERSION_MAJOR, TOLVAN_VERSION_MINOR, TOLVAN_VERSION_PATCH, 0, VS_RELEASE};
  info->Guid = kPluginGuid;
  info->Title = TOLVAN_TEXT("tolvan");
  info->Description =
      TOLVAN_TEXT("Commodore disk images (.d64, .d71, .d81) and T64 tapes (.t64) as panels");
  info->Author = TOLVAN_TEXT("The tolvan developers");
}

void TOLVAN_FAR3_WINAPI SetStartupInfoW(const PluginStartupInfo* info) {
  try {
    KeepStartupInfo(info);
    ReadConfiguration();
  } catch (...) {
  }
}

void TOLVAN_FAR3_WINAPI GetPluginInfoW(PluginInfo* info) {
  // Files are opened through AnalyseW; the plugins menu makes a blank disk, and in an image
  // panel shows the views, and the disk's name and ID and its check. The host reads the
  // strings after the call; they are fetched afresh each time, since the host's language may
  // have changed.
  static const TGuid kMenuGuids[] = {kNewDiskMenuGuid,   kViewBasicMenuGuid,
                                     kViewTextMenuGuid,  kViewDirectoryMenuGuid,
                                     kDiskLabelMenuGuid, kCheckDiskMenuGuid};
  static const TChar* menu_strings[std::size(kMenuGuids)];
  static const TChar* config_strings[1];
  if (!Fits(info)) return;
  menu_strings[0] = Text(TMsg::kMenuNewDisk);
  menu_strings[1] = Text(TMsg::kMenuViewBasic);
  menu_strings[2] = Text(TMsg::kMenuViewText);
  menu_strings[3] = Text(TMsg::kMenuViewDirectory);
  menu_strings[4] = Text(TMsg::kMenuDiskLabel);
  menu_strings[5] = Text(TMsg::kMenuCheckDisk);
  config_strings[0] = Text(TMsg::kConfigTitle);
  info->Flags = PF_NONE;
  info->PluginMenu.Guids = kMenuGuids;
  info->PluginMenu.Strings = menu_strings;
  info->PluginMenu.Count = std::size(kMenuGuids);
  info->PluginConfig.Guids = &kConfigureMenuGuid;
  info->PluginConfig.Strings = config_strings;
  info->PluginConfig.Count = 1;
}

HANDLE TOLVAN_FAR3_WINAPI AnalyseW(const AnalyseInfo* info) {
  try {
    if (!Fits(info) || info->FileName == nullptr) return nullptr;
    const TStringView name = ViewOf(info->FileName);
    if (!tolvan::KindOfFileName(Utf8FromHost(name))) return nullptr;
    return AddAnalysed(TString(name));
  } catch (...) {
    return nullptr;
  }
}

void TOLVAN_FAR3_WINAPI CloseAnalyseW(const CloseAnalyseInfo* info) {
  if (!Fits(info)) return;
  try {
    TakeAnalysed(info->Handle);
  } catch (...) {
  }
}

HANDLE TOLVAN_FAR3_WINAPI OpenW(const OpenInfo* info) {
  try {
    if (!Fits(info)) return nullptr;
    // The plugins menu opens no panel; the host calls it so from its own panels too.
    if (info->OpenFrom == OPEN_PLUGINSMENU) {
      const bool label = info->Guid != nullptr && SameGuid(*info->Guid, kDiskLabelMenuGuid);
      const bool check = info->Guid != nullptr && SameGuid(*info->Guid, kCheckDiskMenuGuid);
      if (info->Guid != nullptr && IsViewEntry(*info->Guid)) {
        ShowView(*info->Guid, ActivePanelOfOurs());
      } else if (!label && !check) {
        CreateDiskFromMenu();
      } else if (const std::optional<TDialogs> dialogs = TDialogs::For(OPM_NONE)) {
        // The image panel the menu was chosen in.
        const std::shared_ptr<TPanel> panel = ActivePanelOfOurs();
        if (!panel) {
          dialogs->SayFailure(label ? TMsg::kTitleDiskLabel : TMsg::kTitleCheck,
                              TMsg::kNoImagePanel, {}, {});
        } else if (label) {
          ChangeDiskLabel(*panel, *dialogs);
        } else {
          CheckDisk(*panel, *dialogs);
        }
      }
      return nullptr;
    }
    if (info->OpenFrom != OPEN_ANALYSE) return nullptr;
    const auto* open = reinterpret_cast<const OpenAnalyseInfo*>(info->Data);
    if (!Fits(open)) return nullptr;
    // The host never closes an analyse handle it passed on: it goes here, whatever follows.
    std::optional<TString> path = TakeAnalysed(open->Handle);
    if (!path) return nullptr;
    auto panel = std::make_shared<TPanel>(std::move(*path));
    // With a user to tell, an image that cannot be read opens no panel and says why, and
    // the host is told to stop there: after a null it would try to run the file. Without
    // one (OPM_SILENT, or a search's OPM_FIND) nothing is said: the panel opens and its
    // listing fails, which closes it.
    if (const std::optional<TDialogs> dialogs =
            TDialogs::For(Fits(open->Info) ? open->Info->OpMode : OPM_NONE)) {
      try {
        CheckReadable(*panel);
      } catch (const std::exception& error) {
        dialogs->SayUnreadable(panel->host_path(), ReasonText(error));
        return PANEL_STOP;
      }
    }
    return AddPanel(std::move(panel));
  } catch (...) {
    return nullptr;
  }
}

void TOLVAN_FAR3_WINAPI GetOpenPanelInfoW(OpenPanelInfo* info) {
  if (!Fits(info)) return;
  info->Flags = OPIF_ADDDOTS | OPIF_SHOWPRESERVECASE;
  info->HostFile = nullptr;
  info->CurDir = kEmpty;
  info->Format = FormatOf(TImageKind::kD64);
  info->PanelTitle = kEmpty;
  info->InfoLines = nullptr;
  info->InfoLinesNumber = 0;
  info->PanelModesArray = kPanelModes.data();
  info->PanelModesNumber = kPanelModes.size();
  info->FreeSize = 0;
  try {
    TakeColumnTitles();
    std::shared_ptr<TPanel> panel = FindPanel(info->hPanel);
    if (!panel) return;
    info->HostFile = panel->host_path().c_str();
    info->Format = FormatOf(panel->kind());
    // Empty at the root, where the host's ".." closes the panel without asking us.
    info->CurDir = panel->CurDir();
    panel->UseReading([&](TDiskImage& image) {
      info->PanelTitle = panel->KeepTitle(image.DiskName(), image.DiskId());
      // The directory is read once per reader: the facts come from the title's reading,
      // and are copied only when they changed since the last call.
      const TInfoPanel* shown = panel->LastInfo();
      if (shown == nullptr || !SameFacts(shown->facts(), image) || !shown->Current()) {
        shown = &panel->KeepInfo(ReadDiskFacts(image, panel->kind() == TImageKind::kT64));
      }
      info->InfoLines = shown->lines();
      info->InfoLinesNumber = shown->count();
      // Without a figure from the BAM the host shows no free size rather than a wrong one.
      if (const std::optional<std::uint32_t> free = shown->facts().blocks_free) {
        info->Flags |= OPIF_USEFREESIZE;
        info->FreeSize = *free * kBytesPerBlock;
      }
    });
  } catch (...) {
    // The panel shows no title and no facts: the image cannot be read now.
  }
}

std::intptr_t TOLVAN_FAR3_WINAPI GetFindDataW(GetFindDataInfo* info) {
  if (!Fits(info)) return 0;
  info->PanelItem = nullptr;
  info->ItemsNumber = 0;
  try {
    std::shared_ptr<TPanel> panel = FindPanel(info->hPanel);
    if (!panel) return 0;
    panel->UseReading([info](TDiskImage& image) {
      const TListing listing = MakeListing(image);
      info->PanelItem = listing.items;
      info->ItemsNumber = listing.count;
    });
    return 1;
  } catch (...) {
    return 0;
  }
}

void TOLVAN_FAR3_WINAPI FreeFindDataW(const FreeFindDataInfo* info) {
  // The items' UserData needs no freeing: it is a value, not an allocation.
  if (!Fits(info)) return;
  try {
    FreeListing(info->PanelItem);
  } catch (...) {
  }
}

std::intptr_t TOLVAN_FAR3_WINAPI GetFilesW(GetFilesInfo* info) {
  // After F6 the plugin removes the files from the image itself: the host does not.
  try {
    if (!Fits(info)) return 0;
    std::shared_ptr<TPanel> panel = FindPanel(info->hPanel);
    if (!panel || (info->ItemsNumber > 0 && info->PanelItem == nullptr)) return 0;
    if (const std::optional<TDialogs> dialogs = TDialogs::For(info->OpMode)) {
      return CopyAsked(*panel, *info, *dialogs);
    }
    // Without a user the host gives a full path of its own making, taken as it is. A file
    // extracted for editing is remembered, for the save back.
    const TStringView dest = ViewOf(info->DestPath);
    if (dest.empty()) return 0;
    // Into another plugin's panel: OPM_SILENT and nothing else.
    if (info->OpMode == OPM_SILENT && info->Move == 0) {
      return CopyForPanel(panel->Location(), info->PanelItem, info->ItemsNumber, dest);
    }
    if (MovesOut(*info))
      return MoveItems(*panel, info->PanelItem, info->ItemsNumber, dest, nullptr);
    if (ViewedAsText(*panel, *info, dest)) return 1;
    std::vector<TCopiedItem> copied;
    const bool edit = (info->OpMode & OPM_EDIT) != 0;
    if (CopyItems(*panel, info->PanelItem, info->ItemsNumber, dest, nullptr,
                  edit ? &copied : nullptr) != TCopyResult::kAllCopied) {
      return 0;
    }
    // A file of an image that cannot be changed is opened read-only: the editor says so as
    // the user starts typing, not only when the save is refused.
    const TImageLocation location = panel->Location();
    const bool fixed = edit && TImageChange::RefusalOf(location).has_value();
    for (TCopiedItem& item : copied) {
      if (fixed) {
        tolvan::MakeReadOnly(item.target);
      } else {
        panel->KeepEditSource(item.target, std::move(item.source));
      }
    }
    return 1;
  } catch (...) {
    return 0;
  }
}

std::intptr_t TOLVAN_FAR3_WINAPI PutFilesW(const PutFilesInfo* info) {
  // A failure never reports success: the host would delete the sources of a move, or an
  // edited copy, believing them kept in the image.
  try {
    if (!Fits(info)) return 0;
    std::shared_ptr<TPanel> panel = FindPanel(info->hPanel);
    if (!panel) return 0;
    return PutFiles(*panel, *info);
  } catch (...) {
    return 0;
  }
}

std::intptr_t TOLVAN_FAR3_WINAPI DeleteFilesW(const DeleteFilesInfo* info) {
  try {
    if (!Fits(info)) return 0;
    std::shared_ptr<TPanel> panel = FindPanel(info->hPanel);
    if (!panel) return 0;
    return DeleteFiles(*panel, *info);
  } catch (...) {
    return 0;
  }
}

void TOLVAN_FAR3_WINAPI ClosePanelW(const ClosePanelInfo* info) {
  if (!Fits(info)) return;
  try {
    RemovePanel(info->hPanel);
  } catch (...) {
  }
}

std::intptr_t TOLVAN_FAR3_WINAPI SetDirectoryW(const SetDirectoryInfo* info) {
  // Enter on a folder, "..", and a search (OPM_FIND) walking the folders: nothing is said,
  // with or without a user; a folder that cannot be entered is only refused.
  try {
    if (!Fits(info)) return 0;
    std::shared_ptr<TPanel> panel = FindPanel(info->hPanel);
    if (!panel) return 0;
    return MoveFolder(*panel, ViewOf(info->Dir)) ? 1 : 0;
  } catch (...) {
    return 0;
  }
}

std::intptr_t TOLVAN_FAR3_WINAPI ProcessPanelInputW(const ProcessPanelInputInfo* info) {
  // Shift+F6 and Shift+F5 are left to the host, which asks for a copy of the current item
  // next; Ctrl+A is taken. Every other key goes on as the host would handle it.
  try {
    if (!Fits(info)) return 0;
    std::shared_ptr<TPanel> panel = FindPanel(info->hPanel);
    if (!panel) return 0;
    if (info->Rec.EventType != kKeyEvent || info->Rec.KeyDown == 0) return 0;
    const std::uint32_t mods =
        info->Rec.ControlKeyState & (kShift | kLeftCtrl | kRightCtrl | kLeftAlt | kRightAlt);
    const bool shift = mods == kShift;
    const bool ctrl = mods == kLeftCtrl || mods == kRightCtrl;
    constexpr std::uint16_t kF5 = 0x74, kF6 = 0x75, kA = 0x41;
    if (shift && (info->Rec.VirtualKeyCode == kF6 || info->Rec.VirtualKeyCode == kF5)) {
      const bool rename = info->Rec.VirtualKeyCode == kF6;
      panel->KeepVerb(rename ? TPanelVerb::kRename : TPanelVerb::kCopyOnDisk);
      if (!PassivePanelIsAPlugins()) return 0;
      // Facing another plugin's panel (or ours) the host would ask its own question, for
      // a copy onto that panel, and hand a name typed there to a copy out: the key is
      // taken, and the item under the cursor is asked for here as the host asks for it
      // facing a folder.
      CopyCurrentAsked(*panel, info->hPanel, rename);
      return 1;
    }
    panel->KeepVerb(TPanelVerb::kNone);
    if (ctrl && info->Rec.VirtualKeyCode == kA) {
      if (const std::optional<TDialogs> dialogs = TDialogs::For(OPM_NONE)) {
        if (ChangeAttributes(*panel, *dialogs)) RereadPanels();
      }
      return 1;
    }
    return 0;
  } catch (...) {
    return 0;
  }
}

std::intptr_t TOLVAN_FAR3_WINAPI MakeDirectoryW(MakeDirectoryInfo* info) {
  try {
    if (!Fits(info)) return 0;
    std::shared_ptr<TPanel> panel = FindPanel(info->hPanel);
    if (!panel) return 0;
    return MakeFolder(*panel, *info);
  } catch (...) {
    return 0;
  }
}

std::intptr_t TOLVAN_FAR3_WINAPI ConfigureW(const ConfigureInfo* info) {
  // The configuration menu's line, or Alt+Shift+F9 in the panel (an all-zero Guid): the one
  // dialog either way. Non-zero has the host redraw its panels in the new configuration.
  try {
    if (!Fits(info)) return 0;
    return EditConfiguration() ? 1 : 0;
  } catch (...) {
    return 0;
  }
}

}  // extern "C"
