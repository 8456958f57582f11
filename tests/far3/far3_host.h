// The host's side of the FAR 3 exports, as FAR Manager 3 drives a file-opening panel
// plugin: analyse, open, panel info, find data copied into the host's own list and freed,
// get files with the host's copies, close. It works through a table of export pointers,
// so the same cases run on the linked objects and on the built plugin loaded by path.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "far3_plugin.h"

namespace tolvan::far3::testing {

using TText = std::basic_string<TChar>;

// UTF-8 and host text, through the standard library (no code of the plugin).
TText Text(std::string_view utf8);
std::string Utf8(const TText& text);
// A possibly null host string as text.
TText TextAt(const TChar* text);

struct TFar3Exports {
  GetGlobalInfoWFn get_global_info = nullptr;
  SetStartupInfoWFn set_startup_info = nullptr;
  GetPluginInfoWFn get_plugin_info = nullptr;
  AnalyseWFn analyse = nullptr;
  CloseAnalyseWFn close_analyse = nullptr;
  OpenWFn open = nullptr;
  GetOpenPanelInfoWFn get_open_panel_info = nullptr;
  GetFindDataWFn get_find_data = nullptr;
  FreeFindDataWFn free_find_data = nullptr;
  GetFilesWFn get_files = nullptr;
  PutFilesWFn put_files = nullptr;
  DeleteFilesWFn delete_files = nullptr;
  ClosePanelWFn close_panel = nullptr;
  SetDirectoryWFn set_directory = nullptr;
  ProcessPanelInputWFn process_panel_input = nullptr;
  MakeDirectoryWFn make_directory = nullptr;
};

// An item as the host keeps it after a refresh: its own copies of the texts, and the
// plugin's UserData and Flags as they came.
struct THostItem {
  TText name;
  TText description;
  std::vector<TText> columns;
  std::uint64_t size = 0;
  std::uint64_t flags = 0;
  std::uintptr_t attributes = 0;
  // CreationTime, LastAccessTime, LastWriteTime and ChangeTime, as FILETIME counts.
  std::uint64_t times[4] = {};
  UserDataItem user_data{};
  bool selected = true;  // the host passes PPIF_SELECTED for these
};

// An info panel line as the host shows it (Ctrl+L).
struct TInfoLine {
  TText text;
  TText data;
  std::uint64_t flags = 0;
  bool operator==(const TInfoLine&) const = default;
};
void PrintTo(const TInfoLine& line, std::ostream* out);

// The info lines a GetOpenPanelInfoW gave, read as the host reads them.
std::vector<TInfoLine> InfoLinesOf(const OpenPanelInfo& info);

struct TRefresh {
  std::intptr_t result = -1;
  std::vector<THostItem> items;
};

class TFar3Host {
 public:
  explicit TFar3Host(const TFar3Exports& exports) : exports_(exports) {}

  // AnalyseW with the record the host builds for a file (no bytes read).
  HANDLE Analyse(const TText& path, std::uint64_t op_mode = 0) const;
  // OpenW from OPEN_ANALYSE for a handle AnalyseW gave for path, the analyse record
  // carrying op_mode.
  HANDLE OpenAnalysed(const TText& path, HANDLE analysed, std::uint64_t op_mode = 0) const;
  // Enter on a file: both steps; null when either refuses.
  HANDLE OpenFile(const std::string& utf8_path) const;

  // GetOpenPanelInfoW on a record zeroed but for StructSize and hPanel, as the host does.
  OpenPanelInfo PanelInfo(HANDLE panel) const;
  TText Title(HANDLE panel) const;

  // GetFindDataW, the items copied as the host copies them, then FreeFindDataW with the
  // same pointer and count.
  TRefresh Refresh(HANDLE panel, std::uint64_t op_mode = 0) const;

  // GetFilesW with the host's copies of the items; afterwards each item's selected is what
  // the plugin left in its PPIF_SELECTED. The plugin may replace the destination only
  // where dest_read_back is given: it gets the destination as the host reads it back
  // after the call.
  std::intptr_t GetFiles(HANDLE panel, std::vector<THostItem>& items, const std::string& dest,
                         int move = 0, std::uint64_t op_mode = 0,
                         std::string* dest_read_back = nullptr) const;

  // PutFilesW as F5 (F6 with move) from a folder panel does it: the items named as in the
  // folder src, a folder among them marked as one. Gives which items the plugin left
  // selected where selected is given.
  std::intptr_t PutFiles(HANDLE panel, const std::string& src,
                         const std::vector<std::string>& utf8_names, int move = 0,
                         std::uint64_t op_mode = 0, std::vector<bool>* selected = nullptr) const;
  // DeleteFilesW with the host's copies of the items.
  std::intptr_t DeleteFiles(HANDLE panel, const std::vector<THostItem>& items,
                            std::uint64_t op_mode = 0) const;
  // SetDirectoryW as Enter on a folder, "..", or a search (OPM_FIND) gives it.
  std::intptr_t SetDirectory(HANDLE panel, const std::string& utf8_dir,
                             std::uint64_t op_mode = 0) const;

  // F5 (F6 with move) from one plugin panel into another, as the host makes it: the
  // source's GetFilesW (Move 0, OPM_SILENT) into the folder temp, then on 1 or 2 the
  // target's PutFilesW with the same records (Move 0, OpMode 0, SrcPath temp), then after
  // a move, on 1 or 2, the source's DeleteFilesW with them (OPM_SILENT). Each item's
  // selected is what the last call left.
  struct TPanelCopy {
    std::intptr_t get = 0;
    std::intptr_t put = 0;
    std::optional<std::intptr_t> del;  // called only for a move whose put gave 1 or 2
  };
  TPanelCopy CopyBetweenPanels(HANDLE source, HANDLE target, std::vector<THostItem>& items,
                               const std::string& temp, bool move = false) const;

  // ProcessPanelInputW with a key as the host builds its record: key down, virtual key
  // code key, control_state the modifier bits (SHIFT_PRESSED 0x10 ...).
  std::intptr_t PressKey(HANDLE panel, std::uint16_t key, std::uint32_t control_state = 0) const;

  void Close(HANDLE panel) const;

  const TFar3Exports& exports() const { return exports_; }

 private:
  TFar3Exports exports_;
};

// The items of a refresh at the given places, in that order.
std::vector<THostItem> AtPlaces(const std::vector<THostItem>& items,
                                std::initializer_list<std::size_t> places);
// The items of a refresh whose names are among names, in listing order.
std::vector<THostItem> Named(const std::vector<THostItem>& items,
                             const std::vector<std::string>& utf8_names);
// Whether each item is still selected, in order.
std::vector<bool> Selection(const std::vector<THostItem>& items);

// A host file's path as the plugin names it: the folder, one separator, the name.
std::string HostPath(const std::string& folder, const std::string& name);

}  // namespace tolvan::far3::testing
