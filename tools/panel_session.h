// panel_session: one image panel, driven through the plugin's exports in the order the file
// manager calls them: SetStartupInfo and GetPluginInfo at load, OpenFilePlugin when a file
// is opened, GetOpenPluginInfo for the title, GetFindData and FreeFindData for the
// listing, GetFiles for a copy.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "plugin.h"
#include "plugin_loader.h"

namespace tolvan::host {

// One file of the listing: the record as the plugin filled it, and what it says.
struct TListedFile {
  PluginPanelItem record{};
  std::string name;  // cFileName up to its first zero byte
  std::uint64_t size = 0;
};

class TPanelSession {
 public:
  // Hands the plugin its startup record and asks for its menu entry.
  explicit TPanelSession(const TPlugin& plugin);

  // Offers the image to the plugin by its full path, with its first bytes, as the file
  // manager does. Gives false when the plugin does not take it.
  bool Open(const std::string& image_path);
  // The panel title.
  std::string Title();
  // The panel's files, the ".." item left out. Gives false when the plugin cannot list
  // the image (the panel would not open).
  bool ReadListing(std::vector<TListedFile>& files);
  // Copies the given records' files into folder; gives the plugin's verdict.
  bool GetFiles(std::vector<PluginPanelItem> records, const std::string& folder);

 private:
  const TPluginExports& exports_;
  HANDLE panel_ = INVALID_HANDLE_VALUE;
};

}  // namespace tolvan::host
