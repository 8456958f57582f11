// ufar3: the FAR Manager 3 plugin's exports.
#pragma once

#include "far3_plugin.h"
#include "plugin_identity.h"

#if defined(_WIN32)
#define TOLVAN_FAR3_EXPORT
#else
// Outside Windows the attribute keeps these functions visible even in a build that hides symbols
// by default. On Windows the macro is empty, so this header by itself exports nothing there.
#define TOLVAN_FAR3_EXPORT __attribute__((visibility("default")))
#endif

extern "C" {
// C linkage keeps the names unmangled, because the host looks the functions up by name. A
// parameter without const is a structure the plugin may write its answer into.
TOLVAN_FAR3_EXPORT void TOLVAN_FAR3_WINAPI GetGlobalInfoW(tolvan::far3::GlobalInfo* info);
TOLVAN_FAR3_EXPORT void TOLVAN_FAR3_WINAPI
SetStartupInfoW(const tolvan::far3::PluginStartupInfo* info);
TOLVAN_FAR3_EXPORT void TOLVAN_FAR3_WINAPI GetPluginInfoW(tolvan::far3::PluginInfo* info);
// The handle stands for the plugin's findings on the analysed file; the host passes it back
// through OpenW or CloseAnalyseW.
TOLVAN_FAR3_EXPORT tolvan::far3::HANDLE TOLVAN_FAR3_WINAPI
AnalyseW(const tolvan::far3::AnalyseInfo* info);
TOLVAN_FAR3_EXPORT void TOLVAN_FAR3_WINAPI
CloseAnalyseW(const tolvan::far3::CloseAnalyseInfo* info);
TOLVAN_FAR3_EXPORT tolvan::far3::HANDLE TOLVAN_FAR3_WINAPI
OpenW(const tolvan::far3::OpenInfo* info);
TOLVAN_FAR3_EXPORT void TOLVAN_FAR3_WINAPI GetOpenPanelInfoW(tolvan::far3::OpenPanelInfo* info);
// The host returns the item list given here through FreeFindDataW, so both must agree on how it
// was allocated.
TOLVAN_FAR3_EXPORT std::intptr_t TOLVAN_FAR3_WINAPI
GetFindDataW(tolvan::far3::GetFindDataInfo* info);
TOLVAN_FAR3_EXPORT void TOLVAN_FAR3_WINAPI
FreeFindDataW(const tolvan::far3::FreeFindDataInfo* info);
TOLVAN_FAR3_EXPORT std::intptr_t TOLVAN_FAR3_WINAPI GetFilesW(tolvan::far3::GetFilesInfo* info);
TOLVAN_FAR3_EXPORT std::intptr_t TOLVAN_FAR3_WINAPI
PutFilesW(const tolvan::far3::PutFilesInfo* info);
TOLVAN_FAR3_EXPORT std::intptr_t TOLVAN_FAR3_WINAPI
DeleteFilesW(const tolvan::far3::DeleteFilesInfo* info);
TOLVAN_FAR3_EXPORT void TOLVAN_FAR3_WINAPI ClosePanelW(const tolvan::far3::ClosePanelInfo* info);
TOLVAN_FAR3_EXPORT std::intptr_t TOLVAN_FAR3_WINAPI
SetDirectoryW(const tolvan::far3::SetDirectoryInfo* info);
TOLVAN_FAR3_EXPORT std::intptr_t TOLVAN_FAR3_WINAPI
ProcessPanelInputW(const tolvan::far3::ProcessPanelInputInfo* info);
TOLVAN_FAR3_EXPORT std::intptr_t TOLVAN_FAR3_WINAPI
MakeDirectoryW(tolvan::far3::MakeDirectoryInfo* info);
TOLVAN_FAR3_EXPORT std::intptr_t TOLVAN_FAR3_WINAPI
ConfigureW(const tolvan::far3::ConfigureInfo* info);
}
