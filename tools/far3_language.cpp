// far3_language: the files read whole, each message line unescaped as the file manager does.
#include "far3_language.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <vector>

#include "lng_text.h"
#include "wide_text.h"

namespace tolvan::host {
namespace {

struct TLanguageFile {
  std::string language;                               // before the comma of ".Language="
  std::vector<std::string> messages;                  // UTF-8
  std::vector<std::basic_string<far3::TChar>> texts;  // the same, as the plugin gets them
};

std::string chosen = "English";
TLanguageFile taken;
TLanguageFile english;

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

bool ReadFile(const std::filesystem::path& path, TLanguageFile& file) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::stringstream whole;
  whole << in.rdbuf();
  std::string content = whole.str();
  DropByteOrderMark(content);
  std::istringstream lines(content);
  bool header = true;
  for (std::string line; std::getline(lines, line);) {
    line = LngTrimmed(line);
    if (line.empty()) continue;
    if (line[0] == '"') {
      header = false;
      file.messages.push_back(LngUnescaped(line));
      const std::optional<std::u16string> units = WideFromText(file.messages.back());
      file.texts.emplace_back(units ? units->begin() : std::u16string::const_iterator{},
                              units ? units->end() : std::u16string::const_iterator{});
    } else if (header && Lower(line).rfind(".language=", 0) == 0) {
      file.language = LngTrimmed(line.substr(10, line.find(',') - 10));
    }
  }
  return !file.language.empty();
}

}  // namespace

void ChooseLanguage(const std::string& language) { chosen = language; }

void ReadLanguageFiles(const std::string& plugin_path) {
  taken = TLanguageFile{};
  english = TLanguageFile{};
  std::error_code error;
  const std::filesystem::path plugin(std::u8string(plugin_path.begin(), plugin_path.end()));
  bool found = false;
  TLanguageFile last;
  for (const auto& entry : std::filesystem::directory_iterator(plugin.parent_path(), error)) {
    if (Lower(entry.path().extension().string()) != ".lng") continue;
    TLanguageFile file;
    if (!ReadFile(entry.path(), file)) continue;
    if (Lower(file.language) == "english") english = file;
    if (!found && Lower(file.language) == Lower(chosen)) {
      taken = file;
      found = true;
    }
    last = std::move(file);
  }
  if (!found) taken = !english.language.empty() ? english : last;
}

const far3::TChar* TOLVAN_FAR3_WINAPI Far3GetMsg(const far3::TGuid* /*plugin_id*/,
                                                 std::intptr_t id) {
  static const far3::TChar kNone[] = {0};
  if (id < 0 || static_cast<std::size_t>(id) >= taken.texts.size()) return kNone;
  return taken.texts[static_cast<std::size_t>(id)].c_str();
}

bool SaysInChosenLanguage(const std::string& text, const std::string& english_text) {
  if (text == english_text) return true;
  for (std::size_t i = 0; i < english.messages.size() && i < taken.messages.size(); ++i) {
    if (english.messages[i] == english_text && taken.messages[i] == text) return true;
  }
  return false;
}

}  // namespace tolvan::host
