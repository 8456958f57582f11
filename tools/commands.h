// commands: list and copy, each giving the program's exit status.
#pragma once

#include <ostream>

#include "options.h"

namespace tolvan::host {

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;

int RunList(const TOptions& options, std::ostream& out, std::ostream& err);
int RunCopy(const TOptions& options, std::ostream& out, std::ostream& err);

}  // namespace tolvan::host
