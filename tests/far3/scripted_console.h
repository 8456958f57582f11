// The console and the clock of the linked plugin in a test: a screen of the width given,
// and time that stands still but for step_ms at each look for Esc, which a copy with a
// user takes once before each item; so time goes on item by item. Esc is pressed at the
// looks the script names (0: before the first item).
#pragma once

#include <cstddef>
#include <cstdint>
#include <set>

#include "console.h"

namespace tolvan::far3::testing {

// Wide enough that no path of a test is shortened.
inline constexpr std::size_t kWideScreen = 1000;

// While one lives, the plugin uses it; at its end, the system's again. One at a time.
class TScriptedConsole final : public TConsole, public TProgressClock {
 public:
  explicit TScriptedConsole(std::size_t columns = kWideScreen, std::uint64_t step_ms = 0);
  ~TScriptedConsole() override;
  TScriptedConsole(const TScriptedConsole&) = delete;
  TScriptedConsole& operator=(const TScriptedConsole&) = delete;

  // From now on each look takes step_ms, counted from 0 again, with no Esc.
  void Restart(std::uint64_t step_ms) {
    step_ms_ = step_ms;
    looks_ = 0;
    esc_at_.clear();
  }
  void EscAt(std::set<std::size_t> looks) { esc_at_ = std::move(looks); }
  void set_columns(std::size_t columns) { columns_ = columns; }
  // The looks for Esc so far.
  std::size_t looks() const { return looks_; }

  bool TakeEsc() override;
  std::size_t Columns() override { return columns_; }
  std::uint64_t Milliseconds() override { return now_; }

 private:
  std::size_t columns_;
  std::uint64_t step_ms_;
  std::uint64_t now_ = 1000000;  // anywhere: the plugin counts from where it starts
  std::size_t looks_ = 0;
  std::set<std::size_t> esc_at_;
};

}  // namespace tolvan::far3::testing
