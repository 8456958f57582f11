// far3_text: a plugin's strings unit by unit, then through wide_text.
#include "far3_text.h"

#include "wide_text.h"

namespace tolvan::host {

std::u16string Units(const far3::TChar* text) {
  std::u16string units;
  for (const far3::TChar* p = text; p != nullptr && *p != 0; ++p) {
    units.push_back(static_cast<char16_t>(*p));
  }
  return units;
}

std::string HostText(const far3::TChar* text) { return TextFromWide(Units(text)); }

}  // namespace tolvan::host
