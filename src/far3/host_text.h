// host_text: the host's UTF-16 text, held as TChar strings, to and from the UTF-8 that
// the reader and the file layer take.
#pragma once

#include <string>
#include <string_view>

#include "far3_plugin.h"

// A string literal as host text.
#if defined(_WIN32)
#define TOLVAN_TEXT(literal) L##literal
#else
#define TOLVAN_TEXT(literal) u##literal
#endif

namespace tolvan::far3 {

using TString = std::basic_string<TChar>;
using TStringView = std::basic_string_view<TChar>;

// The text up to its terminator; empty for null.
TStringView ViewOf(const TChar* text);

// A path or name from the host, for the file layer: lone surrogates survive (path_text).
std::string Utf8FromHost(TStringView text);
TString HostFromUtf8(std::string_view text);
// ASCII text as host text.
TString HostFromAscii(std::string_view text);

}  // namespace tolvan::far3
