// panel_session_far1: the host's side of each call, with the host's own records. Paths and
// names are the ANSI bytes the interface knows.
#include "panel_session_far1.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "os_text.h"
#include "plugin.h"

namespace tolvan::host {

namespace {

// The file manager shows the plugin the start of a file it opens.
constexpr std::size_t kOpenDataSize = 128 * 1024;

// unique_ptr does not call its deleter for a null pointer, so fclose never sees a file that failed
// to open.
struct TFileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

// Nothing when the file cannot be read: the plugin decides by the name.
std::vector<unsigned char> FileStart(const std::string& path) {
  // Allocated at full size first, because fread needs the room before the length is known.
  std::vector<unsigned char> data(kOpenDataSize);
  std::unique_ptr<std::FILE, TFileCloser> file(std::fopen(path.c_str(), "rb"));
  // The read fills the buffer before resize cuts it to the bytes that came: a file of 1000 bytes
  // gives 1000, one that did not open gives 0.
  data.resize(file != nullptr ? std::fread(data.data(), 1, data.size(), file.get()) : 0);
  return data;
}

std::string NameOf(const PluginPanelItem& item) {
  const char* name = item.FindData.cFileName;
  // The length is bounded by the array, so a name that fills it with no terminating zero is still
  // read correctly.
  return std::string(name, strnlen(name, sizeof item.FindData.cFileName));
}

// The plugin's calls take text through a plain char pointer, so they get a writable copy with its
// own terminator.
std::vector<char> Terminated(const std::string& text) {
  std::vector<char> chars(text.begin(), text.end());
  chars.push_back('\0');
  return chars;
}

// Filled once by the session's constructor; the pointers are good only while the plugin stays
// loaded.
struct TFar1Exports {
  SetStartupInfoFn SetStartupInfo = nullptr;
  GetPluginInfoFn GetPluginInfo = nullptr;
  OpenFilePluginFn OpenFilePlugin = nullptr;
  OpenPluginFn OpenPlugin = nullptr;
  GetOpenPluginInfoFn GetOpenPluginInfo = nullptr;
  GetFindDataFn GetFindData = nullptr;
  FreeFindDataFn FreeFindData = nullptr;
  GetFilesFn GetFiles = nullptr;
  PutFilesFn PutFiles = nullptr;
  DeleteFilesFn DeleteFiles = nullptr;
};

// Calls go in order: the constructor starts the plugin, Open gives the panel handle the others
// pass on, and ReadListing fills the records GetFiles looks up. A file's item number holds only
// until the next ReadListing.
class TFar1Session : public TPanelSession {
 public:
  explicit TFar1Session(std::unique_ptr<TPlugin> plugin);

  TOpenResult Open(const std::string& image_path) override;
  std::string Title() override;
  bool ReadListing(std::vector<TListedFile>& files) override;
  TCopyResult GetFiles(const std::vector<const TListedFile*>& files, const std::string& folder,
                       bool move) override;
  const TNameForm& Names() const override { return kByteNames; }
  bool SkipsEmptyFiles() const override { return true; }

 private:
  // Held for the whole session because exports_ points into the plugin it loaded.
  std::unique_ptr<TPlugin> plugin_;
  TFar1Exports exports_;
  HANDLE panel_ = INVALID_HANDLE_VALUE;
  std::vector<PluginPanelItem> records_;  // the listing's records, by item number
};

TFar1Session::TFar1Session(std::unique_ptr<TPlugin> plugin) : plugin_(std::move(plugin)) {
  const TPlugin& p = *plugin_;
  p.Find("SetStartupInfo", exports_.SetStartupInfo);
  p.Find("GetPluginInfo", exports_.GetPluginInfo);
  p.Find("OpenFilePlugin", exports_.OpenFilePlugin);
  p.Find("OpenPlugin", exports_.OpenPlugin);
  p.Find("GetOpenPluginInfo", exports_.GetOpenPluginInfo);
  p.Find("GetFindData", exports_.GetFindData);
  p.Find("FreeFindData", exports_.FreeFindData);
  p.Find("GetFiles", exports_.GetFiles);
  p.Find("PutFiles", exports_.PutFiles);
  p.Find("DeleteFiles", exports_.DeleteFiles);

  // Zeroed, so each field not set below reaches the plugin as zero or null.
  PluginStartupInfo startup{};
  startup.StructSize = static_cast<std::int32_t>(sizeof startup);
  const std::string module_name = Far1Path(p.path());
  // Copies at most one byte less than the array holds; the zeroed last byte ends the text even
  // when a long path is cut.
  std::strncpy(startup.ModuleName, module_name.c_str(), sizeof startup.ModuleName - 1);
  startup.RootKey = "Software\\tolvan-host\\Plugins";
  exports_.SetStartupInfo(&startup);

  PluginInfo info{};
  info.StructSize = static_cast<std::int32_t>(sizeof info);
  exports_.GetPluginInfo(&info);
}

TOpenResult TFar1Session::Open(const std::string& image_path) {
  const std::string path = Far1Path(image_path);
  // An unreadable file gives no data, yet the plugin is still asked, with size 0.
  std::vector<unsigned char> data = FileStart(path);
  std::vector<char> name = Terminated(path);
  panel_ = exports_.OpenFilePlugin(name.data(), data.data(), static_cast<int>(data.size()));
  return panel_ != INVALID_HANDLE_VALUE ? TOpenResult::kOpened : TOpenResult::kNotTaken;
}

std::string TFar1Session::Title() {
  OpenPluginInfo info{};
  info.StructSize = static_cast<std::int32_t>(sizeof info);
  exports_.GetOpenPluginInfo(panel_, &info);
  // A null title becomes an empty one, since a std::string cannot be made from null.
  return info.PanelTitle != nullptr ? info.PanelTitle : "";
}

bool TFar1Session::ReadListing(std::vector<TListedFile>& files) {
  // Both lists are emptied before the call, so a failed read leaves no old entries behind.
  files.clear();
  records_.clear();
  PluginPanelItem* items = nullptr;
  int count = 0;
  if (exports_.GetFindData(panel_, &items, &count, 0) == 0) return false;
  // A negative count would turn into a huge size, so it is raised to 0.
  files.reserve(static_cast<std::size_t>(std::max(count, 0)));
  for (int i = 0; i < count; ++i) {
    const PluginPanelItem& item = items[i];
    TListedFile file;
    file.name = NameOf(item);
    // The panel's way up is no file of the image.
    if (file.name == ".." && (item.FindData.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      continue;
    }
    // Widened before the shift, as shifting a 32-bit value by 32 is undefined. High 1 and low 0
    // give 4294967296.
    file.size = (static_cast<std::uint64_t>(item.FindData.nFileSizeHigh) << 32) |
                item.FindData.nFileSizeLow;
    // Not i: skipped items get no number. If ".." comes first, the item after it is 0, matching
    // its place in records_.
    file.item = records_.size();
    // Copied, because the plugin's array is given back below.
    records_.push_back(item);
    files.push_back(std::move(file));
  }
  // Needs the pointer and count just as GetFindData gave them, after the last use of items.
  exports_.FreeFindData(panel_, items, count);
  return true;
}

TCopyResult TFar1Session::GetFiles(const std::vector<const TListedFile*>& files,
                                   const std::string& folder, bool move) {
  // The FAR 1.x plugin only reads: a move would leave the files in the image.
  if (move) throw THostError("this plugin only reads disk images: nothing is moved out of one");
  std::vector<PluginPanelItem> records;
  records.reserve(files.size());
  // Keeps the caller's order. at() throws for a number beyond the current listing.
  for (const TListedFile* file : files) records.push_back(records_.at(file->item));
  std::vector<char> dest = Terminated(Far1Path(folder));
  const int done = exports_.GetFiles(panel_, records.data(), static_cast<int>(records.size()), 0,
                                     dest.data(), 0);
  // The call's answer is read only as zero or not, so a cancelled copy is not told apart here.
  return done != 0 ? TCopyResult::kWritten : TCopyResult::kFailed;
}

}  // namespace

std::unique_ptr<TPanelSession> StartFar1Plugin(std::unique_ptr<TPlugin> plugin) {
  return std::make_unique<TFar1Session>(std::move(plugin));
}

}  // namespace tolvan::host
