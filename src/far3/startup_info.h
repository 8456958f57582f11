// startup_info: the host's services as SetStartupInfoW gives them, copied, since the host
// passes records that live only for that call.
#pragma once

#include "far3_plugin.h"

namespace tolvan::far3 {

// Copies the record and the standard functions it points to, each up to the smaller of
// the host's StructSize and ours; the rest stays zero. Null copies nothing.
void KeepStartupInfo(const PluginStartupInfo* info);

// The copy as last kept (all zero before); its FSF points to the kept standard functions.
PluginStartupInfo StartupInfo();

// The standard functions as last kept (all zero before, or when the host gave none).
FarStandardFunctions StandardFunctions();

}  // namespace tolvan::far3
