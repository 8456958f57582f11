// The linked exports, each taken through a pointer of the host's type.
#include "linked_exports.h"

#include "ufar3.h"

namespace tolvan::far3::testing {

const TFar3Exports& LinkedExports() {
  static const TFar3Exports exports = {
      &GetGlobalInfoW, &SetStartupInfoW, &GetPluginInfoW,     &AnalyseW,
      &CloseAnalyseW,  &OpenW,           &GetOpenPanelInfoW,  &GetFindDataW,
      &FreeFindDataW,  &GetFilesW,       &PutFilesW,          &DeleteFilesW,
      &ClosePanelW,    &SetDirectoryW,   &ProcessPanelInputW, &MakeDirectoryW};
  return exports;
}

}  // namespace tolvan::far3::testing
