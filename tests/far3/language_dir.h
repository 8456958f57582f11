// The language and help files as the build lays them out beside the plugin.
#pragma once

#include <string>

namespace tolvan::far3::testing {

// The file name of that folder, whole, its UTF-8 byte order mark taken off (a failure of the
// test when it cannot be read or starts with none).
std::string LanguageDirFile(const std::string& name);

}  // namespace tolvan::far3::testing
