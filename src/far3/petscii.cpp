// petscii: names through the upper case and graphics character set.
#include "petscii.h"

namespace tolvan::far3 {

TString DisplayText(std::string_view bytes) {
  TString text;
  text.reserve(bytes.size());
  for (char c : bytes) {
    text.push_back(static_cast<TChar>(kPetsciiTable[static_cast<unsigned char>(c)]));
  }
  return text;
}

}  // namespace tolvan::far3
