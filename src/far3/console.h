// console: what the plugin reads of the console the host draws in, and of the clock, while
// it works: the Esc keys pressed, the screen's width, the time. Each is the system's, or a
// stand-in that a test puts in its place.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tolvan::far3 {

class TConsole {
 public:
  virtual ~TConsole() = default;
  // Takes the input waiting in the console, if any; whether Esc was pressed in it. Never
  // waits for input.
  virtual bool TakeEsc() = 0;
  // The width of the host's screen, in characters.
  virtual std::size_t Columns() = 0;
};

class TProgressClock {
 public:
  virtual ~TProgressClock() = default;
  // Milliseconds from a fixed point in the past; never goes back.
  virtual std::uint64_t Milliseconds() = 0;
};

// The system's: on Windows the standard input and output's console (where there is
// none, no Esc and 80 columns); elsewhere there is no console: no Esc, 80 columns.
TConsole& SystemConsole();
TProgressClock& SystemClock();

// The ones the plugin uses: the system's unless others were put in their place.
TConsole& Console();
TProgressClock& Clock();

// For tests: the plugin uses these from now on, or the system's again for null. Each
// must live until it is replaced.
void UseConsole(TConsole* console);
void UseClock(TProgressClock* clock);

}  // namespace tolvan::far3
