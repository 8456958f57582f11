// view_file: the temporary folder, one exclusive create, the host's Viewer.
#include "view_file.h"

#include "file_layer.h"
#include "startup_info.h"

namespace tolvan::far3 {

bool ShowInViewer(const std::string& text, const std::string& file_name, TStringView title) {
  const ViewerFn viewer = StartupInfo().Viewer;
  if (viewer == nullptr) return false;
  const std::string folder = CreateTemporaryFolder();
  const std::string path = folder + kPathSeparator + file_name;
  bool written = false;
  try {
    written = WriteNewFile(path, text.data(), text.size());
  } catch (...) {
    RemoveEmptyFolder(folder);
    throw;
  }
  if (!written) {
    RemoveEmptyFolder(folder);
    throw TFileError(TFileOp::kCreate, "cannot create " + path, "the name is taken");
  }
  const TString host_path = HostFromUtf8(path);
  const TString shown_title(title);
  const bool shown = viewer(host_path.c_str(), shown_title.c_str(), 0, 0, -1, -1,
                            VF_NONMODAL | VF_IMMEDIATERETURN | VF_DELETEONCLOSE | VF_DISABLEHISTORY,
                            kCodePageUtf8) != 0;
  // The host removes both when the viewer closes; a viewer that did not open leaves them.
  if (!shown) {
    RemoveFile(path);
    RemoveEmptyFolder(folder);
  }
  return shown;
}

}  // namespace tolvan::far3
