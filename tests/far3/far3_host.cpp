// The test host's side of the FAR 3 calls.
#include "far3_host.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace tolvan::far3::testing {

namespace fs = std::filesystem;

// Plays the host's part against a table of plugin export pointers: the host methods build a zeroed
// record, fill in the fields an export needs, call it and turn the outcome into values a test can
// compare. Analyse and then OpenAnalysed give a panel handle, which the other calls take until
// Close. Refresh copies a listing into items of the host's own, and GetFiles, DeleteFiles and
// CopyBetweenPanels build fresh records from those copies. Records hold bare pointers into strings
// owned by the caller or the running method, so these must outlive the call.
TText Text(std::string_view utf8) {
  // Built from char8_t because a path made from plain char would be read in the platform's narrow
  // encoding, which on Windows need not be UTF-8.
  const fs::path path(std::u8string(utf8.begin(), utf8.end()));
#if defined(_WIN32)
  return path.wstring();
#else
  return path.u16string();
#endif
}

std::string Utf8(const TText& text) {
  const std::u8string u8 = fs::path(text).u8string();
  return std::string(u8.begin(), u8.end());
}

// Null and an empty string both come out as empty text, so a caller that must tell them apart
// checks the pointer first, as InfoLinesOf does.
TText TextAt(const TChar* text) { return text != nullptr ? TText(text) : TText(); }

void PrintTo(const TInfoLine& line, std::ostream* out) {
  *out << '{' << Utf8(line.text) << " | " << Utf8(line.data) << " | " << line.flags << '}';
}

std::vector<TInfoLine> InfoLinesOf(const OpenPanelInfo& info) {
  std::vector<TInfoLine> lines;
  if (info.InfoLinesNumber > 0) {
    EXPECT_NE(info.InfoLines, nullptr);
  }
  // EXPECT_NE records a failure but does not stop, so a null array with a count above zero has to
  // end here, before the loop reads it.
  if (info.InfoLines == nullptr) return lines;
  for (std::size_t i = 0; i < info.InfoLinesNumber; ++i) {
    const InfoPanelLine& line = info.InfoLines[i];
    EXPECT_NE(line.Text, nullptr) << "line " << i;
    EXPECT_NE(line.Data, nullptr) << "line " << i;
    lines.push_back({TextAt(line.Text), TextAt(line.Data), line.Flags});
  }
  return lines;
}

HANDLE TFar3Host::Analyse(const TText& path, std::uint64_t op_mode) const {
  AnalyseInfo info{};
  info.StructSize = sizeof info;
  info.FileName = path.c_str();
  info.OpMode = op_mode;
  return exports_.analyse(&info);
}

HANDLE TFar3Host::OpenAnalysed(const TText& path, HANDLE analysed, std::uint64_t op_mode) const {
  AnalyseInfo analyse{};
  analyse.StructSize = sizeof analyse;
  analyse.FileName = path.c_str();
  analyse.OpMode = op_mode;
  // The records are chained by address: open.Data holds the address of open_analyse as an integer,
  // and that points to analyse. All three live on this stack frame, so the chain holds only during
  // the call.
  OpenAnalyseInfo open_analyse{sizeof(OpenAnalyseInfo), &analyse, analysed};
  static const TGuid kZero{};
  OpenInfo open{};
  open.StructSize = sizeof open;
  open.OpenFrom = OPEN_ANALYSE;
  open.Guid = &kZero;
  open.Data = reinterpret_cast<std::intptr_t>(&open_analyse);
  return exports_.open(&open);
}

HANDLE TFar3Host::OpenFile(const std::string& utf8_path) const {
  const TText path = Text(utf8_path);
  HANDLE analysed = Analyse(path);
  if (analysed == nullptr) return nullptr;
  // The result is handed on as it came, so it can also be PANEL_STOP, which is not null and is not
  // a panel.
  return OpenAnalysed(path, analysed);
}

OpenPanelInfo TFar3Host::PanelInfo(HANDLE panel) const {
  OpenPanelInfo info{};
  info.StructSize = sizeof info;
  info.hPanel = panel;
  exports_.get_open_panel_info(&info);
  // The copy is shallow: texts and info lines are still the pointers the plugin set, which is why
  // Title turns its text into a TText at once.
  return info;
}

TText TFar3Host::Title(HANDLE panel) const { return TextAt(PanelInfo(panel).PanelTitle); }

TRefresh TFar3Host::Refresh(HANDLE panel, std::uint64_t op_mode) const {
  GetFindDataInfo info{};
  info.StructSize = sizeof info;
  info.hPanel = panel;
  info.OpMode = op_mode;
  TRefresh refresh;
  refresh.result = exports_.get_find_data(&info);
  if (refresh.result == 0) {
    // A failed call leaves nothing for the host to free.
    EXPECT_EQ(info.PanelItem, nullptr);
    EXPECT_EQ(info.ItemsNumber, 0u);
    return refresh;
  }
  // Checked whatever the count, so a successful call that lists nothing is still expected to give
  // an array.
  EXPECT_NE(info.PanelItem, nullptr);
  for (std::size_t i = 0; i < info.ItemsNumber; ++i) {
    const PluginPanelItem& item = info.PanelItem[i];
    THostItem kept;
    kept.name = TextAt(item.FileName);
    kept.description = TextAt(item.Description);
    for (std::size_t c = 0; c < item.CustomColumnNumber; ++c) {
      kept.columns.push_back(TextAt(item.CustomColumnData[c]));
    }
    kept.size = item.FileSize;
    kept.flags = item.Flags;
    kept.attributes = item.FileAttributes;
    // The order must match the one THostItem gives for its times, because the loop fills them by
    // index.
    const TFileTime* times[] = {&item.CreationTime, &item.LastAccessTime, &item.LastWriteTime,
                                &item.ChangeTime};
    for (std::size_t t = 0; t < std::size(times); ++t) {
      // The high half is widened before the shift, since shifting a 32-bit value by 32 is
      // undefined. High 1 and low 2 give 0x100000002.
      kept.times[t] = (std::uint64_t{times[t]->dwHighDateTime} << 32) | times[t]->dwLowDateTime;
    }
    // Kept exactly as it came, because later calls hand it back to the plugin after the listing
    // itself has been freed.
    kept.user_data = item.UserData;
    refresh.items.push_back(std::move(kept));
  }
  // Freed only after the loop, which reads names, descriptions and columns through this array;
  // from here on just the copies are used.
  FreeFindDataInfo free_info{sizeof(FreeFindDataInfo), panel, info.PanelItem, info.ItemsNumber,
                             nullptr};
  exports_.free_find_data(&free_info);
  return refresh;
}

std::intptr_t TFar3Host::GetFiles(HANDLE panel, std::vector<THostItem>& items,
                                  const std::string& dest, int move, std::uint64_t op_mode,
                                  std::string* dest_read_back) const {
  // The host's own records, pointing into its own copies of the texts.
  std::vector<PluginPanelItem> records(items.size());
  // One pointer list per item, all created up front so that the lists stay in place while the
  // records point into them.
  std::vector<std::vector<const TChar*>> columns(items.size());
  for (std::size_t i = 0; i < items.size(); ++i) {
    PluginPanelItem& record = records[i];
    record.FileName = items[i].name.c_str();
    record.Description = items[i].description.c_str();
    for (const TText& column : items[i].columns) columns[i].push_back(column.c_str());
    // Taken after the last push_back for this item, as a growing vector moves its buffer and would
    // leave an earlier pointer dangling.
    record.CustomColumnData = columns[i].data();
    record.CustomColumnNumber = columns[i].size();
    record.FileSize = items[i].size;
    record.FileAttributes = items[i].attributes;
    record.UserData = items[i].user_data;
    // An item that is not selected still goes into the array, only without the bit added here, so
    // the plugin gets the same count either way.
    record.Flags = items[i].flags | (items[i].selected ? PPIF_SELECTED : 0);
  }
  const TText dest_text = Text(dest);
  GetFilesInfo info{};
  info.StructSize = sizeof info;
  info.hPanel = panel;
  info.PanelItem = records.data();
  info.ItemsNumber = records.size();
  info.Move = move;
  info.DestPath = dest_text.c_str();
  info.OpMode = op_mode;
  const std::intptr_t result = exports_.get_files(&info);
  // DestPath is read again after the call because the plugin may have pointed it elsewhere.
  // Without dest_read_back the pointers are compared, not the texts, so even an equal path at
  // another address fails the test.
  if (dest_read_back != nullptr) {
    *dest_read_back = Utf8(TextAt(info.DestPath));
  } else {
    EXPECT_EQ(info.DestPath, dest_text.c_str()) << "the plugin replaced the destination";
  }
  // Done whatever the result, so a test can see which items a failed or partial copy left
  // selected. The stored flags stay as Refresh got them.
  for (std::size_t i = 0; i < items.size(); ++i) {
    items[i].selected = (records[i].Flags & PPIF_SELECTED) != 0;
  }
  return result;
}

std::intptr_t TFar3Host::PutFiles(HANDLE panel, const std::string& src,
                                  const std::vector<std::string>& utf8_names, int move,
                                  std::uint64_t op_mode, std::vector<bool>* selected) const {
  std::vector<TText> names;
  // All names are added before any c_str() is taken below, since growth of the vector can move
  // short strings and their characters with them.
  for (const std::string& name : utf8_names) names.push_back(Text(name));
  std::vector<PluginPanelItem> records(names.size());
  for (std::size_t i = 0; i < names.size(); ++i) {
    const std::filesystem::path path = std::filesystem::path(src) / utf8_names[i];
    records[i].FileName = names[i].c_str();
    // With an error code these calls do not throw. For a name missing from src, is_directory gives
    // false and file_size gives the largest uintmax_t, and the record still goes to the plugin as
    // a file.
    std::error_code error;
    if (std::filesystem::is_directory(path, error)) {
      records[i].FileAttributes = kAttributeDirectory;
    } else {
      records[i].FileSize = std::filesystem::file_size(path, error);
      records[i].FileAttributes = 0x20;
    }
    records[i].Flags = PPIF_SELECTED;
  }
  const TText source = Text(src);
  PutFilesInfo info{};
  info.StructSize = sizeof info;
  info.hPanel = panel;
  info.PanelItem = records.data();
  info.ItemsNumber = records.size();
  info.Move = move;
  info.SrcPath = source.c_str();
  info.OpMode = op_mode;
  const std::intptr_t result = exports_.put_files(&info);
  if (selected != nullptr) {
    // Cleared first, so the result has exactly one entry per name, in the order of utf8_names.
    selected->clear();
    for (const PluginPanelItem& record : records) {
      selected->push_back((record.Flags & PPIF_SELECTED) != 0);
    }
  }
  return result;
}

std::intptr_t TFar3Host::DeleteFiles(HANDLE panel, const std::vector<THostItem>& items,
                                     std::uint64_t op_mode) const {
  std::vector<PluginPanelItem> records(items.size());
  for (std::size_t i = 0; i < items.size(); ++i) {
    records[i].FileName = items[i].name.c_str();
    records[i].FileSize = items[i].size;
    records[i].FileAttributes = items[i].attributes;
    records[i].UserData = items[i].user_data;
    // Each item goes out selected, whatever its own selected says. The items are const, so changes
    // the plugin makes to the flags are dropped with the records.
    records[i].Flags = items[i].flags | PPIF_SELECTED;
  }
  DeleteFilesInfo info{};
  info.StructSize = sizeof info;
  info.hPanel = panel;
  info.PanelItem = records.data();
  info.ItemsNumber = records.size();
  info.OpMode = op_mode;
  return exports_.delete_files(&info);
}

std::intptr_t TFar3Host::PressKey(HANDLE panel, std::uint16_t key,
                                  std::uint32_t control_state) const {
  ProcessPanelInputInfo info{};
  info.StructSize = sizeof info;
  info.hPanel = panel;
  info.Rec.EventType = kKeyEvent;
  // Only the press is sent; no key-up record follows it.
  info.Rec.KeyDown = 1;
  info.Rec.RepeatCount = 1;
  info.Rec.VirtualKeyCode = key;
  info.Rec.ControlKeyState = control_state;
  return exports_.process_panel_input(&info);
}

std::intptr_t TFar3Host::SetDirectory(HANDLE panel, const std::string& utf8_dir,
                                      std::uint64_t op_mode) const {
  // Held in a variable because info.Dir points into it and a temporary would be gone before the
  // call.
  const TText dir = Text(utf8_dir);
  SetDirectoryInfo info{};
  info.StructSize = sizeof info;
  info.hPanel = panel;
  info.Dir = dir.c_str();
  info.OpMode = op_mode;
  return exports_.set_directory(&info);
}

TFar3Host::TPanelCopy TFar3Host::CopyBetweenPanels(HANDLE source, HANDLE target,
                                                   std::vector<THostItem>& items,
                                                   const std::string& temp, bool move) const {
  // One array of the host's records serves all three calls.
  std::vector<PluginPanelItem> records(items.size());
  for (std::size_t i = 0; i < items.size(); ++i) {
    records[i].FileName = items[i].name.c_str();
    records[i].Description = items[i].description.c_str();
    records[i].FileSize = items[i].size;
    records[i].FileAttributes = items[i].attributes;
    records[i].UserData = items[i].user_data;
    records[i].Flags = items[i].flags | PPIF_SELECTED;
  }
  // A snapshot of the pointers, not of the texts, to show after the calls whether the plugin
  // swapped any of them.
  const std::vector<PluginPanelItem> as_given = records;
  const TText folder = Text(temp);
  TPanelCopy copy;
  GetFilesInfo get{};
  get.StructSize = sizeof get;
  get.hPanel = source;
  get.PanelItem = records.data();
  get.ItemsNumber = records.size();
  get.Move = 0;
  get.DestPath = folder.c_str();
  get.OpMode = OPM_SILENT;
  copy.get = exports_.get_files(&get);
  EXPECT_EQ(get.DestPath, folder.c_str()) << "the plugin replaced the destination";
  // Any other result ends the copy here: put stays 0 and del stays empty.
  if (copy.get == 1 || copy.get == 2) {
    PutFilesInfo put{};
    put.StructSize = sizeof put;
    put.hPanel = target;
    // Nothing is reset between the calls, so a selection bit that GetFilesW cleared reaches
    // PutFilesW cleared, and the deletion likewise sees what both left.
    put.PanelItem = records.data();
    put.ItemsNumber = records.size();
    put.Move = 0;
    put.SrcPath = folder.c_str();
    put.OpMode = 0;
    copy.put = exports_.put_files(&put);
    // The source is asked to delete only once the target has answered 1 or 2; a move whose put
    // gives 0 leaves del empty.
    if (move && (copy.put == 1 || copy.put == 2)) {
      DeleteFilesInfo del{};
      del.StructSize = sizeof del;
      del.hPanel = source;
      del.PanelItem = records.data();
      del.ItemsNumber = records.size();
      del.OpMode = OPM_SILENT;
      copy.del = exports_.delete_files(&del);
    }
  }
  for (std::size_t i = 0; i < items.size(); ++i) {
    // The host owns every string of its records: the plugin leaves them where they were.
    EXPECT_EQ(records[i].FileName, as_given[i].FileName) << "the plugin replaced a name";
    EXPECT_EQ(records[i].Description, as_given[i].Description);
    items[i].selected = (records[i].Flags & PPIF_SELECTED) != 0;
  }
  return copy;
}

void TFar3Host::Close(HANDLE panel) const {
  ClosePanelInfo info{sizeof(ClosePanelInfo), panel, nullptr};
  exports_.close_panel(&info);
}

std::vector<THostItem> AtPlaces(const std::vector<THostItem>& items,
                                std::initializer_list<std::size_t> places) {
  std::vector<THostItem> picked;
  // at() throws for a place past the end instead of reading beyond the list. A place given twice
  // yields the item twice.
  for (std::size_t i : places) picked.push_back(items.at(i));
  return picked;
}

std::vector<THostItem> Named(const std::vector<THostItem>& items,
                             const std::vector<std::string>& utf8_names) {
  std::vector<THostItem> named;
  for (const THostItem& item : items) {
    const std::string name = Utf8(item.name);
    // The listing sets the order: asking for PART and TOP where TOP is listed first gives TOP,
    // then PART. A name that matches nothing is passed over, so the result can be shorter than the
    // request.
    if (std::find(utf8_names.begin(), utf8_names.end(), name) != utf8_names.end()) {
      named.push_back(item);
    }
  }
  return named;
}

std::vector<bool> Selection(const std::vector<THostItem>& items) {
  std::vector<bool> selected;
  for (const THostItem& item : items) selected.push_back(item.selected);
  return selected;
}

std::string HostPath(const std::string& folder, const std::string& name) {
  // No second separator is added when folder already ends in one, and an absolute name would
  // replace the folder altogether.
  return (std::filesystem::path(folder) / name).string();
}

}  // namespace tolvan::far3::testing
