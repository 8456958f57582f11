// console_win32: the console the host runs in, through the standard handles, and the
// system's tick count.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include "console.h"

namespace tolvan::far3 {
namespace {

constexpr std::size_t kDefaultColumns = 80;
// Records taken from the console per look, at most: a look stays short however much
// input waits.
constexpr DWORD kRecordsPerRead = 32;
constexpr int kReadsPerLook = 8;

bool IsEscDown(const INPUT_RECORD& record) {
  return record.EventType == KEY_EVENT && record.Event.KeyEvent.bKeyDown &&
         record.Event.KeyEvent.wVirtualKeyCode == VK_ESCAPE;
}

class TWindowsConsole final : public TConsole {
 public:
  // What waits is taken, so that what came before an Esc does not hide it; the host reads
  // its input again once the work is done.
  bool TakeEsc() override {
    const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    if (input == nullptr || input == INVALID_HANDLE_VALUE) return false;
    bool esc = false;
    INPUT_RECORD records[kRecordsPerRead];
    for (int look = 0; look < kReadsPerLook; ++look) {
      DWORD waiting = 0;
      // Fails where the input is no console (a pipe, a file): then no key is pressed.
      if (!PeekConsoleInputW(input, records, kRecordsPerRead, &waiting) || waiting == 0) break;
      DWORD taken = 0;
      // Only what is there already is read: this never waits.
      if (!ReadConsoleInputW(input, records, waiting, &taken)) break;
      for (DWORD i = 0; i < taken; ++i) esc = esc || IsEscDown(records[i]);
      if (taken < kRecordsPerRead) break;
    }
    return esc;
  }

  std::size_t Columns() override {
    CONSOLE_SCREEN_BUFFER_INFO info;
    const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    if (output == nullptr || output == INVALID_HANDLE_VALUE ||
        !GetConsoleScreenBufferInfo(output, &info) || info.srWindow.Right < info.srWindow.Left) {
      return kDefaultColumns;
    }
    return static_cast<std::size_t>(info.srWindow.Right - info.srWindow.Left) + 1;
  }
};

class TTickClock final : public TProgressClock {
 public:
  std::uint64_t Milliseconds() override { return GetTickCount64(); }
};

}  // namespace

TConsole& SystemConsole() {
  static TWindowsConsole console;
  return console;
}

TProgressClock& SystemClock() {
  static TTickClock clock;
  return clock;
}

}  // namespace tolvan::far3
