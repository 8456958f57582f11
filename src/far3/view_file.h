// view_file: a text the plugin made, shown in the host's viewer from a temporary file that
// goes when the viewer closes.
#pragma once

#include <string>

#include "host_text.h"

namespace tolvan::far3 {

// Writes text (UTF-8) as file_name into a new folder of its own among the system's
// temporary files, and opens the host's viewer on it, titled title, as a window of its own
// (the call returns at once), as UTF-8, kept out of the view history; the host deletes the
// file and the folder when the viewer closes. Gives false, leaving nothing behind, when the
// host gives no viewer or the viewer does not open; throws TFileError when the file cannot
// be written (nothing left behind either).
bool ShowInViewer(const std::string& text, const std::string& file_name, TStringView title);

}  // namespace tolvan::far3
