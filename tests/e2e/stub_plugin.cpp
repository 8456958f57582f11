// A library that looks like the plugin but lacks GetFiles, for the host's load checks. The
// host looks every export up before it calls any, so none of these is ever called.
#if defined(_WIN32)
#define STUB_EXPORT __declspec(dllexport)
#else
#define STUB_EXPORT __attribute__((visibility("default")))
#endif

extern "C" {
STUB_EXPORT void SetStartupInfo() {}
STUB_EXPORT void GetPluginInfo() {}
STUB_EXPORT void OpenFilePlugin() {}
STUB_EXPORT void OpenPlugin() {}
STUB_EXPORT void GetOpenPluginInfo() {}
STUB_EXPORT void GetFindData() {}
STUB_EXPORT void FreeFindData() {}
STUB_EXPORT void PutFiles() {}
STUB_EXPORT void DeleteFiles() {}
}
