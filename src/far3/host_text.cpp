// host_text: the host's text through path_text, unit by unit between TChar and char16_t.
#include "host_text.h"

#include "path_text.h"

namespace tolvan::far3 {

TStringView ViewOf(const TChar* text) {
  return text != nullptr ? TStringView(text) : TStringView();
}

std::string Utf8FromHost(TStringView text) {
  // wchar_t and char16_t are distinct types even where both are UTF-16 units: copied, not cast.
  std::u16string units(text.begin(), text.end());
  return Utf8FromUtf16(units);
}

TString HostFromUtf8(std::string_view text) {
  const std::u16string units = Utf16FromUtf8(text);
  return TString(units.begin(), units.end());
}

TString HostFromAscii(std::string_view text) {
  TString result;
  result.reserve(text.size());
  for (char c : text) result.push_back(static_cast<TChar>(static_cast<unsigned char>(c)));
  return result;
}

}  // namespace tolvan::far3
