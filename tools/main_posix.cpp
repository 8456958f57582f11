// tolvan-host: a command-line host of the tolvan plugins. Its arguments are argv's bytes.
#include <string>
#include <vector>

#include "program.h"

int main(int argc, char** argv) {
  return tolvan::host::RunProgram(std::vector<std::string>(argv + 1, argv + argc));
}
