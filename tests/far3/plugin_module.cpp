// The exports table from a loaded plugin; loading itself is per system.
#include "plugin_module.h"

namespace tolvan::far3::testing {
namespace {

// A found address as the export's pointer type, through a plain function pointer type.
template <typename Fn>
Fn As(void* address) {
  return reinterpret_cast<Fn>(reinterpret_cast<void (*)()>(address));
}

}  // namespace

TFar3Exports TPluginModule::Exports() const {
  TFar3Exports e;
  e.get_global_info = As<GetGlobalInfoWFn>(Find("GetGlobalInfoW"));
  e.set_startup_info = As<SetStartupInfoWFn>(Find("SetStartupInfoW"));
  e.get_plugin_info = As<GetPluginInfoWFn>(Find("GetPluginInfoW"));
  e.analyse = As<AnalyseWFn>(Find("AnalyseW"));
  e.close_analyse = As<CloseAnalyseWFn>(Find("CloseAnalyseW"));
  e.open = As<OpenWFn>(Find("OpenW"));
  e.get_open_panel_info = As<GetOpenPanelInfoWFn>(Find("GetOpenPanelInfoW"));
  e.get_find_data = As<GetFindDataWFn>(Find("GetFindDataW"));
  e.free_find_data = As<FreeFindDataWFn>(Find("FreeFindDataW"));
  e.get_files = As<GetFilesWFn>(Find("GetFilesW"));
  e.put_files = As<PutFilesWFn>(Find("PutFilesW"));
  e.delete_files = As<DeleteFilesWFn>(Find("DeleteFilesW"));
  e.close_panel = As<ClosePanelWFn>(Find("ClosePanelW"));
  e.set_directory = As<SetDirectoryWFn>(Find("SetDirectoryW"));
  e.process_panel_input = As<ProcessPanelInputWFn>(Find("ProcessPanelInputW"));
  e.make_directory = As<MakeDirectoryWFn>(Find("MakeDirectoryW"));
  return e;
}

TPluginModule& TPluginModule::Get() {
  static TPluginModule module;
  return module;
}

}  // namespace tolvan::far3::testing
