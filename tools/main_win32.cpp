// tolvan-host: a command-line host of the tolvan plugins. Windows gives the arguments as
// UTF-16 (built with -municode): the ANSI ones would hold only what the ANSI code page
// can spell, and names of FAR 3 plugins are Unicode.
#include <cwchar>
#include <string>
#include <vector>

#include "program.h"
#include "wide_text.h"

int wmain(int argc, wchar_t** argv) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) {
    std::u16string units;
    for (const wchar_t* p = argv[i]; *p != 0; ++p) units.push_back(static_cast<char16_t>(*p));
    args.push_back(tolvan::host::TextFromWide(units));
  }
  return tolvan::host::RunProgram(args);
}
