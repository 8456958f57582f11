// plugin_loader: every export is looked up by its plain name, as the file manager does.
#include "plugin_loader.h"

#include "host_os.h"

namespace tolvan::host {

// Ties a loaded library to the life of a TPlugin: the constructor loads it or throws with the
// reason, so lookups need no null check, and the destructor unloads it, after which pointers got
// from Export must not be called.
TPlugin::TPlugin(const std::string& path) : path_(path) {
  std::string reason;
  library_ = OpenLibrary(path, reason);
  if (library_ == nullptr) throw THostError("cannot load the plugin " + path + ": " + reason);
}

TPlugin::~TPlugin() { CloseLibrary(library_); }

bool TPlugin::Has(const char* name) const { return FindExport(library_, name) != nullptr; }

TPlugin::TProcAddress TPlugin::Export(const char* name, const std::string& context) const {
  TProc proc = FindExport(library_, name);
  if (proc == nullptr) {
    throw THostError("the plugin " + path_ + context + " has no export named " + name);
  }
  return proc;
}

std::string DefaultPluginPath() {
  const std::string folder = ProgramFolder();
  // An empty folder gives the bare file name, as a leading separator would point at the root.
  return folder.empty() ? std::string(kPluginFileName) : folder + kSeparator + kPluginFileName;
}

}  // namespace tolvan::host
