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
  bool shown = false;
  try {
    std::optional<TFile> file = TFile::CreateNew(path);
    if (!file) throw TFileError(TFileOp::kCreate, "cannot create " + path, "the name is taken");
    try {
      file->WriteExact(text.data(), text.size());
      file->Close();
    } catch (...) {
      file->Discard();
      throw;
    }
    const TString host_path = HostFromUtf8(path);
    const TString shown_title(title);
    shown = viewer(host_path.c_str(), shown_title.c_str(), 0, 0, -1, -1,
                   VF_NONMODAL | VF_IMMEDIATERETURN | VF_DELETEONCLOSE | VF_DISABLEHISTORY,
                   kCodePageUtf8) != 0;
  } catch (...) {
    RemoveFile(path);
    RemoveEmptyFolder(folder);
    throw;
  }
  if (!shown) {
    RemoveFile(path);
    RemoveEmptyFolder(folder);
  }
  return shown;
}

}  // namespace tolvan::far3
