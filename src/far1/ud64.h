// ud64: the plugin's exports, the registry of accepted images and the panel routines.
#pragma once

#include <cstdint>
#include <string>

#include "plugin.h"

#if defined(_WIN32)
#define TOLVAN_EXPORT
#else
#define TOLVAN_EXPORT __attribute__((visibility("default")))
#endif

extern "C" {
TOLVAN_EXPORT void TOLVAN_WINAPI SetStartupInfo(const PluginStartupInfo* info);
TOLVAN_EXPORT void TOLVAN_WINAPI GetPluginInfo(PluginInfo* info);
TOLVAN_EXPORT HANDLE TOLVAN_WINAPI OpenFilePlugin(char* name, const unsigned char* data,
                                                  int data_size);
TOLVAN_EXPORT HANDLE TOLVAN_WINAPI OpenPlugin(int open_from, int item);
TOLVAN_EXPORT void TOLVAN_WINAPI GetOpenPluginInfo(HANDLE plugin, OpenPluginInfo* info);
TOLVAN_EXPORT int TOLVAN_WINAPI GetFindData(HANDLE plugin, PluginPanelItem** items,
                                            int* items_number, int op_mode);
TOLVAN_EXPORT void TOLVAN_WINAPI FreeFindData(HANDLE plugin, PluginPanelItem* items,
                                              int items_number);
TOLVAN_EXPORT int TOLVAN_WINAPI GetFiles(HANDLE plugin, PluginPanelItem* items, int items_number,
                                         int move, char* dest_path, int op_mode);
TOLVAN_EXPORT int TOLVAN_WINAPI PutFiles(HANDLE plugin, PluginPanelItem* items, int items_number,
                                         int move, int op_mode);
TOLVAN_EXPORT int TOLVAN_WINAPI DeleteFiles(HANDLE plugin, PluginPanelItem* items, int items_number,
                                            int op_mode);
}

namespace tolvan {

// Appends path to the registry and gives its handle: its 1-based position.
std::int32_t AddImageName(const std::string& path);

// Fills one panel record: every byte zero but the name, attributes, size and Flags.
void FillPanelItem(PluginPanelItem& item, const std::string& name, std::uint32_t attributes,
                   std::uint32_t size);

}  // namespace tolvan
