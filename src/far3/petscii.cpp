// petscii: names through the views library's character sets.
#include "petscii.h"

#include "configuration.h"

namespace tolvan::far3 {

// Turns name bytes into host text, one table lookup and one character per byte. The names here are
// references to the views library's tables, not copies.
const std::array<char16_t, 256>& kPetsciiTable = views::kUpperGraphicsGlyphs;
const std::array<char16_t, 256>& kLowerUpperTable = views::kLowerUpperGlyphs;

const std::array<char16_t, 256>& PetsciiTable(TCharacterSet set) {
  return set == TCharacterSet::kLowerUpper ? kLowerUpperTable : kPetsciiTable;
}

TString DisplayText(std::string_view bytes, TCharacterSet set) {
  const std::array<char16_t, 256>& table = PetsciiTable(set);
  TString text;
  text.reserve(bytes.size());
  // Where char is signed, 0xC1 would index at -63 without the cast.
  for (char c : bytes) text.push_back(static_cast<TChar>(table[static_cast<unsigned char>(c)]));
  return text;
}

TString DisplayText(std::string_view bytes) {
  // The set is asked for at each call; nothing is cached here.
  return DisplayText(bytes, CurrentConfiguration().character_set);
}

}  // namespace tolvan::far3
