// lng_text: the lines of the file manager's language files (.lng) as it reads them; shared
// by tolvan-host's GetMsg and the tests that check the plugin's files.
#pragma once

#include <string>

namespace tolvan::host {

// line without the spaces, tabs and carriage returns at its two ends.
std::string LngTrimmed(const std::string& line);

// A message's text as the file manager takes it: between the first quote and a last one,
// with the escapes of a quote, a backslash, \n, \r, \t and \b, and a doubled quote,
// unescaped; any other backslash kept.
std::string LngUnescaped(const std::string& line);

// Removes a UTF-8 byte order mark from the start of content; whether there was one.
bool DropByteOrderMark(std::string& content);

}  // namespace tolvan::host
