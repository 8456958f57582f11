// os_text on Win32: the console's own characters, and the ANSI code page.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <algorithm>

#include "host_error.h"
#include "os_text.h"
#include "wide_text.h"

namespace tolvan::host {

// Takes UTF-8 text to UTF-16 and from there to what the receiver on Windows needs, console
// characters or ANSI bytes. Text that does not convert is treated differently by the two
// functions: Print falls back to the raw bytes, while Far1Path throws, since an altered path could
// name another file.
void Print(std::FILE* to, const std::string& text) {
  // A pipe or a file gets the UTF-8 bytes; a console shows characters, not bytes.
  const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(to)));
  DWORD mode = 0;
  const std::optional<std::u16string> wide = WideFromText(text);
  if (handle == INVALID_HANDLE_VALUE || !GetConsoleMode(handle, &mode) || !wide) {
    std::fwrite(text.data(), 1, text.size(), to);
    return;
  }
  // WriteConsoleW goes round the stream's buffer, so text still waiting there would come out after
  // this one.
  std::fflush(to);
  std::u16string lines;  // the console wants its own line ends
  for (char16_t c : *wide) {
    if (c == u'\n') lines.push_back(u'\r');
    lines.push_back(c);
  }
  const auto* units = reinterpret_cast<const wchar_t*>(lines.data());
  std::size_t done = 0;
  while (done < lines.size()) {
    DWORD written = 0;
    // A long text goes in pieces: 20000 units as 16384 and 3616. The call may take fewer than
    // offered, so done moves on by what was written.
    const DWORD count = static_cast<DWORD>(std::min<std::size_t>(lines.size() - done, 16384));
    if (!WriteConsoleW(handle, units + done, count, &written, nullptr) || written == 0) break;
    done += written;
  }
}

std::string Far1Path(const std::string& path) {
  const std::optional<std::u16string> wide = WideFromText(path);
  if (!wide) throw THostError("the path " + path + " is no text a FAR 1.x plugin can be given");
  // WideCharToMultiByte fails on a length of 0, which would end in the throw below.
  if (wide->empty()) return std::string();
  const auto* units = reinterpret_cast<const wchar_t*>(wide->data());
  const int length = static_cast<int>(wide->size());
  BOOL lossy = FALSE;
  // The first call measures, the second fills. Without WC_NO_BEST_FIT_CHARS a lookalike could
  // replace a character and lossy would stay unset.
  const int n =
      WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, units, length, nullptr, 0, nullptr, &lossy);
  std::string narrow(static_cast<std::size_t>(n > 0 ? n : 0), '\0');
  if (n > 0) {
    WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, units, length, narrow.data(), n, nullptr,
                        &lossy);
  }
  if (n <= 0 || lossy) {
    throw THostError("the path " + path +
                     " holds characters outside the ANSI code page, which a FAR 1.x plugin "
                     "cannot be given");
  }
  return narrow;
}

}  // namespace tolvan::host
