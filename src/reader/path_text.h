// path_text: paths and names between UTF-16, as Windows and FAR 3 spell them, and the
// UTF-8 text that the file layer takes.
//
// A UTF-16 unit that pairs with no other (Windows allows them in names) keeps its own
// three-byte form (the generalised UTF-8 known as WTF-8), so every path survives the trip
// both ways.
#pragma once

#include <string>
#include <string_view>

namespace tolvan {

std::string Utf8FromUtf16(std::u16string_view text);
// Bytes that form no character each become U+FFFD.
std::u16string Utf16FromUtf8(std::string_view text);

}  // namespace tolvan
