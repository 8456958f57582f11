// far3_text: the strings a FAR 3 plugin hands its host (UTF-16, zero-ended, wchar_t on
// Windows), as the host's own text.
#pragma once

#include <string>

#include "far3_plugin.h"

namespace tolvan::host {

// The units up to the terminating zero; nothing for a null pointer.
std::u16string Units(const far3::TChar* text);

// The same as UTF-8 (TextFromWide).
std::string HostText(const far3::TChar* text);

}  // namespace tolvan::host
