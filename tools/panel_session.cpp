// panel_session: the plugin's interface told by its exports, as the file manager tells it:
// FAR 3 takes a file as a plugin only when it exports GetGlobalInfoW.
#include "panel_session.h"

#include "panel_session_far1.h"
#include "panel_session_far3.h"

namespace tolvan::host {

std::unique_ptr<TPanelSession> StartPlugin(const std::string& plugin_path) {
  auto plugin = std::make_unique<TPlugin>(plugin_path);
  if (plugin->Has("GetGlobalInfoW")) return StartFar3Plugin(std::move(plugin));
  return StartFar1Plugin(std::move(plugin));
}

}  // namespace tolvan::host
