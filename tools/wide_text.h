// wide_text: the host's text, UTF-8, and the UTF-16 that Windows and FAR 3 plugins take.
//
// A UTF-16 unit that pairs with no other keeps a three-byte form of its own (the
// generalised UTF-8 known as WTF-8), as the plugin's own conversion keeps it, so every
// name and path survives the trip both ways.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tolvan::host {

std::string TextFromWide(std::u16string_view wide);

// Nothing when text is not UTF-8 (lone surrogates allowed, each in its three-byte form):
// a byte that forms no character, an overlong form, a surrogate pair written as two halves.
std::optional<std::u16string> WideFromText(std::string_view text);

}  // namespace tolvan::host
