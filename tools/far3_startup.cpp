// far3_startup: the host offers none of the file manager's services yet: every function a
// plugin could call back is absent (null), which a plugin that needs none never notices.
#include "far3_startup.h"

#include <tuple>

namespace tolvan::host {

bool Far3VersionAtLeast(const far3::VersionInfo& current, const far3::VersionInfo& required) {
  return std::tie(current.Major, current.Minor, current.Build, current.Revision) >=
         std::tie(required.Major, required.Minor, required.Build, required.Revision);
}

void FillStartup(TFar3Startup& startup, const far3::TChar* module_name) {
  startup = TFar3Startup{};
  startup.functions.StructSize = sizeof startup.functions;
  startup.info.StructSize = sizeof startup.info;
  startup.info.ModuleName = module_name;
  startup.info.FSF = &startup.functions;
}

}  // namespace tolvan::host
