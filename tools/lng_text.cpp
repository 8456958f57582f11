// lng_text: trimming, unescaping and the byte order mark, as the file manager does them.
#include "lng_text.h"

namespace tolvan::host {

std::string LngTrimmed(const std::string& line) {
  const std::size_t first = line.find_first_not_of(" \t\r");
  if (first == std::string::npos) return "";
  return line.substr(first, line.find_last_not_of(" \t\r") - first + 1);
}

std::string LngUnescaped(const std::string& line) {
  // The body: after the first quote, without a last one.
  std::size_t end = line.size();
  if (end > 1 && line.back() == '"') --end;
  std::string text;
  text.reserve(end);
  for (std::size_t i = 1; i < end; ++i) {
    const char c = line[i];
    const char next = i + 1 < end ? line[i + 1] : '\0';
    if (c == '\\' && (next == '"' || next == '\\')) {
      text.push_back(next);
      ++i;
    } else if (c == '\\' && (next == 'n' || next == 'r' || next == 't' || next == 'b')) {
      text.push_back(next == 'n' ? '\n' : next == 'r' ? '\r' : next == 't' ? '\t' : '\b');
      ++i;
    } else if (c == '"' && next == '"') {
      text.push_back('"');
      ++i;
    } else {
      text.push_back(c);
    }
  }
  return text;
}

bool DropByteOrderMark(std::string& content) {
  if (content.rfind("\xEF\xBB\xBF", 0) != 0) return false;
  content.erase(0, 3);
  return true;
}

}  // namespace tolvan::host
