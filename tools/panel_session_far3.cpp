// panel_session_far3: the host's side of each call. Text crosses as UTF-16; the records the
// host fills stay where they are for as long as the file manager keeps its own.
#include "panel_session_far3.h"

#include <optional>

#include "far3_dialog_api.h"
#include "far3_dialogs.h"
#include "far3_language.h"
#include "far3_panels.h"
#include "far3_plugin.h"
#include "far3_startup.h"
#include "far3_text.h"
#include "host_os.h"
#include "wide_text.h"

namespace tolvan::host {

namespace {

using TFarString = std::basic_string<far3::TChar>;

// The file manager shows the plugins the start of a file it opens.
constexpr std::size_t kAnalyseDataSize = 128 * 1024;
// The bits of the tolvan plugin's UserData that stay with an entry wherever it is listed.
constexpr std::uintptr_t kEntryBits = 0xFFFF;

// Each unit is carried over alone and nothing is checked, so a surrogate without its partner
// passes through unchanged.
TFarString FarString(const std::u16string& units) {
  TFarString text;
  text.reserve(units.size());
  for (char16_t c : units) text.push_back(static_cast<far3::TChar>(c));
  return text;
}

std::optional<TFarString> Kept(const far3::TChar* text) {
  if (text == nullptr) return std::nullopt;
  return TFarString(text);
}

// The way back from Kept. The pointer belongs to the string inside the optional and goes stale
// when that string is changed or destroyed.
const far3::TChar* PointerTo(const std::optional<TFarString>& text) {
  return text ? text->c_str() : nullptr;
}

// A path of the host's text as the plugin takes it.
TFarString FarPath(const std::string& path) {
  const std::optional<std::u16string> units = WideFromText(path);
  if (!units) throw THostError("the path " + path + " is not UTF-8 text, as FAR 3 paths must be");
  return FarString(*units);
}

struct TFar3Exports {
  far3::GetGlobalInfoWFn GetGlobalInfoW = nullptr;
  far3::SetStartupInfoWFn SetStartupInfoW = nullptr;
  far3::GetPluginInfoWFn GetPluginInfoW = nullptr;
  far3::AnalyseWFn AnalyseW = nullptr;
  far3::OpenWFn OpenW = nullptr;
  far3::GetOpenPanelInfoWFn GetOpenPanelInfoW = nullptr;
  far3::GetFindDataWFn GetFindDataW = nullptr;
  far3::FreeFindDataWFn FreeFindDataW = nullptr;
  far3::GetFilesWFn GetFilesW = nullptr;
  far3::ClosePanelWFn ClosePanelW = nullptr;
  // Only the commands that change an image call these.
  far3::PutFilesWFn PutFilesW = nullptr;
  far3::DeleteFilesWFn DeleteFilesW = nullptr;
  far3::SetDirectoryWFn SetDirectoryW = nullptr;            // optional: only a plugin with folders
  far3::ProcessPanelInputWFn ProcessPanelInputW = nullptr;  // optional: keys of its own
  far3::MakeDirectoryWFn MakeDirectoryW = nullptr;          // optional: F7
};

// One item as the file manager keeps it in its own list: the plugin's record, its text
// copied, its UserData and Flags as they came.
struct TKeptItem {
  far3::PluginPanelItem record{};  // the text pointers are the plugin's, gone after FreeFindDataW
  TFarString name;                 // a missing name shows as empty
  std::optional<TFarString> alternate_name;
  std::optional<TFarString> description;
  std::optional<TFarString> owner;
  std::vector<std::optional<TFarString>> columns;
};

TKeptItem KeepItem(const far3::PluginPanelItem& item) {
  TKeptItem kept;
  kept.record = item;
  if (item.FileName != nullptr) kept.name = item.FileName;
  kept.alternate_name = Kept(item.AlternateFileName);
  kept.description = Kept(item.Description);
  kept.owner = Kept(item.Owner);
  if (item.CustomColumnData != nullptr) {
    for (std::size_t i = 0; i < item.CustomColumnNumber; ++i) {
      kept.columns.push_back(Kept(item.CustomColumnData[i]));
    }
  }
  return kept;
}

class TFar3Session : public TPanelSession {
 public:
  TFar3Session(std::unique_ptr<TPlugin> plugin, const TFar3Exports& exports,
               const far3::TGuid& plugin_guid);
  ~TFar3Session() override;

  TOpenResult Open(const std::string& image_path) override;
  std::string Title() override;
  std::vector<TInfoLine> InfoLines() override { return info_lines_; }
  bool ReadListing(std::vector<TListedFile>& files) override;
  bool SetDirectory(const std::string& dir) override;
  TCopyResult GetFiles(const std::vector<const TListedFile*>& files, const std::string& folder,
                       bool move) override;
  TCopyResult PutFiles(const std::vector<std::string>& paths, bool move) override;
  TCopyResult DeleteFiles(const std::vector<const TListedFile*>& files) override;
  TCopyResult CopyToPanel(const std::vector<const TListedFile*>& files, TPanelSession& target,
                          bool move) override;
  TMenuResult ChooseMenuEntry(const std::string& entry,
                              const std::vector<std::string>& typed) override;
  bool PressKey(std::uint16_t key, std::uint32_t modifiers,
                const std::vector<const TListedFile*>& selected, bool& handled) override;
  bool MakeDirectory(const std::vector<std::string>& typed, std::intptr_t& result) override;
  TMenuResult ShowView(const std::string& entry, const TListedFile* file,
                       std::vector<TShownText>& shown) override;
  const TNameForm& Names() const override { return kUnicodeNames; }
  bool SkipsEmptyFiles() const override { return false; }

 private:
  // The file manager's copies of the given items, selected.
  std::vector<far3::PluginPanelItem> Copies(const std::vector<const TListedFile*>& files,
                                            std::vector<std::vector<const far3::TChar*>>& columns);

  // What the file manager does when it drops its list of the panel's items.
  void DropItems();

  std::unique_ptr<TPlugin> plugin_;
  TFar3Exports exports_;
  TFarString module_name_;
  TFarString image_name_;
  std::vector<unsigned char> image_start_;
  far3::AnalyseInfo analyse_{};
  far3::HANDLE panel_ = nullptr;
  std::vector<TKeptItem> items_;
  std::vector<TInfoLine> info_lines_;
  // The plugins menu as GetPluginInfoW gave it, its texts copied.
  std::vector<far3::TGuid> menu_guids_;
  std::vector<std::string> menu_strings_;
  far3::TGuid plugin_guid_{};  // GetGlobalInfoW's, which the file manager names its panels by
};

TFar3Session::TFar3Session(std::unique_ptr<TPlugin> plugin, const TFar3Exports& exports,
                           const far3::TGuid& plugin_guid)
    : plugin_(std::move(plugin)),
      exports_(exports),
      module_name_(FarPath(AbsolutePath(plugin_->path()))),
      plugin_guid_(plugin_guid) {
  UseLanguageFilesOf(AbsolutePath(plugin_->path()));
  TFar3Startup startup;
  FillStartup(startup, module_name_.c_str());
  exports_.SetStartupInfoW(&startup.info);

  far3::PluginInfo info{};
  info.StructSize = sizeof info;
  exports_.GetPluginInfoW(&info);
  const far3::PluginMenuItem& menu = info.PluginMenu;
  for (std::size_t i = 0; menu.Guids != nullptr && menu.Strings != nullptr && i < menu.Count; ++i) {
    menu_guids_.push_back(menu.Guids[i]);
    menu_strings_.push_back(TextFromWide(Units(menu.Strings[i])));
  }
}

// The order matters: FreeData and ClosePanelW are the plugin's code, so the items go first, then
// the panel, and the library is unloaded only when plugin_ is destroyed after this body.
TFar3Session::~TFar3Session() {
  if (panel_ == nullptr) return;
  DropItems();
  far3::ClosePanelInfo info{};
  info.StructSize = sizeof info;
  info.hPanel = panel_;
  exports_.ClosePanelW(&info);
}

// AnalyseW says whether the plugin wants the file, and OpenW then opens the panel. Only a real
// panel is stored in panel_; a null one or PANEL_STOP becomes a result and is not seen by the
// destructor.
TOpenResult TFar3Session::Open(const std::string& image_path) {
  image_name_ = FarPath(image_path);
  image_start_ = ReadFileStart(image_path, kAnalyseDataSize);
  // One record for AnalyseW and, through OpenAnalyseInfo, for OpenW: it stays valid
  // between the two calls and after.
  analyse_ = far3::AnalyseInfo{};
  analyse_.StructSize = sizeof analyse_;
  analyse_.FileName = image_name_.c_str();
  analyse_.Buffer = image_start_.data();
  // An image of 0 bytes gives size 0 and a Buffer that may be null.
  analyse_.BufferSize = image_start_.size();
  analyse_.OpMode = 0;
  const far3::HANDLE analysed = exports_.AnalyseW(&analyse_);
  if (analysed == nullptr) return TOpenResult::kNotTaken;

  // From here on the analyse handle is the plugin's to free, whatever OpenW gives.
  far3::OpenAnalyseInfo open_analyse{};
  open_analyse.StructSize = sizeof open_analyse;
  open_analyse.Info = &analyse_;
  open_analyse.Handle = analysed;
  static const far3::TGuid kNoGuid{};
  far3::OpenInfo open{};
  open.StructSize = sizeof open;
  open.OpenFrom = far3::OPEN_ANALYSE;
  open.Guid = &kNoGuid;
  // Data is an integer, so the address travels as a number, and OPEN_ANALYSE tells the plugin what
  // it points to. open and open_analyse last only for this call, unlike analyse_.
  open.Data = reinterpret_cast<std::intptr_t>(&open_analyse);
  const far3::HANDLE panel = exports_.OpenW(&open);
  // PANEL_STOP is no panel: the plugin declined the file and has said why.
  if (panel == far3::PANEL_STOP) return TOpenResult::kStopped;
  if (panel == nullptr) return TOpenResult::kNotOpened;
  panel_ = panel;
  return TOpenResult::kOpened;
}

std::string TFar3Session::Title() {
  far3::OpenPanelInfo info{};
  info.StructSize = sizeof info;
  info.hPanel = panel_;
  exports_.GetOpenPanelInfoW(&info);
  // The file manager copies what it shows of the panel information; so does the host.
  info_lines_.clear();
  if (info.InfoLines != nullptr) {
    for (std::size_t i = 0; i < info.InfoLinesNumber; ++i) {
      const far3::InfoPanelLine& line = info.InfoLines[i];
      // Units turns a null Text or Data into an empty string, so a line that lacks one of them is
      // still kept.
      info_lines_.push_back(TInfoLine{TextFromWide(Units(line.Text)),
                                      TextFromWide(Units(line.Data)),
                                      (line.Flags & far3::IPLFLAGS_SEPARATOR) != 0});
    }
  }
  // By now all that is used of info has been copied into the host's strings, so no pointer of the
  // plugin's is kept past the call.
  return TextFromWide(Units(info.PanelTitle));
}

bool TFar3Session::ReadListing(std::vector<TListedFile>& files) {
  files.clear();
  far3::GetFindDataInfo info{};
  info.StructSize = sizeof info;
  info.hPanel = panel_;
  info.OpMode = 0;
  if (exports_.GetFindDataW(&info) == 0) return false;
  // The new list replaces the old one, as on a refresh.
  DropItems();
  const std::size_t count = info.PanelItem != nullptr ? info.ItemsNumber : 0;
  items_.reserve(count);
  for (std::size_t i = 0; i < count; ++i) items_.push_back(KeepItem(info.PanelItem[i]));

  far3::FreeFindDataInfo free_info{};
  free_info.StructSize = sizeof free_info;
  free_info.hPanel = panel_;
  free_info.PanelItem = info.PanelItem;
  free_info.ItemsNumber = info.ItemsNumber;
  exports_.FreeFindDataW(&free_info);

  files.reserve(items_.size());
  for (std::size_t i = 0; i < items_.size(); ++i) {
    const TKeptItem& item = items_[i];
    const std::string name = TextFromWide(Units(item.name.c_str()));
    // The panel's way up is no file of the image.
    if (name == ".." && (item.record.FileAttributes & far3::kAttributeDirectory) != 0) continue;
    const auto key = reinterpret_cast<std::uintptr_t>(item.record.UserData.Data);
    files.push_back(TListedFile{
        name, item.record.FileSize, i,
        (item.record.FileAttributes & far3::kAttributeDirectory) != 0, key, key & kEntryBits,
        item.columns.empty() || !item.columns[0] ? std::string()
                                                 : TextFromWide(Units(item.columns[0]->c_str()))});
  }
  return true;
}

bool TFar3Session::SetDirectory(const std::string& dir) {
  // The file manager counts a plugin without the export as one that refuses.
  if (exports_.SetDirectoryW == nullptr) return false;
  const TFarString name = FarPath(dir);
  far3::SetDirectoryInfo info{};
  info.StructSize = sizeof info;
  info.hPanel = panel_;
  info.Dir = name.c_str();
  info.OpMode = 0;
  return exports_.SetDirectoryW(&info) != 0;
}

std::vector<far3::PluginPanelItem> TFar3Session::Copies(
    const std::vector<const TListedFile*>& files,
    std::vector<std::vector<const far3::TChar*>>& columns) {
  std::vector<far3::PluginPanelItem> selected;
  selected.reserve(files.size());
  columns.reserve(files.size());
  for (const TListedFile* file : files) {
    const TKeptItem& item = items_.at(file->item);
    far3::PluginPanelItem copy = item.record;
    copy.FileName = item.name.c_str();
    copy.AlternateFileName = PointerTo(item.alternate_name);
    copy.Description = PointerTo(item.description);
    copy.Owner = PointerTo(item.owner);
    std::vector<const far3::TChar*>& column_texts = columns.emplace_back();
    for (const std::optional<TFarString>& column : item.columns) {
      column_texts.push_back(PointerTo(column));
    }
    copy.CustomColumnData = column_texts.empty() ? nullptr : column_texts.data();
    copy.CustomColumnNumber = column_texts.size();
    copy.Flags |= far3::PPIF_SELECTED;
    selected.push_back(copy);
  }
  return selected;
}

TCopyResult TFar3Session::GetFiles(const std::vector<const TListedFile*>& files,
                                   const std::string& folder, bool move) {
  // The file manager's copies of the selected items, built from its list.
  std::vector<std::vector<const far3::TChar*>> columns;
  std::vector<far3::PluginPanelItem> selected = Copies(files, columns);
  const TFarString dest = FarPath(AbsolutePath(folder));
  far3::GetFilesInfo info{};
  info.StructSize = sizeof info;
  info.hPanel = panel_;
  info.PanelItem = selected.data();
  info.ItemsNumber = selected.size();
  info.Move = move ? 1 : 0;
  info.DestPath = dest.c_str();
  info.OpMode = 0;
  switch (exports_.GetFilesW(&info)) {
    case 1:
      return TCopyResult::kWritten;
    case -1:
      return TCopyResult::kCancelled;
    default:
      return TCopyResult::kFailed;
  }
}

// Where path's last separator stands (npos for none).
std::size_t LastSeparator(const std::string& path) {
  return path.find_last_of(kSeparator == '/' ? "/" : "/\\");
}

// The folder that holds path: "/" for one at the root.
std::string FolderOf(const std::string& path) {
  const std::size_t cut = LastSeparator(path);
  return cut == 0 ? path.substr(0, 1) : path.substr(0, cut);
}

TCopyResult Verdict(std::intptr_t result) {
  switch (result) {
    case 1:
    case 2:
      return TCopyResult::kWritten;
    case -1:
      return TCopyResult::kCancelled;
    default:
      return TCopyResult::kFailed;
  }
}

TCopyResult TFar3Session::PutFiles(const std::vector<std::string>& paths, bool move) {
  if (exports_.PutFilesW == nullptr) throw THostError("the plugin exports no PutFilesW");
  // One call for each run of files from one folder, as one panel selection.
  TCopyResult verdict = TCopyResult::kWritten;
  std::size_t i = 0;
  while (i < paths.size()) {
    const std::string folder = FolderOf(paths[i]);
    std::vector<TFarString> names;
    std::vector<far3::PluginPanelItem> items;
    for (; i < paths.size(); ++i) {
      if (FolderOf(paths[i]) != folder) break;
      names.push_back(FarPath(paths[i].substr(LastSeparator(paths[i]) + 1)));
      far3::PluginPanelItem item{};
      if (KindOf(paths[i]) == TPathKind::kFolder) {
        item.FileAttributes = far3::kAttributeDirectory;
      } else {
        // The length from the folder's listing, as the file manager has it.
        item.FileSize = FileSizeOf(paths[i]).value_or(0);
      }
      item.Flags = far3::PPIF_SELECTED;
      items.push_back(item);
    }
    for (std::size_t k = 0; k < items.size(); ++k) items[k].FileName = names[k].c_str();
    const TFarString source = FarPath(folder);
    far3::PutFilesInfo info{};
    info.StructSize = sizeof info;
    info.hPanel = panel_;
    info.PanelItem = items.data();
    info.ItemsNumber = items.size();
    info.Move = move ? 1 : 0;
    info.SrcPath = source.c_str();
    info.OpMode = 0;
    const TCopyResult result = Verdict(exports_.PutFilesW(&info));
    if (result == TCopyResult::kCancelled) return result;
    if (result == TCopyResult::kFailed) verdict = result;
  }
  return verdict;
}

TCopyResult TFar3Session::DeleteFiles(const std::vector<const TListedFile*>& files) {
  if (exports_.DeleteFilesW == nullptr) throw THostError("the plugin exports no DeleteFilesW");
  std::vector<std::vector<const far3::TChar*>> columns;
  std::vector<far3::PluginPanelItem> selected = Copies(files, columns);
  far3::DeleteFilesInfo info{};
  info.StructSize = sizeof info;
  info.hPanel = panel_;
  info.PanelItem = selected.data();
  info.ItemsNumber = selected.size();
  info.OpMode = 0;
  return exports_.DeleteFilesW(&info) != 0 ? TCopyResult::kWritten : TCopyResult::kFailed;
}

TCopyResult TFar3Session::CopyToPanel(const std::vector<const TListedFile*>& files,
                                      TPanelSession& target, bool move) {
  auto* other = dynamic_cast<TFar3Session*>(&target);
  if (other == nullptr) throw THostError("a FAR 3 panel copies into another FAR 3 panel only");
  if (other->exports_.PutFilesW == nullptr) throw THostError("the plugin exports no PutFilesW");
  if (move && exports_.DeleteFilesW == nullptr) {
    throw THostError("the plugin exports no DeleteFilesW");
  }
  // One array of the file manager's copies serves all three calls.
  std::vector<std::vector<const far3::TChar*>> columns;
  std::vector<far3::PluginPanelItem> selected = Copies(files, columns);
  const std::string temp = MakeTemporaryFolder();
  const TFarString dest = FarPath(temp);
  const std::string was = CurrentFolder();
  TCopyResult result = TCopyResult::kFailed;
  try {
    far3::GetFilesInfo get{};
    get.StructSize = sizeof get;
    get.hPanel = panel_;
    get.PanelItem = selected.data();
    get.ItemsNumber = selected.size();
    get.Move = 0;
    get.DestPath = dest.c_str();
    get.OpMode = far3::OPM_SILENT;
    const std::intptr_t got = exports_.GetFilesW(&get);
    if (got == 1 || got == 2) {
      // The file manager goes into the folder as the plugin left it, and puts from there.
      const std::string from = TextFromWide(Units(get.DestPath));
      const TFarString source = FarPath(from);
      ChangeFolder(from);
      far3::PutFilesInfo put{};
      put.StructSize = sizeof put;
      put.hPanel = other->panel_;
      put.PanelItem = selected.data();
      put.ItemsNumber = selected.size();
      put.Move = 0;
      put.SrcPath = source.c_str();
      put.OpMode = 0;
      result = Verdict(other->exports_.PutFilesW(&put));
      if (move && result == TCopyResult::kWritten) {
        far3::DeleteFilesInfo del{};
        del.StructSize = sizeof del;
        del.hPanel = panel_;
        del.PanelItem = selected.data();
        del.ItemsNumber = selected.size();
        del.OpMode = far3::OPM_SILENT;
        if (exports_.DeleteFilesW(&del) == 0) result = TCopyResult::kFailed;
      }
    } else if (got == -1) {
      result = TCopyResult::kCancelled;
    }
  } catch (...) {
    if (!was.empty()) ChangeFolder(was);
    RemoveTree(temp);
    throw;
  }
  if (!was.empty()) ChangeFolder(was);
  RemoveTree(temp);
  return result;
}

TMenuResult TFar3Session::ChooseMenuEntry(const std::string& entry,
                                          const std::vector<std::string>& typed) {
  for (std::size_t i = 0; i < menu_strings_.size(); ++i) {
    if (!SaysInChosenLanguage(menu_strings_[i], entry)) continue;
    TypeIntoInputBoxes(typed);
    // F11 in the image panel, when one is open: the plugin finds it as the active panel.
    SetActivePanel(panel_, panel_ != nullptr ? plugin_guid_ : far3::TGuid{}, nullptr);
    far3::OpenInfo open{};
    open.StructSize = sizeof open;
    open.OpenFrom = far3::OPEN_PLUGINSMENU;
    open.Guid = &menu_guids_[i];
    open.Data = 0;
    const far3::HANDLE panel = exports_.OpenW(&open);
    SetActivePanel(nullptr, far3::TGuid{}, nullptr);
    TypeIntoInputBoxes({});
    // A panel the entry opened is closed again at once: the command asked for none.
    if (panel != nullptr && panel != far3::PANEL_STOP) {
      far3::ClosePanelInfo close{};
      close.StructSize = sizeof close;
      close.hPanel = panel;
      exports_.ClosePanelW(&close);
    }
    return TMenuResult::kCalled;
  }
  return TMenuResult::kNoEntry;
}

bool TFar3Session::PressKey(std::uint16_t key, std::uint32_t modifiers,
                            const std::vector<const TListedFile*>& selected, bool& handled) {
  if (exports_.ProcessPanelInputW == nullptr) return false;
  // The panel's selection, as the file manager keeps its items, for the plugin to ask for.
  std::vector<std::vector<const far3::TChar*>> columns;
  std::vector<far3::PluginPanelItem> items = Copies(selected, columns);
  SelectInPanel(items);
  far3::ProcessPanelInputInfo info{};
  info.StructSize = sizeof info;
  info.hPanel = panel_;
  info.Rec.EventType = far3::kKeyEvent;
  info.Rec.KeyDown = 1;
  info.Rec.RepeatCount = 1;
  info.Rec.VirtualKeyCode = key;
  // Ctrl with a letter gives the capital letter, as the file manager builds the record.
  info.Rec.Char = key >= 'A' && key <= 'Z' ? static_cast<far3::TChar>(key) : far3::TChar(0);
  info.Rec.ControlKeyState = modifiers;
  handled = exports_.ProcessPanelInputW(&info) != 0;
  SelectInPanel({});
  return true;
}

bool TFar3Session::MakeDirectory(const std::vector<std::string>& typed, std::intptr_t& result) {
  if (exports_.MakeDirectoryW == nullptr) return false;
  static const far3::TChar kEmptyName[] = {0};
  TypeIntoInputBoxes(typed);
  far3::MakeDirectoryInfo info{};
  info.StructSize = sizeof info;
  info.hPanel = panel_;
  info.Name = kEmptyName;
  info.OpMode = 0;
  result = exports_.MakeDirectoryW(&info);
  TypeIntoInputBoxes({});
  return true;
}

TMenuResult TFar3Session::ShowView(const std::string& entry, const TListedFile* file,
                                   std::vector<TShownText>& shown) {
  for (std::size_t i = 0; i < menu_strings_.size(); ++i) {
    if (menu_strings_[i] != entry) continue;
    // The plugins menu in a panel of the plugin: the host passes no word of the panel; the
    // plugin asks for it, and for the item under its cursor.
    far3::PluginPanelItem current{};
    TFarString name = FarString(u"..");
    if (file != nullptr) {
      current = items_.at(file->item).record;
      name = items_.at(file->item).name;
    }
    current.FileName = name.c_str();
    SetActivePanel(panel_, plugin_guid_, &current);
    far3::OpenInfo open{};
    open.StructSize = sizeof open;
    open.OpenFrom = far3::OPEN_PLUGINSMENU;
    open.Guid = &menu_guids_[i];
    const far3::HANDLE opened = exports_.OpenW(&open);
    SetActivePanel(nullptr, far3::TGuid{}, nullptr);
    if (opened != nullptr && opened != far3::PANEL_STOP) {
      far3::ClosePanelInfo close{};
      close.StructSize = sizeof close;
      close.hPanel = opened;
      exports_.ClosePanelW(&close);
    }
    shown = TakeViewed();
    return TMenuResult::kCalled;
  }
  return TMenuResult::kNoEntry;
}

// Calls back once for each item that carries a FreeData, then empties the list, so a second run
// has nothing to free twice. The plugin must still be loaded, and the records must not be used
// afterwards.
void TFar3Session::DropItems() {
  for (const TKeptItem& item : items_) {
    const far3::UserDataItem& data = item.record.UserData;
    if (data.FreeData == nullptr) continue;
    // The file manager names its own panel object here, never the plugin's handle.
    far3::FarPanelItemFreeInfo info{};
    info.StructSize = sizeof info;
    info.hPlugin = this;
    data.FreeData(data.Data, &info);
  }
  items_.clear();
}

// Checks the plugin's global info as the file manager does; gives its Guid.
far3::TGuid CheckGlobalInfo(const TPlugin& plugin, const TFar3Exports& exports) {
  far3::GlobalInfo info{};
  info.StructSize = sizeof info;
  exports.GetGlobalInfoW(&info);
  const std::string refused = "the file manager would not load the plugin " + plugin.path() + ": ";
  auto check_text = [&](const far3::TChar* text, const char* field) {
    if (text == nullptr || *text == 0) {
      throw THostError(refused + "GetGlobalInfoW gives no " + field);
    }
  };
  if (info.StructSize == 0) throw THostError(refused + "GetGlobalInfoW gives no StructSize");
  check_text(info.Title, "Title");
  check_text(info.Description, "Description");
  check_text(info.Author, "Author");
  const far3::TGuid& g = info.Guid;
  bool zero_guid = g.Data1 == 0 && g.Data2 == 0 && g.Data3 == 0;
  for (std::uint8_t b : g.Data4) zero_guid = zero_guid && b == 0;
  if (zero_guid) throw THostError(refused + "GetGlobalInfoW gives no Guid (all zeros)");
  if (!Far3VersionAtLeast(kFar3Version, info.MinFarVersion)) {
    const far3::VersionInfo& v = info.MinFarVersion;
    const far3::VersionInfo& host = kFar3Version;
    throw THostError(refused + "it needs FAR " + std::to_string(v.Major) + "." +
                     std::to_string(v.Minor) + "." + std::to_string(v.Revision) + "." +
                     std::to_string(v.Build) + " or newer, and tolvan-host acts as " +
                     std::to_string(host.Major) + "." + std::to_string(host.Minor) + "." +
                     std::to_string(host.Revision) + "." + std::to_string(host.Build));
  }
  return info.Guid;
}

}  // namespace

std::unique_ptr<TPanelSession> StartFar3Plugin(std::unique_ptr<TPlugin> plugin) {
  const TPlugin& p = *plugin;
  const std::string context = " (a FAR 3 plugin: it exports GetGlobalInfoW)";
  TFar3Exports exports;
  p.Find("GetGlobalInfoW", exports.GetGlobalInfoW, context);
  p.Find("SetStartupInfoW", exports.SetStartupInfoW, context);
  p.Find("GetPluginInfoW", exports.GetPluginInfoW, context);
  p.Find("AnalyseW", exports.AnalyseW, context);
  p.Find("OpenW", exports.OpenW, context);
  p.Find("GetOpenPanelInfoW", exports.GetOpenPanelInfoW, context);
  p.Find("GetFindDataW", exports.GetFindDataW, context);
  p.Find("FreeFindDataW", exports.FreeFindDataW, context);
  p.Find("GetFilesW", exports.GetFilesW, context);
  p.Find("ClosePanelW", exports.ClosePanelW, context);
  if (p.Has("PutFilesW")) p.Find("PutFilesW", exports.PutFilesW, context);
  if (p.Has("DeleteFilesW")) p.Find("DeleteFilesW", exports.DeleteFilesW, context);
  if (p.Has("SetDirectoryW")) p.Find("SetDirectoryW", exports.SetDirectoryW, context);
  if (p.Has("ProcessPanelInputW")) {
    p.Find("ProcessPanelInputW", exports.ProcessPanelInputW, context);
  }
  if (p.Has("MakeDirectoryW")) p.Find("MakeDirectoryW", exports.MakeDirectoryW, context);
  const far3::TGuid guid = CheckGlobalInfo(p, exports);
  return std::make_unique<TFar3Session>(std::move(plugin), exports, guid);
}

}  // namespace tolvan::host
