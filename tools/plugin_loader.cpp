// plugin_loader: every export is looked up by its plain name, as the file manager does.
#include "plugin_loader.h"

#include "host_os.h"

namespace tolvan::host {

namespace {

template <typename Fn>
void Find(void* library, const std::string& path, const char* name, Fn& target) {
  TProc proc = FindExport(library, name);
  if (proc == nullptr) {
    CloseLibrary(library);
    throw THostError("the plugin " + path + " has no export named " + name);
  }
  target = reinterpret_cast<Fn>(proc);
}

}  // namespace

TPlugin::TPlugin(const std::string& path) : path_(path) {
  std::string reason;
  void* library = OpenLibrary(path, reason);
  if (library == nullptr) throw THostError("cannot load the plugin " + path + ": " + reason);
  Find(library, path, "SetStartupInfo", exports_.SetStartupInfo);
  Find(library, path, "GetPluginInfo", exports_.GetPluginInfo);
  Find(library, path, "OpenFilePlugin", exports_.OpenFilePlugin);
  Find(library, path, "OpenPlugin", exports_.OpenPlugin);
  Find(library, path, "GetOpenPluginInfo", exports_.GetOpenPluginInfo);
  Find(library, path, "GetFindData", exports_.GetFindData);
  Find(library, path, "FreeFindData", exports_.FreeFindData);
  Find(library, path, "GetFiles", exports_.GetFiles);
  Find(library, path, "PutFiles", exports_.PutFiles);
  Find(library, path, "DeleteFiles", exports_.DeleteFiles);
  library_ = library;
}

TPlugin::~TPlugin() { CloseLibrary(library_); }

std::string DefaultPluginPath() {
  const std::string folder = ProgramFolder();
  return folder.empty() ? std::string(kPluginFileName) : folder + kSeparator + kPluginFileName;
}

}  // namespace tolvan::host
