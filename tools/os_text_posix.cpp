// os_text on POSIX: bytes in, bytes out.
#include "os_text.h"

namespace tolvan::host {

void Print(std::FILE* to, const std::string& text) { std::fwrite(text.data(), 1, text.size(), to); }

std::string Far1Path(const std::string& path) { return path; }

}  // namespace tolvan::host
