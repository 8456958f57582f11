// far3_startup: of the file manager's services the host offers the two dialogs a plugin
// asks the user with (far3_dialogs), the dialog calls (far3_dialog_api), the screen,
// taskbar and path functions a plugin shows its progress with (far3_screen), the settings
// store (far3_settings), the language files (far3_language), and the active panel, its
// selection and the viewer (far3_panels); every other function a plugin could call back is
// absent (null), which a plugin that needs none never notices.
#include "far3_startup.h"

#include <tuple>

#include "far3_dialog_api.h"
#include "far3_dialogs.h"
#include "far3_language.h"
#include "far3_panels.h"
#include "far3_screen.h"
#include "far3_settings.h"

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
  startup.info.Message = &Far3Message;
  startup.info.InputBox = &Far3InputBox;
  startup.info.SaveScreen = &Far3SaveScreen;
  startup.info.RestoreScreen = &Far3RestoreScreen;
  startup.info.AdvControl = &Far3AdvControl;
  startup.info.PanelControl = &Far3PanelControl;
  startup.info.Viewer = &Far3Viewer;
  startup.info.DialogInit = &Far3DialogInit;
  startup.info.DialogRun = &Far3DialogRun;
  startup.info.DialogFree = &Far3DialogFree;
  startup.info.SendDlgMessage = &Far3SendDlgMessage;
  startup.info.SettingsControl = &Far3SettingsControl;
  startup.info.GetMsg = &Far3GetMsg;
  startup.info.PanelControl = &Far3PanelControl;
  startup.info.Viewer = &Far3Viewer;
  startup.functions.TruncPathStr = &Far3TruncPathStr;
}

}  // namespace tolvan::host
