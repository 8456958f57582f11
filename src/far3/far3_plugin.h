// far3_plugin: our declarations of FAR Manager 3's plugin records, constants and export
// signatures (the Unicode "3.0" interface), laid out as the host lays them out on 32-bit
// and 64-bit Windows.
//
// Every record is declared with fixed-width types and pointers, so a native 64-bit build
// has the x64 layout; the checks at the end hold each size and offset to the host's, for
// x86 where pointers are 4 bytes and for x64 otherwise. Text is UTF-16: wchar_t on Windows,
// char16_t elsewhere.
#pragma once

#include <cstddef>
#include <cstdint>

#if defined(_WIN32)
// On 32-bit Windows this convention makes the called function remove its arguments from the stack,
// so both sides must agree or the stack is left unbalanced. On x64 it changes nothing. The
// callbacks and the exports below use the same macro.
#define TOLVAN_FAR3_WINAPI __stdcall
#else
#define TOLVAN_FAR3_WINAPI
#endif

namespace tolvan::far3 {

#if defined(_WIN32)
using TChar = wchar_t;
#else
using TChar = char16_t;
#endif
// wchar_t has 4 bytes on many systems other than Windows, which is why char16_t is used there. A
// character outside the basic plane takes two TChars, so a count of TChars is not a count of
// characters.
static_assert(sizeof(TChar) == 2, "the host's text is UTF-16");

using HANDLE = void*;  // the same type as the Windows headers give it

// What OpenW gives for a file it accepted but cannot open, once it has told the user why:
// the host stops there and does nothing more with the file (it neither runs it nor looks
// for a program that takes it, as it does after a null). PANEL_STOP in the host's terms;
// no panel handle is ever this value.
inline const HANDLE PANEL_STOP = reinterpret_cast<HANDLE>(std::intptr_t{-1});

// ---- Values ---------------------------------------------------------------------------

// OPENFROM: where OpenW is called from (4 bytes).
constexpr std::int32_t OPEN_LEFTDISKMENU = 0;
// With this value OpenInfo.Guid tells which menu entry was chosen, for instance kDiskLabelMenuGuid
// or kCheckDiskMenuGuid.
constexpr std::int32_t OPEN_PLUGINSMENU = 1;
constexpr std::int32_t OPEN_FINDLIST = 2;
constexpr std::int32_t OPEN_SHORTCUT = 3;
constexpr std::int32_t OPEN_COMMANDLINE = 4;
constexpr std::int32_t OPEN_EDITOR = 5;
constexpr std::int32_t OPEN_VIEWER = 6;
constexpr std::int32_t OPEN_FILEPANEL = 7;
constexpr std::int32_t OPEN_DIALOG = 8;
// Only under this value may OpenInfo.Data be read as an OpenAnalyseInfo*; the cast would take some
// other number for an address otherwise.
constexpr std::int32_t OPEN_ANALYSE = 9;
constexpr std::int32_t OPEN_RIGHTDISKMENU = 10;
constexpr std::int32_t OPEN_FROMMACRO = 11;
// The values jump from 11 to 100, so they cannot serve as indexes into a table of the names.
constexpr std::int32_t OPEN_LUAMACRO = 100;

// OPERATION_MODES.
constexpr std::uint64_t OPM_NONE = 0;
// The modes are single bits and may come together: 0x3 is OPM_SILENT with OPM_FIND. Test them with
// &, not with ==. TDialogs::For gives no dialogs when either of these two is set.
constexpr std::uint64_t OPM_SILENT = 0x1;
constexpr std::uint64_t OPM_FIND = 0x2;
constexpr std::uint64_t OPM_VIEW = 0x4;
constexpr std::uint64_t OPM_EDIT = 0x8;
constexpr std::uint64_t OPM_TOPLEVEL = 0x10;
constexpr std::uint64_t OPM_DESCR = 0x20;
constexpr std::uint64_t OPM_QUICKVIEW = 0x40;
constexpr std::uint64_t OPM_PGDN = 0x80;
constexpr std::uint64_t OPM_COMMANDS = 0x100;

// PLUGIN_FLAGS (PluginInfo.Flags).
constexpr std::uint64_t PF_NONE = 0;
// Bits to be joined with |: PF_EDITOR with PF_VIEWER is 0xC. PF_NONE is zero, so it adds nothing
// to a set and cannot be tested for with &.
constexpr std::uint64_t PF_PRELOAD = 0x1;
constexpr std::uint64_t PF_DISABLEPANELS = 0x2;
constexpr std::uint64_t PF_EDITOR = 0x4;
constexpr std::uint64_t PF_VIEWER = 0x8;
constexpr std::uint64_t PF_FULLCMDLINE = 0x10;
constexpr std::uint64_t PF_DIALOG = 0x20;

// OPENPANELINFO_FLAGS (OpenPanelInfo.Flags).
constexpr std::uint64_t OPIF_NONE = 0;
constexpr std::uint64_t OPIF_DISABLEFILTER = 0x1;
constexpr std::uint64_t OPIF_DISABLESORTGROUPS = 0x2;
constexpr std::uint64_t OPIF_DISABLEHIGHLIGHTING = 0x4;
constexpr std::uint64_t OPIF_ADDDOTS = 0x8;
constexpr std::uint64_t OPIF_RAWSELECTION = 0x10;
constexpr std::uint64_t OPIF_REALNAMES = 0x20;
constexpr std::uint64_t OPIF_SHOWNAMESONLY = 0x40;
constexpr std::uint64_t OPIF_SHOWRIGHTALIGNNAMES = 0x80;
constexpr std::uint64_t OPIF_SHOWPRESERVECASE = 0x100;
// The step from 0x100 to 0x400 is no slip to be closed up: 0x200 has no name here, and the values
// after it must keep their bits, as the host reads them by number.
constexpr std::uint64_t OPIF_COMPAREFATTIME = 0x400;
constexpr std::uint64_t OPIF_EXTERNALGET = 0x800;
constexpr std::uint64_t OPIF_EXTERNALPUT = 0x1000;
constexpr std::uint64_t OPIF_EXTERNALDELETE = 0x2000;
constexpr std::uint64_t OPIF_EXTERNALMKDIR = 0x4000;
constexpr std::uint64_t OPIF_USEATTRHIGHLIGHTING = 0x8000;
constexpr std::uint64_t OPIF_USECRC32 = 0x10000;
constexpr std::uint64_t OPIF_USEFREESIZE = 0x20000;
constexpr std::uint64_t OPIF_SHORTCUT = 0x40000;
constexpr std::uint64_t OPIF_RECURSIVEPANEL = 0x80000;
constexpr std::uint64_t OPIF_DELETEFILEONCLOSE = 0x100000;
constexpr std::uint64_t OPIF_DELETEDIRONCLOSE = 0x200000;

// PLUGINPANELITEMFLAGS: the low word is the plugin's own, handed back unchanged.
constexpr std::uint64_t PPIF_NONE = 0;
// The host's bits lie above the low 16: Flags of 0x40000005 is a selected item whose plugin value
// is 5. Mask with 0xFFFF to get the plugin's part back.
constexpr std::uint64_t PPIF_SELECTED = 0x40000000;
// A hexadecimal literal of this size is unsigned, so it widens to 64 bits with the upper half zero
// and does not spread its top bit.
constexpr std::uint64_t PPIF_PROCESSDESCR = 0x80000000;

// File attributes (PluginPanelItem.FileAttributes), named apart from the Windows macros.
constexpr std::uintptr_t kAttributeReadOnly = 0x1;
// Typed as wide as PluginPanelItem.FileAttributes, the field they go into. They combine as bits:
// 0x21 is a read-only file with the archive bit, and a folder is recognised by testing 0x10, not
// by comparing the whole value.
constexpr std::uintptr_t kAttributeHidden = 0x2;
constexpr std::uintptr_t kAttributeSystem = 0x4;
constexpr std::uintptr_t kAttributeDirectory = 0x10;
constexpr std::uintptr_t kAttributeArchive = 0x20;
constexpr std::uintptr_t kAttributeNormal = 0x80;

// OPENPANELINFO_SORTMODES (4 bytes).
constexpr std::int32_t SM_DEFAULT = 0;
constexpr std::int32_t SM_UNSORTED = 1;
constexpr std::int32_t SM_NAME = 2;
constexpr std::int32_t SM_EXT = 3;
constexpr std::int32_t SM_MTIME = 4;
// The modes are plain numbers, one at a time, with a gap before this one: 5 and 6 have no name
// here.
constexpr std::int32_t SM_SIZE = 7;

// These go into PanelMode.Flags. Each group of flags starts again at 0x1, so PMFLAGS_FULLSCREEN
// and OPIF_DISABLEFILTER are the same number and the same type; the compiler does not notice one
// put into the other's field.
constexpr std::uint64_t PMFLAGS_FULLSCREEN = 0x1;
constexpr std::uint64_t PMFLAGS_DETAILEDSTATUS = 0x2;
constexpr std::uint64_t PMFLAGS_ALIGNEXTENSIONS = 0x4;
constexpr std::uint64_t PMFLAGS_CASECONVERSION = 0x8;
constexpr std::uint64_t IPLFLAGS_SEPARATOR = 0x1;

// FARMESSAGEFLAGS (Message).
constexpr std::uint64_t FMSG_WARNING = 0x1;
constexpr std::uint64_t FMSG_ERRORTYPE = 0x2;
constexpr std::uint64_t FMSG_KEEPBACKGROUND = 0x4;
constexpr std::uint64_t FMSG_LEFTALIGN = 0x8;
constexpr std::uint64_t FMSG_ALLINONE = 0x10;
constexpr std::uint64_t FMSG_MB_OK = 0x10000;
// The FMSG_MB_ values count upwards in the digit above the flags and are not separate bits:
// 0x30000 equals 0x10000 | 0x20000. So give one of them at most, since OK joined with OKCANCEL
// would read as ABORTRETRYIGNORE.
constexpr std::uint64_t FMSG_MB_OKCANCEL = 0x20000;
constexpr std::uint64_t FMSG_MB_ABORTRETRYIGNORE = 0x30000;
constexpr std::uint64_t FMSG_MB_YESNO = 0x40000;
constexpr std::uint64_t FMSG_MB_YESNOCANCEL = 0x50000;
constexpr std::uint64_t FMSG_MB_RETRYCANCEL = 0x60000;

// INPUTBOXFLAGS (InputBox).
constexpr std::uint64_t FIB_ENABLEEMPTY = 0x1;
constexpr std::uint64_t FIB_PASSWORD = 0x2;
constexpr std::uint64_t FIB_EXPANDENV = 0x4;
constexpr std::uint64_t FIB_NOUSELASTHISTORY = 0x8;
constexpr std::uint64_t FIB_BUTTONS = 0x10;
constexpr std::uint64_t FIB_NOAMPERSAND = 0x20;
constexpr std::uint64_t FIB_EDITPATH = 0x40;
constexpr std::uint64_t FIB_EDITPATHEXEC = 0x80;
// Apart from the run of bits before it, which ends at 0x80; the flags join with | all the same.
constexpr std::uint64_t FIB_CHECKBOX = 0x10000;

// FILE_CONTROL_COMMANDS (PanelControl, 4 bytes): a panel's state and the item under its
// cursor. Seen in FAR 3.0.0.6727 (x64 and x86): 1 fills a PanelInfo, 23 the current item.
constexpr std::int32_t FCTL_GETPANELINFO = 1;
constexpr std::int32_t FCTL_GETCURRENTPANELITEM = 23;
// Seen there too: 22 the n-th item a command works on (the selection, or the current item
// when none is selected; 0 past the last), 2 reads the panel again, 3 redraws it.
constexpr std::int32_t FCTL_GETSELECTEDPANELITEM = 22;
constexpr std::int32_t FCTL_UPDATEPANEL = 2;
// Updating changes what the host holds of the panel and redrawing changes what is on the screen,
// so after a change of the contents the update goes first.
constexpr std::int32_t FCTL_REDRAWPANEL = 3;
// The panel's folder into a FarPanelDirectory: Param1 the room in bytes, Param2 the room;
// gives the bytes the record and its texts need (seen in 6727, x64 and x86).
constexpr std::int32_t FCTL_GETPANELDIRECTORY = 24;

// VIEWER_FLAGS (Viewer, 8 bytes).
constexpr std::uint64_t VF_NONMODAL = 0x1;
// CheckDisk joins this with VF_DISABLEHISTORY, giving 0xA: the report is temporary, so it should
// go when the viewer closes and leave no history entry that leads to a missing file.
constexpr std::uint64_t VF_DELETEONCLOSE = 0x2;
constexpr std::uint64_t VF_DISABLEHISTORY = 0x8;
constexpr std::uint64_t VF_IMMEDIATERETURN = 0x100;

// The code page of UTF-8 (Viewer's CodePage; CP_UTF8 in the host's terms, named apart from the
// Windows macro).
constexpr std::uintptr_t kCodePageUtf8 = 65001;

// ADVANCED_CONTROL_COMMANDS (AdvControl, 4 bytes): the taskbar's progress.
constexpr std::int32_t ACTL_SETPROGRESSSTATE = 21;
// The two commands carry their argument differently: the state goes as a TBPS_ number in param1,
// the value as a pointer to a ProgressValue in param2.
constexpr std::int32_t ACTL_SETPROGRESSVALUE = 22;

// TASKBARPROGRESSTATE (ACTL_SETPROGRESSSTATE's Param1).
constexpr std::intptr_t TBPS_NOPROGRESS = 0x0;
// Typed std::intptr_t because they travel in AdvControl's param1.
constexpr std::intptr_t TBPS_INDETERMINATE = 0x1;
constexpr std::intptr_t TBPS_NORMAL = 0x2;
constexpr std::intptr_t TBPS_ERROR = 0x4;
constexpr std::intptr_t TBPS_PAUSED = 0x8;

// VERSION_STAGE.
constexpr std::uint32_t VS_RELEASE = 0;
// As VS_RELEASE is 0, a VersionInfo filled with zeros says "release"; any other stage has to be
// set.
constexpr std::uint32_t VS_ALPHA = 1;
constexpr std::uint32_t VS_BETA = 2;
constexpr std::uint32_t VS_RC = 3;
constexpr std::uint32_t VS_SPECIAL = 4;
constexpr std::uint32_t VS_PRIVATE = 5;

// ---- Records --------------------------------------------------------------------------

struct TGuid {
  // The layout of the Windows GUID: 4 + 2 + 2 + 8 bytes, 16 without padding. The first three
  // fields are numbers in the machine's byte order and the last eight are plain bytes, so a GUID's
  // written form cannot be copied in byte by byte. No comparison is declared here.
  std::uint32_t Data1;
  std::uint16_t Data2;
  std::uint16_t Data3;
  std::uint8_t Data4[8];
};

// One 64-bit count in two halves: high 1 and low 2 stand for 4294967298. Joining them into one
// std::uint64_t field would raise the alignment from 4 to 8 and could move what follows in a
// record that holds one.
struct TFileTime {
  std::uint32_t dwLowDateTime;
  std::uint32_t dwHighDateTime;
};

// Five 4-byte fields, 20 bytes aligned to 4, so two of them follow each other in GlobalInfo
// without a gap.
struct VersionInfo {
  std::uint32_t Major;
  std::uint32_t Minor;
  std::uint32_t Revision;
  std::uint32_t Build;
  std::uint32_t Stage;  // VS_*
};

struct GlobalInfo {
  // A record's own size in bytes, by which the receiving side can tell the layout the other side
  // was built with. It stands first in the records that have it, so its place does not depend on
  // the rest.
  std::size_t StructSize;
  VersionInfo MinFarVersion;
  VersionInfo Version;
  TGuid Guid;
  const TChar* Title;
  const TChar* Description;
  const TChar* Author;
  void* Instance;
};

// Guids and Strings run in parallel: entry i of one belongs to entry i of the other, and both need
// Count entries. The record holds only pointers, so the arrays and the texts must outlive the
// function that fills it in.
struct PluginMenuItem {
  const TGuid* Guids;
  const TChar* const* Strings;
  std::size_t Count;
};

// The plugin fills this in for GetPluginInfoW, and the host reads it after that call has returned.
// The strings and arrays it points to therefore cannot be locals of the export.
struct PluginInfo {
  std::size_t StructSize;
  std::uint64_t Flags;  // PF_*
  PluginMenuItem DiskMenu;
  PluginMenuItem PluginMenu;
  PluginMenuItem PluginConfig;
  const TChar* CommandPrefix;
  void* Instance;
};

// What AnalyseW judges a file by. The record gives no end of Buffer but BufferSize, so a read of a
// signature must check that length first, and FileName must be tested before use.
struct AnalyseInfo {
  std::size_t StructSize;
  const TChar* FileName;  // null when the host asks about no file
  void* Buffer;           // the host's, read only
  std::size_t BufferSize;
  std::uint64_t OpMode;  // OPM_*
  void* Instance;
};

// Brings the handle that AnalyseW gave to CloseAnalyseW, the place to release whatever was kept
// for it.
struct CloseAnalyseInfo {
  std::size_t StructSize;
  HANDLE Handle;
  void* Instance;
};

struct OpenInfo {
  std::size_t StructSize;
  std::int32_t OpenFrom;  // OPEN_*
  const TGuid* Guid;
  // An integer as wide as a pointer, whose meaning hangs on OpenFrom. Look at OpenFrom before
  // casting it.
  std::intptr_t Data;  // for OPEN_ANALYSE, an OpenAnalyseInfo*
  void* Instance;
};

struct OpenAnalyseInfo {
  std::size_t StructSize;
  // The same kind of record AnalyseW was given, so the file's name and its first bytes can be
  // reached again when the panel is opened.
  AnalyseInfo* Info;
  HANDLE Handle;  // what AnalyseW gave
};

struct FarPanelItemFreeInfo {
  std::size_t StructSize;
  HANDLE hPlugin;  // the host's own panel object, not the plugin's handle
};

using FreeUserDataFn = void(TOLVAN_FAR3_WINAPI*)(void* user_data, const FarPanelItemFreeInfo* info);

// The pointer travels with the function that releases it, because memory has to be released by the
// module that allocated it. FreeData receives Data as its first argument.
struct UserDataItem {
  void* Data;
  FreeUserDataFn FreeData;
};

// Two bytes of padding follow the key code, so that the 4-byte state starts at 4 and the record
// takes 8 bytes.
struct FarKey {
  std::uint16_t VirtualKeyCode;
  std::uint32_t ControlKeyState;
};

struct KeyBarLabel {
  FarKey Key;
  const TChar* Text;
  const TChar* LongText;
};

// CountLabels must match the array at Labels; the array carries no end mark that this record
// speaks of.
struct KeyBarTitles {
  std::size_t CountLabels;
  KeyBarLabel* Labels;
};

struct InfoPanelLine {
  const TChar* Text;
  const TChar* Data;
  std::uint64_t Flags;  // IPLFLAGS_*
};

struct PanelMode {
  const TChar* ColumnTypes;
  const TChar* ColumnWidths;
  // Unlike the other arrays of texts here, this one has no count beside it in the record. It
  // therefore has to hold a title for each column that ColumnTypes names.
  const TChar* const* ColumnTitles;
  const TChar* StatusColumnTypes;
  const TChar* StatusColumnWidths;
  std::uint64_t Flags;  // PMFLAGS_*
};

// The plugin's description of an open panel, filled in for GetOpenPanelInfoW. It is made of
// pointers into the plugin's memory, so the texts, lines, modes and key labels must stay in place
// after the export returns.
struct OpenPanelInfo {
  std::size_t StructSize;
  HANDLE hPanel;
  std::uint64_t Flags;  // OPIF_*
  const TChar* HostFile;
  const TChar* CurDir;
  const TChar* Format;
  const TChar* PanelTitle;
  const InfoPanelLine* InfoLines;
  // InfoLines, DescrFiles and PanelModesArray each have their count in the field after them. A
  // count larger than its array sends the reader past the end; with a count of 0 there is nothing
  // to read.
  std::size_t InfoLinesNumber;
  const TChar* const* DescrFiles;
  std::size_t DescrFilesNumber;
  const PanelMode* PanelModesArray;
  std::size_t PanelModesNumber;
  std::intptr_t StartPanelMode;
  std::int32_t StartSortMode;  // SM_*
  std::intptr_t StartSortOrder;
  const KeyBarTitles* KeyBar;
  const TChar* ShortcutData;
  std::uint64_t FreeSize;
  UserDataItem UserData;
  void* Instance;
};

// One line of a panel. GetFindDataW hands out an array of these, and the commands on files get
// arrays of them back.
struct PluginPanelItem {
  TFileTime CreationTime;
  TFileTime LastAccessTime;
  TFileTime LastWriteTime;
  TFileTime ChangeTime;
  std::uint64_t FileSize;
  std::uint64_t AllocationSize;
  const TChar* FileName;
  const TChar* AlternateFileName;
  const TChar* Description;
  const TChar* Owner;
  const TChar* const* CustomColumnData;
  // Tells how many texts CustomColumnData points to; the two are to be set together.
  std::size_t CustomColumnNumber;
  std::uint64_t Flags;  // PPIF_*
  UserDataItem UserData;
  std::uintptr_t FileAttributes;
  std::uintptr_t NumberOfLinks;
  std::uintptr_t CRC32;
  std::intptr_t Reserved[2];
};

// The plugin owns the array it puts here. FreeFindDataW later brings the pointer and the count
// back, so the memory must stay valid between the two calls.
struct GetFindDataInfo {
  std::size_t StructSize;
  HANDLE hPanel;
  PluginPanelItem* PanelItem;  // set by the plugin: its array, until FreeFindDataW
  std::size_t ItemsNumber;
  std::uint64_t OpMode;
  void* Instance;
};

// Holds what is needed to release one listing: the array and its length. Texts that the items
// point to are not listed apart, so they have to be found through the items or through the panel.
struct FreeFindDataInfo {
  std::size_t StructSize;
  HANDLE hPanel;
  PluginPanelItem* PanelItem;
  std::size_t ItemsNumber;
  void* Instance;
};

// GetFilesW takes this record without const and PutFilesW takes its own with const, so only here
// can the plugin point DestPath at another folder. Such a text must outlive the call.
struct GetFilesInfo {
  std::size_t StructSize;
  HANDLE hPanel;
  PluginPanelItem* PanelItem;  // the host's copies of the items
  std::size_t ItemsNumber;
  // Four bytes, where a C++ bool would take one. Nonzero means a move, so test it against 0 and
  // not against 1.
  std::int32_t Move;  // BOOL
  const TChar* DestPath;
  std::uint64_t OpMode;
  void* Instance;
};

// The other direction: the items lie in the host folder SrcPath and go into the panel. Their names
// have to be joined with SrcPath to reach the files.
struct PutFilesInfo {
  std::size_t StructSize;
  HANDLE hPanel;
  PluginPanelItem* PanelItem;
  std::size_t ItemsNumber;
  std::int32_t Move;  // BOOL
  const TChar* SrcPath;
  std::uint64_t OpMode;
  void* Instance;
};

struct DeleteFilesInfo {
  std::size_t StructSize;
  HANDLE hPanel;
  PluginPanelItem* PanelItem;
  std::size_t ItemsNumber;
  std::uint64_t OpMode;
  void* Instance;
};

// The export that gets this is where the plugin releases what hPanel stands for.
struct ClosePanelInfo {
  std::size_t StructSize;
  HANDLE hPanel;
  void* Instance;
};

struct SetDirectoryInfo {
  std::size_t StructSize;
  HANDLE hPanel;
  const TChar* Dir;
  std::intptr_t Reserved;
  std::uint64_t OpMode;
  UserDataItem UserData;
  void* Instance;
};

// A key in the plugin's panel, as the host builds it from its own key code.
struct KeyEventRecord {
  // EventType takes 2 bytes and KeyDown needs an offset divisible by 4, so 2 bytes of padding come
  // between them. Read KeyDown as zero or nonzero.
  std::uint16_t EventType;  // kKeyEvent (KEY_EVENT) 1
  std::int32_t KeyDown;
  std::uint16_t RepeatCount;
  std::uint16_t VirtualKeyCode;
  std::uint16_t VirtualScanCode;
  TChar Char;
  std::uint32_t ControlKeyState;
};
// Check EventType against this before the key fields mean anything.
constexpr std::uint16_t kKeyEvent = 1;
// The left and the right key have a bit each, so "Ctrl is held" is a test with 0xC and "Alt is
// held" one with 0x3. Windows also puts the lock keys' states into the same number, so mask it
// before comparing.
constexpr std::uint32_t kRightAlt = 0x1, kLeftAlt = 0x2, kRightCtrl = 0x4, kLeftCtrl = 0x8,
                        kShift = 0x10;

// The key is held by value, not by pointer, so the size of KeyEventRecord decides where Instance
// lies.
struct ProcessPanelInputInfo {
  std::size_t StructSize;
  HANDLE hPanel;
  KeyEventRecord Rec;
  void* Instance;
};

struct MakeDirectoryInfo {
  std::size_t StructSize;
  HANDLE hPanel;
  const TChar* Name;  // in: "" from F7; out: the folder made
  std::uint64_t OpMode;
  void* Instance;
};

// The host's callbacks that a plugin may ask the user with.
using MessageFn = std::intptr_t(TOLVAN_FAR3_WINAPI*)(const TGuid* plugin_id, const TGuid* id,
                                                     std::uint64_t flags, const TChar* help_topic,
                                                     const TChar* const* items,
                                                     std::size_t items_number,
                                                     std::intptr_t buttons_number);
using InputBoxFn = std::intptr_t(TOLVAN_FAR3_WINAPI*)(const TGuid* plugin_id, const TGuid* id,
                                                      const TChar* title, const TChar* sub_title,
                                                      const TChar* history_name,
                                                      const TChar* src_text, TChar* dest_text,
                                                      std::size_t dest_size,
                                                      const TChar* help_topic, std::uint64_t flags);

// ACTL_SETPROGRESSVALUE's Param2.
struct ProgressValue {
  // On x86 this field has 4 bytes and 4 more of padding after it, as Completed is aligned to 8;
  // the two counts are thus at 8 and 16 on both machines.
  std::size_t StructSize;
  std::uint64_t Completed;
  std::uint64_t Total;
};

using SaveScreenFn = HANDLE(TOLVAN_FAR3_WINAPI*)(std::intptr_t x1, std::intptr_t y1,
                                                 std::intptr_t x2, std::intptr_t y2);
using RestoreScreenFn = void(TOLVAN_FAR3_WINAPI*)(HANDLE screen);
using AdvControlFn = std::intptr_t(TOLVAN_FAR3_WINAPI*)(const TGuid* plugin_id,
                                                        std::int32_t command, std::intptr_t param1,
                                                        void* param2);
// The host's viewer on a file, titled title (the file's name for null), at x1..y2 (0, 0, -1,
// -1: the whole screen); TRUE when it opened.
using ViewerFn = std::intptr_t(TOLVAN_FAR3_WINAPI*)(const TChar* file_name, const TChar* title,
                                                    std::intptr_t x1, std::intptr_t y1,
                                                    std::intptr_t x2, std::intptr_t y2,
                                                    std::uint64_t flags, std::uintptr_t code_page);
// A panel's state: for FCTL_GETCURRENTPANELITEM, param2 a FarGetPluginPanelItem whose Item
// the host fills (with Item null, or Size too small, it only gives the size needed).
using PanelControlFn = std::intptr_t(TOLVAN_FAR3_WINAPI*)(HANDLE panel, std::int32_t command,
                                                          std::intptr_t param1, void* param2);

// Four 4-byte numbers, 16 bytes with the same layout on x86 and x64.
struct TRect {
  std::int32_t Left;
  std::int32_t Top;
  std::int32_t Right;
  std::int32_t Bottom;
};

// FCTL_GETPANELINFO's record: for a plugin's panel, the plugin's own handle (what its OpenW
// gave) and its GUID; null and zero for a file panel. Seen: the host writes its own size
// (104 on x64) into StructSize.
struct PanelInfo {
  std::size_t StructSize;
  // Compare OwnerGuid with the plugin's own GUID before casting this to a panel object: in another
  // plugin's panel it is that plugin's handle.
  HANDLE PluginHandle;
  TGuid OwnerGuid;
  std::uint64_t Flags;
  std::size_t ItemsNumber;
  std::size_t SelectedItemsNumber;
  TRect PanelRect;
  std::size_t CurrentItem;
  std::size_t TopPanelItem;
  std::intptr_t ViewMode;
  std::int32_t PanelType;
  std::int32_t SortMode;
};

// Used in two steps: ask for the size with Item null, then give a room that large and its Size.
// The item's text pointers lead into the same room, so the buffer must live as long as the texts
// are used.
struct FarGetPluginPanelItem {
  std::size_t StructSize;
  std::size_t Size;       // of the room at Item
  PluginPanelItem* Item;  // the record, its texts after it in the same room
};

// The host's panel handles for the active panel and the other one (PANEL_ACTIVE,
// PANEL_PASSIVE).
inline const HANDLE PANEL_ACTIVE = reinterpret_cast<HANDLE>(std::intptr_t{-1});
// PANEL_ACTIVE has the same value as PANEL_STOP, -1; one is an argument of PanelControl and the
// other a result of OpenW, so they do not meet. They are const and not constexpr because a
// reinterpret_cast is not allowed in a constant expression.
inline const HANDLE PANEL_PASSIVE = reinterpret_cast<HANDLE>(std::intptr_t{-2});

// PanelControl's record for FCTL_GETPANELDIRECTORY: the panel's folder (a plugin panel's
// own CurDir), its parameter, the plugin's GUID (all zero for a file panel) and the file a
// plugin panel was opened on.
struct FarPanelDirectory {
  // The head of a room of variable size: the pointers lead to texts that the host puts into that
  // room. Moving the bytes to another buffer would leave the pointers on the old one.
  std::size_t StructSize;
  const TChar* Name;
  const TChar* Param;
  TGuid PluginId;
  const TChar* File;
};

// Shortens text in place to at most max_length characters, the root and the name kept and
// "..." in the middle; gives text.
using TruncPathStrFn = TChar*(TOLVAN_FAR3_WINAPI*)(TChar* text, std::intptr_t max_length);

// The host's standard functions: the one this library calls is typed, the rest are kept
// as they come.
struct FarStandardFunctions {
  std::size_t StructSize;
  // Keeps the place of the functions that are not called: 26 slots after StructSize put
  // TruncPathStr at 8 + 26 * 8 = 216 on x64. Typing one more of them means splitting the array so
  // that the number of slots stays the same.
  void* Functions[26];  // from atoi to TruncStr
  TruncPathStrFn TruncPathStr;
  void* MoreFunctions[22];
};

// Language files, help and settings: the plugin's own strings, its help topics, and its
// options in the host's settings.
using GetMsgFn = const TChar*(TOLVAN_FAR3_WINAPI*)(const TGuid* plugin_id, std::intptr_t msg_id);
// Zero, so it is what holds when no other kind of help is given; a test with & cannot find it. The
// two flags below lie in the highest bits of the low 32.
constexpr std::uint64_t FHELP_SELFHELP = 0;
constexpr std::uint64_t FHELP_USECONTENTS = 0x40000000;
constexpr std::uint64_t FHELP_NOSHOWERROR = 0x80000000;
using ShowHelpFn = std::int32_t(TOLVAN_FAR3_WINAPI*)(const TChar* module_name,
                                                     const TChar* help_topic, std::uint64_t flags);

constexpr std::int32_t SCTL_CREATE = 0;
// Ends what SCTL_CREATE began. Create puts a handle into FarSettingsCreate, set and get are called
// with that handle, and it is not to be used after this command.
constexpr std::int32_t SCTL_FREE = 1;
constexpr std::int32_t SCTL_SET = 2;
constexpr std::int32_t SCTL_GET = 3;
constexpr std::intptr_t PSL_ROAMING = 0;
// The type says which member of FarSettingsItem.Value is meant: Number for this one, String for
// FST_STRING.
constexpr std::int32_t FST_QWORD = 2;
constexpr std::int32_t FST_STRING = 3;

struct FarSettingsCreate {
  std::size_t StructSize;
  TGuid Guid;
  HANDLE Handle;
};

// One option, for reading or writing: Root and Name say where it is kept, Type says how Value is
// to be understood.
struct FarSettingsItem {
  std::size_t StructSize;
  std::size_t Root;
  const TChar* Name;
  std::int32_t Type;
  // The members share the same bytes, so read the one that Type names; String read from a stored
  // Number would be a wild pointer. No constant for the type of the third member is declared
  // above.
  union {
    std::uint64_t Number;
    const TChar* String;
    struct {
      std::size_t Size;
      const void* Data;
    } Data;
  } Value;
};

using SettingsControlFn = std::intptr_t(TOLVAN_FAR3_WINAPI*)(HANDLE handle, std::int32_t command,
                                                             std::intptr_t param1, void* param2);

// ConfigureW's record: Guid names the configuration menu's line, or is all zero from the
// plugin's own panel.
struct ConfigureInfo {
  std::size_t StructSize;
  const TGuid* Guid;
  void* Instance;
};

// The dialog calls, for the configuration dialog.
constexpr std::int32_t DI_TEXT = 0;
constexpr std::int32_t DI_DOUBLEBOX = 3;
constexpr std::int32_t DI_BUTTON = 7;
constexpr std::int32_t DI_CHECKBOX = 8;
constexpr std::int32_t DI_RADIOBUTTON = 9;
// The DIF_ flags go into FarDialogItem.Flags and join with |, whereas the DI_ types are plain
// numbers of which an item has one.
constexpr std::uint64_t DIF_BOXCOLOR = 0x200;
constexpr std::uint64_t DIF_GROUP = 0x400;
constexpr std::uint64_t DIF_CENTERGROUP = 0x4000;
constexpr std::uint64_t DIF_SEPARATOR = 0x10000;
// This bit and the next lie above the low 32, so a set of dialog flags must be kept in a
// std::uint64_t; a 32-bit variable would drop them.
constexpr std::uint64_t DIF_DEFAULTBUTTON = 0x100000000;
constexpr std::uint64_t DIF_FOCUS = 0x200000000;
// Sent through SendDlgMessage with the item's index as param1; the result is one of the BSTATE_
// values.
constexpr std::intptr_t DM_GETCHECK = 25;
constexpr std::intptr_t BSTATE_CHECKED = 1;
// The dialog calls beyond the configuration's: edit fields, three-state boxes, disabled
// items, and the text of an item.
constexpr std::int32_t DI_EDIT = 4;
constexpr std::uint64_t DIF_3STATE = 0x800000;
constexpr std::uint64_t DIF_DISABLE = 0x80000000;
// The result is a pointer to the host's text in an integer. Copy the text before DialogFree, which
// ends the dialog that holds it.
constexpr std::intptr_t DM_GETCONSTTEXTPTR = 63;
constexpr std::intptr_t BSTATE_UNCHECKED = 0;
// Not zero, like BSTATE_CHECKED, so for a box with DIF_3STATE compare with the exact value: a
// plain truth test would take the third state for a tick.
constexpr std::intptr_t BSTATE_3STATE = 2;

// A dialog is an array of these, and an item is known afterwards by its index in it. Inserting one
// shifts the indexes of those behind it, in the code that asks for their state too.
struct FarDialogItem {
  std::int32_t Type;
  std::intptr_t X1;
  std::intptr_t Y1;
  std::intptr_t X2;
  std::intptr_t Y2;
  std::intptr_t Selected;
  const TChar* History;
  const TChar* Mask;
  std::uint64_t Flags;
  const TChar* Data;
  std::size_t MaxLength;
  std::intptr_t UserData;
  std::intptr_t Reserved[2];
};

using DialogProcFn = std::intptr_t(TOLVAN_FAR3_WINAPI*)(HANDLE dialog, std::intptr_t msg,
                                                        std::intptr_t param1, void* param2);
using DialogInitFn = HANDLE(TOLVAN_FAR3_WINAPI*)(
    const TGuid* plugin_id, const TGuid* id, std::intptr_t x1, std::intptr_t y1, std::intptr_t x2,
    std::intptr_t y2, const TChar* help_topic, const FarDialogItem* items, std::size_t items_number,
    std::intptr_t reserved, std::uint64_t flags, DialogProcFn proc, void* param);
using DialogRunFn = std::intptr_t(TOLVAN_FAR3_WINAPI*)(HANDLE dialog);
using DialogFreeFn = void(TOLVAN_FAR3_WINAPI*)(HANDLE dialog);

// The host's services. Every slot is one pointer wide; the ones this library may call are
// typed, the rest are kept as they come.
struct PluginStartupInfo {
  // Where the host's own size is smaller than this record, its last slots lie beyond what the host
  // supplied.
  std::size_t StructSize;
  const TChar* ModuleName;
  // An untyped slot holds its place in the order. Removing it would make each call behind it go to
  // the wrong function, so a slot may be given a type but not dropped.
  void* Menu;
  MessageFn Message;
  GetMsgFn GetMsg;
  PanelControlFn PanelControl;
  SaveScreenFn SaveScreen;
  RestoreScreenFn RestoreScreen;
  void* GetDirList;
  void* GetPluginDirList;
  void* FreeDirList;
  void* FreePluginDirList;
  // May be null, so test it before the call, as CheckDisk does.
  ViewerFn Viewer;
  void* Editor;
  void* Text;
  void* EditorControl;
  // A pointer to a second table. Copying this record copies the pointer alone; the table stays
  // where the host has it.
  FarStandardFunctions* FSF;
  ShowHelpFn ShowHelp;
  AdvControlFn AdvControl;
  // TDialogs::For looks for this one and for Message, and gives no dialogs when either is missing.
  InputBoxFn InputBox;
  void* ColorDialog;
  DialogInitFn DialogInit;
  DialogRunFn DialogRun;
  DialogFreeFn DialogFree;
  // Has the type of a dialog's own procedure, since both take a dialog, a message and two
  // parameters. DefDlgProc below is for the messages such a procedure does not handle itself.
  DialogProcFn SendDlgMessage;
  DialogProcFn DefDlgProc;
  // Five slots in one array: from 208 to 248 on x64, where SettingsControl begins.
  void* Controls[5];  // the viewer, plugins, file filter, regular expression and macro ones
  SettingsControlFn SettingsControl;
  const void* Private;
  void* Instance;
  void* FreeScreen;
};

// ---- Exports --------------------------------------------------------------------------

using GetGlobalInfoWFn = void(TOLVAN_FAR3_WINAPI*)(GlobalInfo* info);
using SetStartupInfoWFn = void(TOLVAN_FAR3_WINAPI*)(const PluginStartupInfo* info);
using GetPluginInfoWFn = void(TOLVAN_FAR3_WINAPI*)(PluginInfo* info);
using AnalyseWFn = HANDLE(TOLVAN_FAR3_WINAPI*)(const AnalyseInfo* info);
using CloseAnalyseWFn = void(TOLVAN_FAR3_WINAPI*)(const CloseAnalyseInfo* info);
using OpenWFn = HANDLE(TOLVAN_FAR3_WINAPI*)(const OpenInfo* info);
using GetOpenPanelInfoWFn = void(TOLVAN_FAR3_WINAPI*)(OpenPanelInfo* info);
using GetFindDataWFn = std::intptr_t(TOLVAN_FAR3_WINAPI*)(GetFindDataInfo* info);
using FreeFindDataWFn = void(TOLVAN_FAR3_WINAPI*)(const FreeFindDataInfo* info);
using GetFilesWFn = std::intptr_t(TOLVAN_FAR3_WINAPI*)(GetFilesInfo* info);
using PutFilesWFn = std::intptr_t(TOLVAN_FAR3_WINAPI*)(const PutFilesInfo* info);
using DeleteFilesWFn = std::intptr_t(TOLVAN_FAR3_WINAPI*)(const DeleteFilesInfo* info);
using ClosePanelWFn = void(TOLVAN_FAR3_WINAPI*)(const ClosePanelInfo* info);
using SetDirectoryWFn = std::intptr_t(TOLVAN_FAR3_WINAPI*)(const SetDirectoryInfo* info);
using ProcessPanelInputWFn = std::intptr_t(TOLVAN_FAR3_WINAPI*)(const ProcessPanelInputInfo* info);
using MakeDirectoryWFn = std::intptr_t(TOLVAN_FAR3_WINAPI*)(MakeDirectoryInfo* info);

// ---- Layout ---------------------------------------------------------------------------

// The host's sizes and offsets: the first of each pair on x86, the second on x64.
constexpr bool kLayoutX86 = UINTPTR_MAX == 0xFFFFFFFFu;
// Worked out while compiling, so it can stand in the checks below: ByArch(76, 96) is 96 on x64. A
// wrong size thus stops the build and does not show up as damaged memory inside the host.
constexpr std::size_t ByArch(std::size_t x86, std::size_t x64) { return kLayoutX86 ? x86 : x64; }

// The pairs below count on pointers and sizes being equally wide; without that the two columns
// would not be enough.
static_assert(sizeof(void*) == ByArch(4, 8) && sizeof(std::size_t) == ByArch(4, 8));
static_assert(sizeof(TGuid) == 16 && alignof(TGuid) == 4);
static_assert(sizeof(TFileTime) == 8 && alignof(TFileTime) == 4);
// With an alignment of 4, PluginInfo.Flags would start at 4 on x86, right after StructSize, and
// the host looks for it at 8.
static_assert(alignof(std::uint64_t) == 8, "flag fields are aligned to 8 inside records");

static_assert(sizeof(VersionInfo) == 20 && alignof(VersionInfo) == 4);
static_assert(offsetof(VersionInfo, Minor) == 4 && offsetof(VersionInfo, Revision) == 8 &&
              offsetof(VersionInfo, Build) == 12 && offsetof(VersionInfo, Stage) == 16);

// On x64: 8 for the size, twice 20 for the versions and 16 for the GUID end at 64, where the first
// pointer fits without padding. The four pointers bring it to 96.
static_assert(sizeof(GlobalInfo) == ByArch(76, 96) && alignof(GlobalInfo) == ByArch(4, 8));
static_assert(offsetof(GlobalInfo, MinFarVersion) == ByArch(4, 8));
static_assert(offsetof(GlobalInfo, Version) == ByArch(24, 28));
static_assert(offsetof(GlobalInfo, Guid) == ByArch(44, 48));
static_assert(offsetof(GlobalInfo, Title) == ByArch(60, 64));
static_assert(offsetof(GlobalInfo, Description) == ByArch(64, 72));
static_assert(offsetof(GlobalInfo, Author) == ByArch(68, 80));
static_assert(offsetof(GlobalInfo, Instance) == ByArch(72, 88));

static_assert(sizeof(PluginMenuItem) == ByArch(12, 24));
static_assert(offsetof(PluginMenuItem, Strings) == ByArch(4, 8));
static_assert(offsetof(PluginMenuItem, Count) == ByArch(8, 16));

// On x86 the three menus of 12 bytes lie at 16, 28 and 40, the prefix at 52 and Instance at 56.
// That ends at 60, and the alignment of 8 rounds the size up to 64.
static_assert(sizeof(PluginInfo) == ByArch(64, 104) && alignof(PluginInfo) == 8);
static_assert(offsetof(PluginInfo, Flags) == 8);
static_assert(offsetof(PluginInfo, DiskMenu) == 16);
static_assert(offsetof(PluginInfo, PluginMenu) == ByArch(28, 40));
static_assert(offsetof(PluginInfo, PluginConfig) == ByArch(40, 64));
static_assert(offsetof(PluginInfo, CommandPrefix) == ByArch(52, 88));
static_assert(offsetof(PluginInfo, Instance) == ByArch(56, 96));

static_assert(sizeof(AnalyseInfo) == ByArch(32, 48));
static_assert(offsetof(AnalyseInfo, FileName) == ByArch(4, 8));
static_assert(offsetof(AnalyseInfo, Buffer) == ByArch(8, 16));
static_assert(offsetof(AnalyseInfo, BufferSize) == ByArch(12, 24));
static_assert(offsetof(AnalyseInfo, OpMode) == ByArch(16, 32));
static_assert(offsetof(AnalyseInfo, Instance) == ByArch(24, 40));

static_assert(sizeof(CloseAnalyseInfo) == ByArch(12, 24));
static_assert(offsetof(CloseAnalyseInfo, Handle) == ByArch(4, 8));
static_assert(offsetof(CloseAnalyseInfo, Instance) == ByArch(8, 16));

static_assert(sizeof(OpenInfo) == ByArch(20, 40));
static_assert(offsetof(OpenInfo, OpenFrom) == ByArch(4, 8));
// OpenFrom ends at 12 on x64, and the pointer after it needs a multiple of 8, hence 16.
static_assert(offsetof(OpenInfo, Guid) == ByArch(8, 16));
static_assert(offsetof(OpenInfo, Data) == ByArch(12, 24));
static_assert(offsetof(OpenInfo, Instance) == ByArch(16, 32));

static_assert(sizeof(OpenAnalyseInfo) == ByArch(12, 24));
static_assert(offsetof(OpenAnalyseInfo, Info) == ByArch(4, 8));
static_assert(offsetof(OpenAnalyseInfo, Handle) == ByArch(8, 16));

static_assert(sizeof(OpenPanelInfo) == ByArch(104, 176) && alignof(OpenPanelInfo) == 8);
static_assert(offsetof(OpenPanelInfo, hPanel) == ByArch(4, 8));
static_assert(offsetof(OpenPanelInfo, Flags) == ByArch(8, 16));
static_assert(offsetof(OpenPanelInfo, HostFile) == ByArch(16, 24));
static_assert(offsetof(OpenPanelInfo, CurDir) == ByArch(20, 32));
static_assert(offsetof(OpenPanelInfo, Format) == ByArch(24, 40));
static_assert(offsetof(OpenPanelInfo, PanelTitle) == ByArch(28, 48));
static_assert(offsetof(OpenPanelInfo, InfoLines) == ByArch(32, 56));
static_assert(offsetof(OpenPanelInfo, InfoLinesNumber) == ByArch(36, 64));
static_assert(offsetof(OpenPanelInfo, DescrFiles) == ByArch(40, 72));
static_assert(offsetof(OpenPanelInfo, DescrFilesNumber) == ByArch(44, 80));
static_assert(offsetof(OpenPanelInfo, PanelModesArray) == ByArch(48, 88));
static_assert(offsetof(OpenPanelInfo, PanelModesNumber) == ByArch(52, 96));
static_assert(offsetof(OpenPanelInfo, StartPanelMode) == ByArch(56, 104));
static_assert(offsetof(OpenPanelInfo, StartSortMode) == ByArch(60, 112));
static_assert(offsetof(OpenPanelInfo, StartSortOrder) == ByArch(64, 120));
static_assert(offsetof(OpenPanelInfo, KeyBar) == ByArch(68, 128));
static_assert(offsetof(OpenPanelInfo, ShortcutData) == ByArch(72, 136));
// ShortcutData ends at 76 on x86, so 4 bytes of padding bring the 8-byte FreeSize to 80. On x64 it
// follows at once, at 144.
static_assert(offsetof(OpenPanelInfo, FreeSize) == ByArch(80, 144));
static_assert(offsetof(OpenPanelInfo, UserData) == ByArch(88, 152));
static_assert(offsetof(OpenPanelInfo, Instance) == ByArch(96, 168));

static_assert(sizeof(UserDataItem) == ByArch(8, 16));
static_assert(offsetof(UserDataItem, FreeData) == ByArch(4, 8));

static_assert(sizeof(FarPanelItemFreeInfo) == ByArch(8, 16));
static_assert(offsetof(FarPanelItemFreeInfo, hPlugin) == ByArch(4, 8));

// The four times and the two sizes take 48 bytes on both machines, so the offsets are the same up
// to FileName and part only after it.
static_assert(sizeof(PluginPanelItem) == ByArch(112, 160) && alignof(PluginPanelItem) == 8);
static_assert(offsetof(PluginPanelItem, LastAccessTime) == 8);
static_assert(offsetof(PluginPanelItem, LastWriteTime) == 16);
static_assert(offsetof(PluginPanelItem, ChangeTime) == 24);
static_assert(offsetof(PluginPanelItem, FileSize) == 32);
static_assert(offsetof(PluginPanelItem, AllocationSize) == 40);
static_assert(offsetof(PluginPanelItem, FileName) == 48);
static_assert(offsetof(PluginPanelItem, AlternateFileName) == ByArch(52, 56));
static_assert(offsetof(PluginPanelItem, Description) == ByArch(56, 64));
static_assert(offsetof(PluginPanelItem, Owner) == ByArch(60, 72));
static_assert(offsetof(PluginPanelItem, CustomColumnData) == ByArch(64, 80));
static_assert(offsetof(PluginPanelItem, CustomColumnNumber) == ByArch(68, 88));
static_assert(offsetof(PluginPanelItem, Flags) == ByArch(72, 96));
static_assert(offsetof(PluginPanelItem, UserData) == ByArch(80, 104));
static_assert(offsetof(PluginPanelItem, FileAttributes) == ByArch(88, 120));
static_assert(offsetof(PluginPanelItem, NumberOfLinks) == ByArch(92, 128));
static_assert(offsetof(PluginPanelItem, CRC32) == ByArch(96, 136));
static_assert(offsetof(PluginPanelItem, Reserved) == ByArch(100, 144));

static_assert(sizeof(GetFindDataInfo) == ByArch(32, 48));
static_assert(offsetof(GetFindDataInfo, hPanel) == ByArch(4, 8));
static_assert(offsetof(GetFindDataInfo, PanelItem) == ByArch(8, 16));
static_assert(offsetof(GetFindDataInfo, ItemsNumber) == ByArch(12, 24));
static_assert(offsetof(GetFindDataInfo, OpMode) == ByArch(16, 32));
static_assert(offsetof(GetFindDataInfo, Instance) == ByArch(24, 40));

static_assert(sizeof(FreeFindDataInfo) == ByArch(20, 40));
static_assert(offsetof(FreeFindDataInfo, hPanel) == ByArch(4, 8));
static_assert(offsetof(FreeFindDataInfo, PanelItem) == ByArch(8, 16));
static_assert(offsetof(FreeFindDataInfo, ItemsNumber) == ByArch(12, 24));
// There is no OpMode here, so Instance lies where GetFindDataInfo has its OpMode. The two records
// begin alike but cannot stand in for each other.
static_assert(offsetof(FreeFindDataInfo, Instance) == ByArch(16, 32));

static_assert(sizeof(GetFilesInfo) == ByArch(40, 64));
static_assert(offsetof(GetFilesInfo, hPanel) == ByArch(4, 8));
static_assert(offsetof(GetFilesInfo, PanelItem) == ByArch(8, 16));
static_assert(offsetof(GetFilesInfo, ItemsNumber) == ByArch(12, 24));
static_assert(offsetof(GetFilesInfo, Move) == ByArch(16, 32));
// Move ends at 36 on x64 and the pointer after it starts at 40; on x86 it follows directly, at 20.
static_assert(offsetof(GetFilesInfo, DestPath) == ByArch(20, 40));
static_assert(offsetof(GetFilesInfo, OpMode) == ByArch(24, 48));
static_assert(offsetof(GetFilesInfo, Instance) == ByArch(32, 56));

static_assert(sizeof(PutFilesInfo) == ByArch(40, 64));
static_assert(offsetof(PutFilesInfo, hPanel) == ByArch(4, 8));
static_assert(offsetof(PutFilesInfo, PanelItem) == ByArch(8, 16));
static_assert(offsetof(PutFilesInfo, ItemsNumber) == ByArch(12, 24));
static_assert(offsetof(PutFilesInfo, Move) == ByArch(16, 32));
static_assert(offsetof(PutFilesInfo, SrcPath) == ByArch(20, 40));
static_assert(offsetof(PutFilesInfo, OpMode) == ByArch(24, 48));
static_assert(offsetof(PutFilesInfo, Instance) == ByArch(32, 56));

static_assert(sizeof(DeleteFilesInfo) == ByArch(32, 48));
static_assert(offsetof(DeleteFilesInfo, hPanel) == ByArch(4, 8));
static_assert(offsetof(DeleteFilesInfo, PanelItem) == ByArch(8, 16));
static_assert(offsetof(DeleteFilesInfo, ItemsNumber) == ByArch(12, 24));
static_assert(offsetof(DeleteFilesInfo, OpMode) == ByArch(16, 32));
static_assert(offsetof(DeleteFilesInfo, Instance) == ByArch(24, 40));

static_assert(sizeof(ClosePanelInfo) == ByArch(12, 24));
static_assert(offsetof(ClosePanelInfo, hPanel) == ByArch(4, 8));
static_assert(offsetof(ClosePanelInfo, Instance) == ByArch(8, 16));

static_assert(sizeof(SetDirectoryInfo) == ByArch(40, 64));
static_assert(offsetof(SetDirectoryInfo, hPanel) == ByArch(4, 8));
static_assert(offsetof(SetDirectoryInfo, Dir) == ByArch(8, 16));
static_assert(offsetof(SetDirectoryInfo, Reserved) == ByArch(12, 24));
static_assert(offsetof(SetDirectoryInfo, OpMode) == ByArch(16, 32));
static_assert(offsetof(SetDirectoryInfo, UserData) == ByArch(24, 40));
static_assert(offsetof(SetDirectoryInfo, Instance) == ByArch(32, 56));

static_assert(sizeof(PanelMode) == ByArch(32, 48) && alignof(PanelMode) == 8);
static_assert(offsetof(PanelMode, ColumnWidths) == ByArch(4, 8));
static_assert(offsetof(PanelMode, ColumnTitles) == ByArch(8, 16));
static_assert(offsetof(PanelMode, StatusColumnTypes) == ByArch(12, 24));
static_assert(offsetof(PanelMode, StatusColumnWidths) == ByArch(16, 32));
// Five pointers end at 20 on x86, and the flags go to 24 to be aligned; on x64 they end at 40 and
// no gap is needed.
static_assert(offsetof(PanelMode, Flags) == ByArch(24, 40));

static_assert(sizeof(InfoPanelLine) == ByArch(16, 24) && alignof(InfoPanelLine) == 8);
static_assert(offsetof(InfoPanelLine, Data) == ByArch(4, 8));
static_assert(offsetof(InfoPanelLine, Flags) == ByArch(8, 16));

static_assert(sizeof(KeyBarTitles) == ByArch(8, 16));
static_assert(offsetof(KeyBarTitles, Labels) == ByArch(4, 8));
static_assert(sizeof(KeyBarLabel) == ByArch(16, 24));
static_assert(offsetof(KeyBarLabel, Text) == 8);
static_assert(offsetof(KeyBarLabel, LongText) == ByArch(12, 16));
static_assert(sizeof(FarKey) == 8 && alignof(FarKey) == 4);

// The record is 35 slots of one pointer each: 35 * 4 = 140 and 35 * 8 = 280. An offset divided by
// the pointer's size gives the slot's number, as 96 / 8 = 12 for Viewer.
static_assert(sizeof(PluginStartupInfo) == ByArch(140, 280));
static_assert(offsetof(PluginStartupInfo, ModuleName) == ByArch(4, 8));
static_assert(offsetof(PluginStartupInfo, Menu) == ByArch(8, 16));
static_assert(offsetof(PluginStartupInfo, Message) == ByArch(12, 24));
static_assert(offsetof(PluginStartupInfo, GetMsg) == ByArch(16, 32));
static_assert(offsetof(PluginStartupInfo, PanelControl) == ByArch(20, 40));
static_assert(sizeof(FarPanelDirectory) == ByArch(32, 48));
static_assert(offsetof(FarPanelDirectory, PluginId) == ByArch(12, 24));
static_assert(offsetof(FarPanelDirectory, File) == ByArch(28, 40));
static_assert(offsetof(PluginStartupInfo, SaveScreen) == ByArch(24, 48));
static_assert(offsetof(PluginStartupInfo, RestoreScreen) == ByArch(28, 56));
static_assert(offsetof(PluginStartupInfo, Viewer) == ByArch(48, 96));
static_assert(offsetof(PluginStartupInfo, FSF) == ByArch(64, 128));
static_assert(offsetof(PluginStartupInfo, AdvControl) == ByArch(72, 144));
static_assert(offsetof(PluginStartupInfo, InputBox) == ByArch(76, 152));
static_assert(offsetof(PluginStartupInfo, ShowHelp) == ByArch(68, 136));
static_assert(offsetof(PluginStartupInfo, DialogInit) == ByArch(84, 168));
static_assert(offsetof(PluginStartupInfo, DialogRun) == ByArch(88, 176));
static_assert(offsetof(PluginStartupInfo, DialogFree) == ByArch(92, 184));
static_assert(offsetof(PluginStartupInfo, SendDlgMessage) == ByArch(96, 192));
static_assert(offsetof(PluginStartupInfo, SettingsControl) == ByArch(124, 248));
static_assert(offsetof(PluginStartupInfo, Private) == ByArch(128, 256));

static_assert(sizeof(FarSettingsCreate) == ByArch(24, 32));
static_assert(offsetof(FarSettingsCreate, Guid) == ByArch(4, 8));
static_assert(offsetof(FarSettingsCreate, Handle) == ByArch(20, 24));
// The 64-bit number in the union aligns it to 8. On x86 it takes 8 bytes from 16 on; on x64 its
// pair of size and pointer takes 16 from 32 on, which gives 48.
static_assert(sizeof(FarSettingsItem) == ByArch(24, 48) && alignof(FarSettingsItem) == 8);
static_assert(offsetof(FarSettingsItem, Root) == ByArch(4, 8));
static_assert(offsetof(FarSettingsItem, Name) == ByArch(8, 16));
static_assert(offsetof(FarSettingsItem, Type) == ByArch(12, 24));
static_assert(offsetof(FarSettingsItem, Value) == ByArch(16, 32));
static_assert(sizeof(ConfigureInfo) == ByArch(12, 24));
static_assert(offsetof(ConfigureInfo, Guid) == ByArch(4, 8));
static_assert(offsetof(ConfigureInfo, Instance) == ByArch(8, 16));
// On x86 Reserved runs from 52 to 60, and the 8-byte flags round the size up to 64. This size is
// also the step from one item to the next, so an error here would spoil each item after the first.
static_assert(sizeof(FarDialogItem) == ByArch(64, 112) && alignof(FarDialogItem) == 8);
static_assert(offsetof(FarDialogItem, X1) == ByArch(4, 8));
static_assert(offsetof(FarDialogItem, Selected) == ByArch(20, 40));
static_assert(offsetof(FarDialogItem, Flags) == ByArch(32, 64));
static_assert(offsetof(FarDialogItem, Data) == ByArch(40, 72));
static_assert(offsetof(FarDialogItem, MaxLength) == ByArch(44, 80));
static_assert(offsetof(FarDialogItem, UserData) == ByArch(48, 88));
static_assert(offsetof(PluginStartupInfo, Instance) == ByArch(132, 264));
static_assert(offsetof(PluginStartupInfo, FreeScreen) == ByArch(136, 272));

static_assert(offsetof(PluginStartupInfo, Viewer) == ByArch(48, 96));

// There is no pointer in this record, so one number holds for both machines.
static_assert(sizeof(KeyEventRecord) == 20);
static_assert(offsetof(KeyEventRecord, KeyDown) == 4 &&
              offsetof(KeyEventRecord, RepeatCount) == 8 &&
              offsetof(KeyEventRecord, VirtualKeyCode) == 10 &&
              offsetof(KeyEventRecord, VirtualScanCode) == 12 &&
              offsetof(KeyEventRecord, Char) == 14 &&
              offsetof(KeyEventRecord, ControlKeyState) == 16);
static_assert(sizeof(ProcessPanelInputInfo) == ByArch(32, 48));
static_assert(offsetof(ProcessPanelInputInfo, hPanel) == ByArch(4, 8));
static_assert(offsetof(ProcessPanelInputInfo, Rec) == ByArch(8, 16));
// The key record starts at 16 on x64 and ends at 36, so Instance moves to 40; on x86 8 + 20 = 28
// is already aligned.
static_assert(offsetof(ProcessPanelInputInfo, Instance) == ByArch(28, 40));
static_assert(sizeof(MakeDirectoryInfo) == ByArch(32, 40));
static_assert(offsetof(MakeDirectoryInfo, Name) == ByArch(8, 16));
static_assert(offsetof(MakeDirectoryInfo, OpMode) == ByArch(16, 24));
static_assert(offsetof(MakeDirectoryInfo, Instance) == ByArch(24, 32));
static_assert(sizeof(FarGetPluginPanelItem) == ByArch(12, 24));

// One size field and 26 + 1 + 22 functions make 50 slots, 200 bytes on x86 and 400 on x64.
static_assert(sizeof(FarStandardFunctions) == ByArch(200, 400));
static_assert(offsetof(FarStandardFunctions, TruncPathStr) == ByArch(108, 216));

// On x86 SortMode ends at 76 and the size is rounded up to 80; on x64 it ends at 104 exactly, the
// size that the host was seen to write.
static_assert(sizeof(PanelInfo) == ByArch(80, 104) && alignof(PanelInfo) == 8);
static_assert(offsetof(PanelInfo, PluginHandle) == ByArch(4, 8));
static_assert(offsetof(PanelInfo, OwnerGuid) == ByArch(8, 16));
static_assert(offsetof(PanelInfo, Flags) == ByArch(24, 32));
static_assert(offsetof(PanelInfo, ItemsNumber) == ByArch(32, 40));
static_assert(offsetof(PanelInfo, PanelRect) == ByArch(40, 56));
static_assert(offsetof(PanelInfo, CurrentItem) == ByArch(56, 72));
static_assert(offsetof(PanelInfo, ViewMode) == ByArch(64, 88));
static_assert(offsetof(PanelInfo, SortMode) == ByArch(72, 100));

static_assert(sizeof(FarGetPluginPanelItem) == ByArch(12, 24));
static_assert(offsetof(FarGetPluginPanelItem, Size) == ByArch(4, 8));
static_assert(offsetof(FarGetPluginPanelItem, Item) == ByArch(8, 16));

static_assert(sizeof(ProgressValue) == 24 && alignof(ProgressValue) == 8);
static_assert(offsetof(ProgressValue, Completed) == 8 && offsetof(ProgressValue, Total) == 16);

}  // namespace tolvan::far3
