// lng_text: trimming, unescaping and the byte order mark, as the file manager does them.
#include "lng_text.h"

namespace tolvan::host {

std::string LngTrimmed(const std::string& line) {
  const std::size_t first = line.find_first_not_of(" \t\r");
  if (first == std::string::npos) return "";
  return line.substr(first, line.find_last_not_of(" \t\r") - first + 1);
}

std::string LngUnescaped(const std::string& line) {
  std::string body = line.substr(1);
  if (!body.empty() && body.back() == '"') body.pop_back();
  std::string text;
  for (std::size_t i = 0; i < body.size(); ++i) {
    const char c = body[i];
    const char next = i + 1 < body.size() ? body[i + 1] : '\0';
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
