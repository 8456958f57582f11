// tolvan-host: a command-line host of the tolvan plugin.
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "commands.h"
#include "options.h"

namespace {

int Run(int argc, char** argv) {
  using namespace tolvan::host;
  const std::vector<std::string> args(argv + 1, argv + argc);
  std::string error;
  const std::optional<TOptions> options = ParseOptions(args, error);
  if (!options) {
    Print(stderr, "tolvan-host: " + error + "\nTry tolvan-host --help.\n");
    return kExitUsage;
  }
  if (options->help) {
    Print(stdout, UsageText());
    return kExitOk;
  }
  try {
    if (options->command == "list") return RunList(*options, stdout, stderr);
    return RunCopy(*options, stdout, stderr);
  } catch (const std::exception& e) {
    Print(stderr, std::string("tolvan-host: ") + e.what() + "\n");
    return kExitFailure;
  }
}

}  // namespace

int main(int argc, char** argv) {
  const int status = Run(argc, argv);
  // Output that never arrived (a full disk, a closed pipe) is a failure of its own.
  if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
    std::fputs("tolvan-host: cannot write the output\n", stderr);
    return status == tolvan::host::kExitOk ? tolvan::host::kExitFailure : status;
  }
  return status;
}
