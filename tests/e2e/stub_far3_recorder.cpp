// A FAR 3 panel plugin that writes down how the host calls it, for the host's sequence
// checks. It takes any file, opens it unless TOLVAN_STUB_OPEN says otherwise, lists the
// fixed items and info lines below, copies nothing and gives
// GetFilesW's result from TOLVAN_STUB_GET_FILES (1 when unset); each call appends one line
// per fact to the file TOLVAN_STUB_LOG names. Facts that depend on the platform (sizes,
// addresses) are written as whether they hold.
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "far3_plugin.h"

#if defined(_WIN32)
#define STUB_EXPORT __declspec(dllexport)
#else
// Makes the exports visible to a lookup by name even where the build hides symbols by default; the
// extern "C" block below keeps their names unmangled.
#define STUB_EXPORT __attribute__((visibility("default")))
#endif

using namespace tolvan::far3;

namespace {

// These texts are spelled unit by unit, so each needs its own closing 0: readers such as Shown
// stop only there.
const TChar kText[] = {'s', 't', 'u', 'b', 0};
const TChar kTitle[] = {'R', 'E', 'C', 'O', 'R', 'D', 'E', 'R', 0};
// Made-up handles that point at nothing: they are only compared, never followed. They differ, so
// the log shows whether the host passes the panel's handle or AnalyseW's where each belongs.
const HANDLE kPanel = reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(0x7777));
const HANDLE kAnalysed = reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(0x5555));

// ONE twice, to tell the two apart by UserData; a name that needs escapes (a backslash,
// a control code, a line separator, a lone surrogate) and one outside the 16-bit range.
const TChar kOne[] = {'O', 'N', 'E', 0};
const TChar kOdd[] = {'A', '\\', 'B', 0x01, 0x2028, 0xD800, 0};
// One character above 0xFFFF as a surrogate pair; Shown writes the text as F<D83D><DE00>, so a
// lost or changed half is visible.
const TChar kFace[] = {'F', 0xD83D, 0xDE00, 0};
const TChar kDots[] = {'.', '.', 0};
const TChar kDescription[] = {'P', 'R', 'G', 0};
// The second column is null on purpose: the log must show "(null)" for it, not an empty text.
const TChar* const kColumns[] = {kDescription, nullptr};

// The info panel: a separator, a fact that needs escapes, one without data, the blocks
// free without a figure, which the host leaves out, and with one, which it prints as a
// C64 ends a directory.
const TChar kDisk[] = {'D', 'i', 's', 'k', 0};
const TChar kName[] = {'N', 'a', 'm', 'e', 0};
const TChar kBlocksFree[] = {'B', 'l', 'o', 'c', 'k', 's', ' ', 'f', 'r', 'e', 'e', 0};
const TChar kTwelve[] = {'1', '2', 0};
const TChar kNoText[] = {0};
const InfoPanelLine kInfoLines[] = {
    {kDisk, kNoText, IPLFLAGS_SEPARATOR},
    {kName, kOdd, 0},
    {kOne, nullptr, 0},
    {kBlocksFree, kNoText, 0},
    {kBlocksFree, kTwelve, 0},
};

// AnalyseW's record, kept for its address alone; OpenW compares it and does not read through it.
const AnalyseInfo* g_analyse = nullptr;
// The latest listing from GetFindDataW, used by FreeFindDataW to tell whether the host returns the
// same array; null when none is out.
PluginPanelItem* g_items = nullptr;
// Null until SetStartupInfoW runs, and after it if the host offers no such function, so users
// check before calling.
MessageFn g_message = nullptr;
InputBoxFn g_input_box = nullptr;
PluginStartupInfo g_startup{};  // the screen and taskbar functions
TruncPathStrFn g_truncate_path = nullptr;
// GetGlobalInfoW spells out the same value for the plugin's own id; change the two together.
const TGuid kStubGuid = {0x0badf00d, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}};

// Opens, appends and closes on each call, so a line is out of this process's buffers before the
// host goes on, and calls stay in order. Without the variable, or if the file can't be opened, the
// call does nothing. The line end is added here, so formats carry none.
void Log(const char* format, ...) {
  const char* path = std::getenv("TOLVAN_STUB_LOG");
  if (path == nullptr) return;
  std::FILE* log = std::fopen(path, "a");
  if (log == nullptr) return;
  std::va_list args;
  va_start(args, format);
  std::vfprintf(log, format, args);
  va_end(args);
  std::fputc('\n', log);
  std::fclose(log);
}

// UTF-16 as the log shows it: ASCII as itself, anything else as <HHHH>.
std::string Shown(const TChar* text) {
  // Keeps a null pointer apart from an empty text, which gives an empty string.
  if (text == nullptr) return "(null)";
  std::string shown;
  for (const TChar* p = text; *p != 0; ++p) {
    const auto unit = static_cast<unsigned>(*p);
    // Only 0x20 to 0x7E pass as they are. The backslash is among them and isn't doubled, so kOdd
    // comes out as A\B<0001><2028><D800>.
    if (unit >= 0x20 && unit < 0x7F) {
      shown.push_back(static_cast<char>(unit));
    } else {
      // A 16-bit unit takes six characters, such as <D800>, and the closing zero makes seven.
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "<%04X>", unit);
      shown += escaped;
    }
  }
  return shown;
}

// Turns an item's UserData back into the number Item put there. The result is only as wide as
// unsigned long, which is ample for 0x64 to 0x68.
unsigned long Value(const void* p) {
  return static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(p));
}

// The callback every listed item carries. The data is a plain number, so there is nothing to
// release; the log line tells which item was freed and which handle the host gave.
void TOLVAN_FAR3_WINAPI FreeUserData(void* data, const FarPanelItemFreeInfo* info) {
  Log("FreeData 0x%lx StructSize %s hPlugin %s", Value(data),
      info->StructSize == sizeof *info ? "right" : "wrong",
      info->hPlugin == kPanel    ? "is the panel"
      : info->hPlugin == nullptr ? "null"
                                 : "the host's own");
}

// Builds one item whose name, description and columns point to static arrays, so they outlive the
// listing. The data number is stored as a pointer and must never be followed.
PluginPanelItem Item(const TChar* name, std::uint64_t size, std::uintptr_t data,
                     std::uint64_t flags) {
  PluginPanelItem item{};
  item.FileName = name;
  item.FileSize = size;
  item.Description = kDescription;
  item.CustomColumnData = kColumns;
  // Must match the number of entries in kColumns, since GetFilesW reads the columns by this count.
  item.CustomColumnNumber = 2;
  item.Flags = flags;
  item.UserData.Data = reinterpret_cast<void*>(data);
  item.UserData.FreeData = FreeUserData;
  item.FileAttributes = kAttributeArchive;
  return item;
}

// Text as the host's records carry it.
std::basic_string<TChar> Units(const char* ascii) {
  // Widens char by char, so the input must be ASCII. The caller has to keep the returned string
  // alive for as long as the host may read its c_str().
  std::basic_string<TChar> units;
  for (const char* p = ascii; *p != 0; ++p) units.push_back(static_cast<TChar>(*p));
  return units;
}

// What a plugin asks and says during a copy, each form of Message once, and what the host
// answers.
void AskTheHost(const GetFilesInfo* info) {
  // Both functions are needed; leaving here also skips the progress and path steps below.
  if (g_message == nullptr || g_input_box == nullptr) {
    Log("no dialogs to ask with");
    return;
  }
  const auto title = Units("Copy"), sub_title = Units("Copy 3 files to:");
  // Zeroed, so the log shows an empty text if the host writes nothing.
  TChar typed[512] = {};
  std::intptr_t result =
      g_input_box(&kStubGuid, &kStubGuid, title.c_str(), sub_title.c_str(), title.c_str(),
                  info->DestPath, typed, 512, nullptr, FIB_BUTTONS | FIB_EDITPATH);
  Log("InputBox gives %ld: %s", static_cast<long>(result), Shown(typed).c_str());
  TChar cut[5] = {'x', 'x', 'x', 'x', 'x'};
  result = g_input_box(&kStubGuid, &kStubGuid, title.c_str(), sub_title.c_str(), nullptr,
                       info->DestPath, cut, 5, nullptr, 0);
  Log("InputBox with room for 5 gives %ld: %s", static_cast<long>(result), Shown(cut).c_str());

  // The strings own the text and the array below only points into them, so they stay in scope for
  // all the Message calls.
  const std::basic_string<TChar> texts[] = {Units("Warning"),      Units("The file is there:"),
                                            Units("OUT\\ONE.prg"), Units("Rock && &Roll"),
                                            Units("&Overwrite"),   Units("&Skip")};
  const TChar* items[] = {texts[0].c_str(), texts[1].c_str(), texts[2].c_str(),
                          texts[3].c_str(), texts[4].c_str(), texts[5].c_str()};
  // The first item is the title and the last three are buttons, which leaves items 1 and 2 as the
  // message. In a button, && is a literal ampersand and a single & marks the hot key.
  result = g_message(&kStubGuid, &kStubGuid, FMSG_WARNING, nullptr, items, 6, 3);
  Log("Message of three buttons gives %ld", static_cast<long>(result));
  const TChar* one_button[] = {items[0], items[1], items[4]};
  result = g_message(&kStubGuid, &kStubGuid, 0, nullptr, one_button, 3, 1);
  Log("Message of one button gives %ld", static_cast<long>(result));
  // The flag supplies the buttons, so the count is 0 and all three items are title and text.
  result = g_message(&kStubGuid, &kStubGuid, FMSG_MB_YESNO, nullptr, items, 3, 0);
  Log("Message with FMSG_MB_YESNO gives %ld", static_cast<long>(result));
  const auto all = Units("All\nin one\n&Yes\n&No");
  // With this flag the pointer leads to one text split at line feeds, not to an array, hence the
  // cast and the item count of 0. The last two lines, Yes and No, are the buttons.
  result = g_message(&kStubGuid, &kStubGuid, FMSG_ALLINONE, nullptr,
                     reinterpret_cast<const TChar* const*>(all.c_str()), 0, 2);
  Log("Message with FMSG_ALLINONE gives %ld", static_cast<long>(result));

  // A copy's progress: the screen kept, a message without buttons, the taskbar.
  if (g_startup.SaveScreen == nullptr || g_startup.RestoreScreen == nullptr ||
      g_startup.AdvControl == nullptr || g_truncate_path == nullptr) {
    // The path shortening further down is skipped too, which is why g_truncate_path needs no check
    // there.
    Log("no progress functions");
    return;
  }
  // From the top left corner, with -1 standing for the far edges, so the whole screen. The handle
  // goes back through RestoreScreen once the progress steps are over.
  const HANDLE screen = g_startup.SaveScreen(0, 0, -1, -1);
  Log("SaveScreen gives %s", screen != nullptr ? "a screen" : "null");
  const auto progress = Units("Copying file 1 of 3:");
  const TChar* progress_items[] = {title.c_str(), progress.c_str()};
  result = g_message(&kStubGuid, &kStubGuid, FMSG_LEFTALIGN, nullptr, progress_items, 2, 0);
  Log("Message without buttons gives %ld", static_cast<long>(result));
  result = g_startup.AdvControl(&kStubGuid, ACTL_SETPROGRESSSTATE, TBPS_NORMAL, nullptr);
  Log("AdvControl ACTL_SETPROGRESSSTATE gives %ld", static_cast<long>(result));
  // One of three done, in step with the message text above.
  ProgressValue value{sizeof value, 1, 3};
  result = g_startup.AdvControl(&kStubGuid, ACTL_SETPROGRESSVALUE, 0, &value);
  Log("AdvControl ACTL_SETPROGRESSVALUE gives %ld", static_cast<long>(result));
  g_startup.RestoreScreen(screen);
  Log("RestoreScreen done");
  // The path shortened: in the middle, at a separator, to the name alone, not at all.
  const char* const paths[] = {"C:\\Games\\Commodore\\Disks\\GAME.prg", "/home/c64/disks/GAME.prg",
                               "\\\\server\\share\\disks\\more\\GAME.prg",
                               "C:\\A-VERY-LONG-NAME.prg", "C:\\GAME.prg"};
  for (const char* path : paths) {
    // The host shortens the text in place, so each path gets a writable copy, and that copy must
    // live until the result is logged. At a limit of 20, C:\GAME.prg with its 11 characters fits
    // whole, while C:\A-VERY-LONG-NAME.prg has 23 and does not.
    auto text = Units(path);
    const TChar* shortened = g_truncate_path(text.data(), 20);
    Log("TruncPathStr to 20: %s", Shown(shortened).c_str());
  }
}

}  // namespace

extern "C" {
STUB_EXPORT void TOLVAN_FAR3_WINAPI GetGlobalInfoW(GlobalInfo* info) {
  // Logged before the next line overwrites the size the host filled in.
  Log("GetGlobalInfoW StructSize %s", info->StructSize == sizeof *info ? "right" : "wrong");
  info->StructSize = sizeof(GlobalInfo);
  info->MinFarVersion = {3, 0, 0, 6727, VS_RELEASE};
  info->Version = {1, 0, 0, 0, VS_RELEASE};
  info->Guid = TGuid{0x0badf00d, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}};
  info->Title = kText;
  info->Description = kText;
  info->Author = kText;
}

STUB_EXPORT void TOLVAN_FAR3_WINAPI SetStartupInfoW(const PluginStartupInfo* info) {
  const std::string module = Shown(info->ModuleName);
  // Only the file name is logged, because the folder differs between machines: /tmp/x/stub.so
  // gives stub.so, and a name without a separator is kept whole.
  const std::size_t slash = module.find_last_of("/\\");
  Log("SetStartupInfoW StructSize %s FSF %s, StructSize %s, ModuleName %s, Message %s, "
      "InputBox %s",
      info->StructSize == sizeof *info ? "right" : "wrong", info->FSF != nullptr ? "set" : "null",
      info->FSF != nullptr && info->FSF->StructSize == sizeof *info->FSF ? "right" : "wrong",
      module.substr(slash == std::string::npos ? 0 : slash + 1).c_str(),
      info->Message != nullptr ? "set" : "null", info->InputBox != nullptr ? "set" : "null");
  g_message = info->Message;
  g_input_box = info->InputBox;
  // Copied by value, so the function pointers remain after the host's record is gone. FSF is
  // itself a pointer, so the copy doesn't keep what it leads to; TruncPathStr is therefore taken
  // out separately below.
  g_startup = *info;
  g_truncate_path = info->FSF != nullptr ? info->FSF->TruncPathStr : nullptr;
}

STUB_EXPORT void TOLVAN_FAR3_WINAPI GetPluginInfoW(PluginInfo* info) {
  Log("GetPluginInfoW StructSize %s", info->StructSize == sizeof *info ? "right" : "wrong");
}

STUB_EXPORT HANDLE TOLVAN_FAR3_WINAPI AnalyseW(const AnalyseInfo* info) {
  // The two leading bytes are read only as far as BufferSize allows; a missing one is logged as
  // 00.
  const auto* bytes = static_cast<const unsigned char*>(info->Buffer);
  Log("AnalyseW StructSize %s FileName %s BufferSize %lu starts %02X %02X OpMode %lu",
      info->StructSize == sizeof *info ? "right" : "wrong", Shown(info->FileName).c_str(),
      static_cast<unsigned long>(info->BufferSize), info->BufferSize > 0 ? bytes[0] : 0,
      info->BufferSize > 1 ? bytes[1] : 0, static_cast<unsigned long>(info->OpMode));
  g_analyse = info;
  // Not null, so every file is claimed whatever its contents.
  return kAnalysed;
}

STUB_EXPORT void TOLVAN_FAR3_WINAPI CloseAnalyseW(const CloseAnalyseInfo*) { Log("CloseAnalyseW"); }

STUB_EXPORT HANDLE TOLVAN_FAR3_WINAPI OpenW(const OpenInfo* info) {
  // Data is read as an analysis record whatever OpenFrom says, so the host must open the panel by
  // way of AnalyseW.
  const auto* open = reinterpret_cast<const OpenAnalyseInfo*>(info->Data);
  const TGuid& g = *info->Guid;
  const bool zero = g.Data1 == 0 && g.Data2 == 0 && g.Data3 == 0 && g.Data4[0] == 0;
  Log("OpenW StructSize %s OpenFrom %d Guid %s; OpenAnalyseInfo StructSize %s, Info %s, "
      "Handle %s",
      info->StructSize == sizeof *info ? "right" : "wrong", info->OpenFrom, zero ? "zero" : "set",
      open->StructSize == sizeof *open ? "right" : "wrong",
      open->Info == g_analyse ? "AnalyseW's" : "another",
      open->Handle == kAnalysed ? "AnalyseW's" : "another");
  // TOLVAN_STUB_OPEN=stop: the plugin says why it declines the file and gives PANEL_STOP;
  // =null: it declines without a word.
  const char* open_result = std::getenv("TOLVAN_STUB_OPEN");
  // The null test comes first because std::string can't be built from a null pointer. Values other
  // than "null" and "stop" open the panel as if the variable were unset.
  if (open_result != nullptr && std::string(open_result) == "null") return nullptr;
  if (open_result != nullptr && std::string(open_result) == "stop") {
    const std::basic_string<TChar> texts[] = {Units("Error"), Units("Cannot open this"),
                                              Units("&OK")};
    const TChar* items[] = {texts[0].c_str(), texts[1].c_str(), texts[2].c_str()};
    // The -2 marks a host without Message, apart from a button's index, which counts from 0, and
    // from -1 for a dismissed dialog.
    const std::intptr_t result =
        g_message != nullptr ? g_message(&kStubGuid, &kStubGuid, FMSG_WARNING, nullptr, items, 3, 1)
                             : -2;
    Log("Message of one button gives %ld", static_cast<long>(result));
    return PANEL_STOP;
  }
  return kPanel;
}

STUB_EXPORT void TOLVAN_FAR3_WINAPI GetOpenPanelInfoW(OpenPanelInfo* info) {
  Log("GetOpenPanelInfoW StructSize %s hPanel %s",
      info->StructSize == sizeof *info ? "right" : "wrong",
      info->hPanel == kPanel ? "the panel" : "another");
  // Asks the host for a ".." entry, while GetFindDataW lists one of its own as well, so the host
  // has to cope with both.
  info->Flags = OPIF_ADDDOTS | OPIF_SHOWPRESERVECASE;
  info->PanelTitle = kTitle;
  info->InfoLines = kInfoLines;
  info->InfoLinesNumber = sizeof kInfoLines / sizeof kInfoLines[0];
}

STUB_EXPORT std::intptr_t TOLVAN_FAR3_WINAPI GetFindDataW(GetFindDataInfo* info) {
  Log("GetFindDataW StructSize %s hPanel %s OpMode %lu",
      info->StructSize == sizeof *info ? "right" : "wrong",
      info->hPanel == kPanel ? "the panel" : "another", static_cast<unsigned long>(info->OpMode));
  // Allocated here and released only in FreeFindDataW, so the host must pair the two calls. The
  // data numbers run from 0x64 to 0x68 in listing order, which makes the two items named ONE 0x64
  // and 0x67.
  g_items = new PluginPanelItem[5]{
      Item(kOne, 100, 0x64, 0x1), Item(kOdd, 200, 0x65, 0x2), Item(kDots, 0, 0x66, 0),
      Item(kOne, 300, 0x67, 0x3), Item(kFace, 400, 0x68, 0),
  };
  // Item marks everything as an ordinary archive file; ".." has to be a directory.
  g_items[2].FileAttributes = kAttributeDirectory;
  info->PanelItem = g_items;
  // Must equal the array's length above, as FreeFindDataW wipes this many items.
  info->ItemsNumber = 5;
  return 1;
}

STUB_EXPORT void TOLVAN_FAR3_WINAPI FreeFindDataW(const FreeFindDataInfo* info) {
  Log("FreeFindDataW StructSize %s hPanel %s PanelItem %s ItemsNumber %lu",
      info->StructSize == sizeof *info ? "right" : "wrong",
      info->hPanel == kPanel ? "the panel" : "another",
      info->PanelItem == g_items ? "GetFindDataW's" : "another",
      static_cast<unsigned long>(info->ItemsNumber));
  // The host keeps its own copies: the text it read must not be needed after this.
  for (std::size_t i = 0; i < info->ItemsNumber; ++i) info->PanelItem[i] = PluginPanelItem{};
  // Frees what the host passed, not g_items, so the pointer must be the very one GetFindDataW
  // gave.
  delete[] info->PanelItem;
  // Cleared so that a later call with the old address is logged as "another".
  g_items = nullptr;
}

STUB_EXPORT std::intptr_t TOLVAN_FAR3_WINAPI GetFilesW(GetFilesInfo* info) {
  Log("GetFilesW StructSize %s hPanel %s ItemsNumber %lu Move %d OpMode %lu DestPath %s",
      info->StructSize == sizeof *info ? "right" : "wrong",
      info->hPanel == kPanel ? "the panel" : "another",
      static_cast<unsigned long>(info->ItemsNumber), info->Move,
      static_cast<unsigned long>(info->OpMode), Shown(info->DestPath).c_str());
  for (std::size_t i = 0; i < info->ItemsNumber; ++i) {
    const PluginPanelItem& item = info->PanelItem[i];
    // If the host keeps everything, the second ONE reads: ONE size 300 Flags 0x3 UserData 0x67
    // FreeData kept Description PRG columns 2: PRG (null). The strings from Shown live until the
    // whole call ends, so their c_str() pointers hold.
    Log("  %s size %lu Flags 0x%lx UserData 0x%lx %s Description %s columns %lu: %s %s",
        Shown(item.FileName).c_str(), static_cast<unsigned long>(item.FileSize),
        static_cast<unsigned long>(item.Flags), Value(item.UserData.Data),
        item.UserData.FreeData == FreeUserData ? "FreeData kept" : "FreeData lost",
        Shown(item.Description).c_str(), static_cast<unsigned long>(item.CustomColumnNumber),
        item.CustomColumnNumber > 0 ? Shown(item.CustomColumnData[0]).c_str() : "-",
        item.CustomColumnNumber > 1 ? Shown(item.CustomColumnData[1]).c_str() : "-");
  }
  // Being set is enough; the value isn't read. The questions come after the item lines, so the log
  // keeps the request and the dialogs apart.
  if (std::getenv("TOLVAN_STUB_ASK") != nullptr) AskTheHost(info);
  const char* result = std::getenv("TOLVAN_STUB_GET_FILES");
  // Text that isn't a number counts as 0. The result is given without any file being written.
  return result != nullptr ? std::atoi(result) : 1;
}

STUB_EXPORT std::intptr_t TOLVAN_FAR3_WINAPI PutFilesW(const PutFilesInfo*) {
  // Logs the request and refuses it with 0, so the log shows if the host ever asks.
  Log("PutFilesW");
  return 0;
}

STUB_EXPORT std::intptr_t TOLVAN_FAR3_WINAPI DeleteFilesW(const DeleteFilesInfo*) {
  Log("DeleteFilesW");
  return 0;
}

STUB_EXPORT void TOLVAN_FAR3_WINAPI ClosePanelW(const ClosePanelInfo* info) {
  // The panel handle owns nothing, so closing only records that the host passed the right one.
  Log("ClosePanelW StructSize %s hPanel %s", info->StructSize == sizeof *info ? "right" : "wrong",
      info->hPanel == kPanel ? "the panel" : "another");
}
}
