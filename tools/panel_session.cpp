// panel_session: the plugin's interface told by its exports, as the file manager tells it:
// FAR 3 takes a file as a plugin only when it exports GetGlobalInfoW.
#include "panel_session.h"

#include "host_error.h"
#include "panel_session_far1.h"
#include "panel_session_far3.h"

namespace tolvan::host {

// The FAR 1.x plugin only reads, as its host's interface had it.
TCopyResult TPanelSession::PutFiles(const std::vector<std::string>&, bool) {
  throw THostError("this plugin only reads disk images: nothing is put onto one");
}
TCopyResult TPanelSession::DeleteFiles(const std::vector<const TListedFile*>&) {
  throw THostError("this plugin only reads disk images: nothing is deleted from one");
}
TCopyResult TPanelSession::CopyToPanel(const std::vector<const TListedFile*>&, TPanelSession&,
                                       bool) {
  throw THostError("this plugin only reads disk images: nothing is put onto another one");
}
TMenuResult TPanelSession::ChooseMenuEntry(const std::string&, const std::vector<std::string>&) {
  return TMenuResult::kNoEntry;
}

std::unique_ptr<TPanelSession> StartPlugin(const std::string& plugin_path) {
  auto plugin = std::make_unique<TPlugin>(plugin_path);
  if (plugin->Has("GetGlobalInfoW")) return StartFar3Plugin(std::move(plugin));
  return StartFar1Plugin(std::move(plugin));
}

}  // namespace tolvan::host
