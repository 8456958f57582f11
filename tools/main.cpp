// tolvan-host: a command-line host of the tolvan plugin.
#include <iostream>
#include <string>
#include <vector>

#include "commands.h"
#include "options.h"

int main(int argc, char** argv) {
  using namespace tolvan::host;
  const std::vector<std::string> args(argv + 1, argv + argc);
  std::string error;
  const std::optional<TOptions> options = ParseOptions(args, error);
  if (!options) {
    std::cerr << "tolvan-host: " << error << "\nTry tolvan-host --help.\n";
    return kExitUsage;
  }
  if (options->help) {
    std::cout << UsageText();
    return kExitOk;
  }
  if (options->command == "list") return RunList(*options, std::cout, std::cerr);
  return RunCopy(*options, std::cout, std::cerr);
}
