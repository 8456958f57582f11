// The scripted console put in the system's place for as long as it lives.
#include "scripted_console.h"

#include <gtest/gtest.h>

namespace tolvan::far3::testing {

TScriptedConsole::TScriptedConsole(std::size_t columns, std::uint64_t step_ms)
    : columns_(columns), step_ms_(step_ms) {
  EXPECT_EQ(&Console(), &SystemConsole()) << "one scripted console at a time";
  UseConsole(this);
  UseClock(this);
}

TScriptedConsole::~TScriptedConsole() {
  UseConsole(nullptr);
  UseClock(nullptr);
}

bool TScriptedConsole::TakeEsc() {
  const bool esc = esc_at_.count(looks_) != 0;
  ++looks_;
  now_ += step_ms_;
  return esc;
}

}  // namespace tolvan::far3::testing
