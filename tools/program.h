// program: tolvan-host from its arguments to its exit status; main_posix.cpp and
// main_win32.cpp hand it the arguments as the platform gives them.
#pragma once

#include <string>
#include <vector>

namespace tolvan::host {

// args: the arguments after the program's name, in the host's text (see os_text.h).
int RunProgram(const std::vector<std::string>& args);

}  // namespace tolvan::host
