// os_text: the program's text where it meets the operating system: its output, and the
// paths a FAR 1.x plugin takes. Inside, the host's text is UTF-8 (see wide_text.h) on every
// platform; on POSIX it is whatever bytes the arguments and the file system hold.
#pragma once

#include <cstdio>
#include <string>

namespace tolvan::host {

// Puts text on a stream: its bytes, or its characters on a Windows console.
void Print(std::FILE* to, const std::string& text);

// path as a FAR 1.x plugin takes it: in the ANSI code page on Windows, as it stands
// elsewhere. Throws THostError when the ANSI code page cannot spell it.
std::string Far1Path(const std::string& path);

}  // namespace tolvan::host
