// plugin: our declarations of the file manager's 1.x plugin records, constants and export
// signatures, laid out as the host lays them out (2-byte packing, 32-bit Windows).
#pragma once

#include <cstddef>
#include <cstdint>

#if defined(_WIN32)
// With __stdcall the called function pops its own arguments, so on 32-bit Windows an export built
// without it would unbalance the host's stack. Elsewhere the macro is empty and the declarations
// still compile.
#define TOLVAN_WINAPI __stdcall
#else
#define TOLVAN_WINAPI
#endif

// C++ allows a typedef to be repeated with the identical type, so this one can stand beside the
// Windows declaration.
typedef void* HANDLE;  // the same type as the Windows headers give it

#ifndef INVALID_HANDLE_VALUE
// Going through intptr_t widens -1 to pointer size, which sets all the bits on 32-bit and 64-bit
// builds alike. The value is distinct from nullptr, so a test for null does not catch it.
#define INVALID_HANDLE_VALUE (reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(-1)))
#endif
#ifndef FILE_ATTRIBUTE_DIRECTORY
#define FILE_ATTRIBUTE_DIRECTORY 0x00000010
#endif
#ifndef FILE_ATTRIBUTE_ARCHIVE
#define FILE_ATTRIBUTE_ARCHIVE 0x00000020
#endif

constexpr std::uint32_t PF_EDITOR = 0x0004;
constexpr std::uint32_t PF_VIEWER = 0x0008;
// The u suffix keeps this top bit unsigned, as the value does not fit a signed 32-bit int.
constexpr std::uint32_t PPIF_PROCESSDESCR = 0x80000000u;
constexpr std::uint32_t PPIF_SELECTED = 0x40000000u;

#pragma pack(push, 2)

struct FAR_FILETIME {
  std::uint32_t dwLowDateTime;
  std::uint32_t dwHighDateTime;
};

// The Win32 find data as the host passes it, 318 bytes.
struct FAR_FIND_DATA {
  std::uint32_t dwFileAttributes;
  FAR_FILETIME ftCreationTime;
  FAR_FILETIME ftLastAccessTime;
  FAR_FILETIME ftLastWriteTime;
  // The high half comes first, so the pair cannot be read as one little-endian 64-bit number: the
  // size is (high << 32) | low.
  std::uint32_t nFileSizeHigh;
  std::uint32_t nFileSizeLow;
  std::uint32_t dwReserved0;
  std::uint32_t dwReserved1;
  // The terminating zero takes one of the 260 bytes, which leaves 259 for the name.
  char cFileName[260];
  char cAlternateFileName[14];
};

struct PluginPanelItem {
  FAR_FIND_DATA FindData;
  // This is where the packing matters: the find data ends at 318, and natural alignment would move
  // this field to 320 and shift all that follow.
  std::uint32_t PackSizeHigh;
  std::uint32_t PackSize;
  std::uint32_t Flags;
  std::uint32_t NumberOfLinks;
  char* Description;
  char* Owner;
  char** CustomColumnData;
  std::int32_t CustomColumnNumber;
  // 32 bits wide on every build, so it can carry an index but not a 64-bit pointer.
  std::uint32_t UserData;
  std::uint32_t CRC32;
  std::uint32_t Reserved[2];
};

struct PluginStartupInfo {
  std::int32_t StructSize;
  char ModuleName[260];
  std::int32_t ModuleNumber;
  const char* RootKey;
  // The array must keep its 25 slots although none is called: 272 bytes before it plus 25 * 4 give
  // the 372 bytes the 32-bit host expects.
  void* ServiceFunctions[25];  // the host's callbacks; this library calls none of them
};

struct PluginInfo {
  std::int32_t StructSize;
  std::uint32_t Flags;
  // The record carries pointers, not text, so the strings and arrays must outlive the call that
  // fills it in.
  const char* const* DiskMenuStrings;
  std::int32_t* DiskMenuNumbers;
  std::int32_t DiskMenuStringsNumber;
  const char* const* PluginMenuStrings;
  std::int32_t PluginMenuStringsNumber;
  const char* const* PluginConfigStrings;
  std::int32_t PluginConfigStringsNumber;
  const char* CommandPrefix;
  std::uint32_t Reserved;
};

struct OpenPluginInfo {
  std::int32_t StructSize;
  std::uint32_t Flags;
  const char* HostFile;
  // An empty string, not null, stands for the root of the panel; the fuzz target checks for
  // exactly that.
  const char* CurDir;
  const char* Format;
  const char* PanelTitle;
  // Untyped because no record for its elements is declared here.
  const void* InfoLines;
  std::int32_t InfoLinesNumber;
  const char* const* DescrFiles;
  std::int32_t DescrFilesNumber;
  const void* PanelModesArray;
  std::int32_t PanelModesNumber;
  std::int32_t StartPanelMode;
  std::int32_t StartSortMode;
  std::int32_t StartSortOrder;
  const void* KeyBar;
  const char* ShortcutData;
  std::uint32_t Reserved;
};

#pragma pack(pop)

// Offsets that hold on every build: everything before the first pointer field.
static_assert(sizeof(FAR_FIND_DATA) == 318);
static_assert(offsetof(FAR_FIND_DATA, dwFileAttributes) == 0);
static_assert(offsetof(FAR_FIND_DATA, nFileSizeHigh) == 28);
static_assert(offsetof(FAR_FIND_DATA, nFileSizeLow) == 32);
static_assert(offsetof(FAR_FIND_DATA, cFileName) == 44);
static_assert(offsetof(FAR_FIND_DATA, cAlternateFileName) == 304);
static_assert(offsetof(PluginPanelItem, Flags) == 326);
// Holds with 8-byte pointers too, since 2-byte packing adds no padding at 334.
static_assert(offsetof(PluginPanelItem, Description) == 334);
static_assert(offsetof(PluginInfo, DiskMenuStrings) == 8);
static_assert(offsetof(OpenPluginInfo, HostFile) == 8);
static_assert(offsetof(PluginStartupInfo, ModuleNumber) == 264);

// The host is 32-bit: there every size and offset is the host's.
#if UINTPTR_MAX == 0xFFFFFFFFu
static_assert(sizeof(PluginPanelItem) == 366);
static_assert(sizeof(PluginStartupInfo) == 372);
// Eleven 4-byte fields.
static_assert(sizeof(PluginInfo) == 44);
static_assert(sizeof(OpenPluginInfo) == 72);
static_assert(offsetof(PluginInfo, Flags) == 4);
static_assert(offsetof(PluginInfo, PluginMenuStrings) == 20);
static_assert(offsetof(PluginInfo, PluginMenuStringsNumber) == 24);
static_assert(offsetof(OpenPluginInfo, CurDir) == 12);
static_assert(offsetof(OpenPluginInfo, PanelTitle) == 20);
#endif

// The exports as the host calls them.
using SetStartupInfoFn = void(TOLVAN_WINAPI*)(const PluginStartupInfo* info);
using GetPluginInfoFn = void(TOLVAN_WINAPI*)(PluginInfo* info);
using OpenFilePluginFn = HANDLE(TOLVAN_WINAPI*)(char* name, const unsigned char* data,
                                                int data_size);
using OpenPluginFn = HANDLE(TOLVAN_WINAPI*)(int open_from, int item);
using GetOpenPluginInfoFn = void(TOLVAN_WINAPI*)(HANDLE plugin, OpenPluginInfo* info);
using GetFindDataFn = int(TOLVAN_WINAPI*)(HANDLE plugin, PluginPanelItem** items, int* items_number,
                                          int op_mode);
using FreeFindDataFn = void(TOLVAN_WINAPI*)(HANDLE plugin, PluginPanelItem* items,
                                            int items_number);
using GetFilesFn = int(TOLVAN_WINAPI*)(HANDLE plugin, PluginPanelItem* items, int items_number,
                                       int move, char* dest_path, int op_mode);
using PutFilesFn = int(TOLVAN_WINAPI*)(HANDLE plugin, PluginPanelItem* items, int items_number,
                                       int move, int op_mode);
using DeleteFilesFn = int(TOLVAN_WINAPI*)(HANDLE plugin, PluginPanelItem* items, int items_number,
                                          int op_mode);
