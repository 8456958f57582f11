// console_posix: natively there is no host's console: no key is ever pressed, and the
// screen is the default 80 columns.
#include <chrono>

#include "console.h"

namespace tolvan::far3 {
namespace {

constexpr std::size_t kDefaultColumns = 80;

class TNoConsole final : public TConsole {
 public:
  bool TakeEsc() override { return false; }
  std::size_t Columns() override { return kDefaultColumns; }
};

class TSteadyClock final : public TProgressClock {
 public:
  std::uint64_t Milliseconds() override {
    const auto since = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
  }
};

}  // namespace

TConsole& SystemConsole() {
  static TNoConsole console;
  return console;
}

TProgressClock& SystemClock() {
  static TSteadyClock clock;
  return clock;
}

}  // namespace tolvan::far3
