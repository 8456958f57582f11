// console: the stand-ins, if any, behind one pointer each; the host may call in from two
// threads.
#include "console.h"

#include <atomic>

namespace tolvan::far3 {
namespace {

std::atomic<TConsole*> console_in_use{nullptr};
std::atomic<TProgressClock*> clock_in_use{nullptr};

}  // namespace

TConsole& Console() {
  TConsole* console = console_in_use.load();
  return console != nullptr ? *console : SystemConsole();
}

TProgressClock& Clock() {
  TProgressClock* clock = clock_in_use.load();
  return clock != nullptr ? *clock : SystemClock();
}

void UseConsole(TConsole* console) { console_in_use.store(console); }
void UseClock(TProgressClock* clock) { clock_in_use.store(clock); }

}  // namespace tolvan::far3
