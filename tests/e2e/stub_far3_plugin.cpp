// A library with GetGlobalInfoW, for the host's checks of a FAR 3 plugin. Built whole, its
// GetGlobalInfoW gives what TOLVAN_STUB_GLOBAL_INFO names (a sound record when unset) and
// its AnalyseW takes no file; built with TOLVAN_STUB_NO_ANALYSE, it lacks AnalyseW, and
// the host finds that before it calls any export.
#include <cstdlib>
#include <cstring>

#include "far3_plugin.h"

#if defined(_WIN32)
#define STUB_EXPORT __declspec(dllexport)
#else
#define STUB_EXPORT __attribute__((visibility("default")))
#endif

using namespace tolvan::far3;

namespace {

const TChar kTitle[] = {'s', 't', 'u', 'b', 0};
const TChar kEmpty[] = {0};

bool Asked(const char* fault) {
  const char* wanted = std::getenv("TOLVAN_STUB_GLOBAL_INFO");
  return wanted != nullptr && std::strcmp(wanted, fault) == 0;
}

}  // namespace

extern "C" {
STUB_EXPORT void TOLVAN_FAR3_WINAPI GetGlobalInfoW(GlobalInfo* info) {
  info->StructSize = Asked("no-size") ? 0 : sizeof(GlobalInfo);
  info->MinFarVersion = {3, 0, 0, Asked("newer-far") ? 9000u : 3596u, VS_RELEASE};
  info->Version = {1, 0, 0, 0, VS_RELEASE};
  info->Guid =
      Asked("no-guid") ? TGuid{} : TGuid{0x12345678, 0x9abc, 0xdef0, {1, 2, 3, 4, 5, 6, 7, 8}};
  info->Title = Asked("no-title") ? nullptr : kTitle;
  info->Description = Asked("no-description") ? kEmpty : kTitle;
  info->Author = kTitle;
}
STUB_EXPORT void TOLVAN_FAR3_WINAPI SetStartupInfoW(const PluginStartupInfo*) {}
STUB_EXPORT void TOLVAN_FAR3_WINAPI GetPluginInfoW(PluginInfo*) {}
#if !defined(TOLVAN_STUB_NO_ANALYSE)
STUB_EXPORT HANDLE TOLVAN_FAR3_WINAPI AnalyseW(const AnalyseInfo*) { return nullptr; }
#endif
STUB_EXPORT HANDLE TOLVAN_FAR3_WINAPI OpenW(const OpenInfo*) { return nullptr; }
STUB_EXPORT void TOLVAN_FAR3_WINAPI GetOpenPanelInfoW(OpenPanelInfo*) {}
STUB_EXPORT std::intptr_t TOLVAN_FAR3_WINAPI GetFindDataW(GetFindDataInfo*) { return 0; }
STUB_EXPORT void TOLVAN_FAR3_WINAPI FreeFindDataW(const FreeFindDataInfo*) {}
STUB_EXPORT std::intptr_t TOLVAN_FAR3_WINAPI GetFilesW(GetFilesInfo*) { return 0; }
STUB_EXPORT void TOLVAN_FAR3_WINAPI ClosePanelW(const ClosePanelInfo*) {}
}
