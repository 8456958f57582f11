// tolvan-host: a command-line host of the tolvan plugin.
#include <exception>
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
  try {
    if (options->command == "list") return RunList(*options, std::cout, std::cerr);
    return RunCopy(*options, std::cout, std::cerr);
  } catch (const std::exception& e) {
    std::cerr << "tolvan-host: " << e.what() << "\n";
    return kExitFailure;
  }
}
