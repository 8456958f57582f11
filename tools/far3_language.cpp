// far3_language: the files read whole, each message line unescaped as the file manager does.
#include "far3_language.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <optional>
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
std::string plugin_file;  // whose folder holds the files
bool read = false;        // whether taken and english are read
TLanguageFile taken;
TLanguageFile english_file;             // when English is not the file taken
const TLanguageFile* english = &taken;  // the English file: taken or english_file

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// The file's language from its head and, when wanted(language), its messages; false for a
// file that names no language (no language file) or cannot be read.
template <typename TWanted>
bool ReadFile(const std::filesystem::path& path, TLanguageFile& file, const TWanted& wanted) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::string line;
  bool first = true;
  for (; std::getline(in, line); first = false) {
    if (first) DropByteOrderMark(line);
    line = LngTrimmed(line);
    if (line.rfind('"', 0) == 0) break;
    if (Lower(line).rfind(".language=", 0) == 0) {
      file.language = LngTrimmed(line.substr(10, line.find(',') - 10));
    }
  }
  if (file.language.empty()) return false;
  if (!wanted(file.language)) return true;
  // The messages, from the first one on.
  for (; !in.fail(); std::getline(in, line), line = LngTrimmed(line)) {
    if (line.rfind('"', 0) != 0) continue;
    file.messages.push_back(LngUnescaped(line));
    const std::optional<std::u16string> units = WideFromText(file.messages.back());
    file.texts.emplace_back(units ? units->begin() : std::u16string::const_iterator{},
                            units ? units->end() : std::u16string::const_iterator{});
  }
  return true;
}

// Each file's language from its head; the messages of the file taken, and of the English
// one when that is another.
void ReadLanguageFiles() {
  read = true;
  taken = TLanguageFile{};
  english_file = TLanguageFile{};
  english = &english_file;
  std::error_code error;
  const std::filesystem::path plugin(std::u8string(plugin_file.begin(), plugin_file.end()));
  const std::string wanted = Lower(chosen);
  bool found = false;
  std::optional<std::filesystem::path> english_path, last;
  for (const auto& entry : std::filesystem::directory_iterator(plugin.parent_path(), error)) {
    if (found && english_path) break;
    if (Lower(entry.path().extension().string()) != ".lng") continue;
    TLanguageFile file;
    const auto chosen_one = [&](const std::string& language) {
      return !found && Lower(language) == wanted;
    };
    if (!ReadFile(entry.path(), file, chosen_one)) continue;
    const bool is_english = Lower(file.language) == "english";
    if (is_english) english_path = entry.path();
    if (chosen_one(file.language)) {
      taken = std::move(file);
      found = true;
      if (is_english) english = &taken;
    }
    last = entry.path();
  }
  const auto all = [](const std::string&) { return true; };
  if (!found) {
    const std::optional<std::filesystem::path>& path = english_path ? english_path : last;
    if (path && ReadFile(*path, taken, all) && english_path) english = &taken;
  } else if (english_path && english != &taken && !ReadFile(*english_path, english_file, all)) {
    english_file = TLanguageFile{};
  }
}

const TLanguageFile& Taken() {
  if (!read) ReadLanguageFiles();
  return taken;
}

}  // namespace

void ChooseLanguage(const std::string& language) { chosen = language; }

void UseLanguageFilesOf(const std::string& plugin_path) {
  plugin_file = plugin_path;
  read = false;
}

const far3::TChar* TOLVAN_FAR3_WINAPI Far3GetMsg(const far3::TGuid* /*plugin_id*/,
                                                 std::intptr_t id) {
  static const far3::TChar kNone[] = {0};
  const TLanguageFile& file = Taken();
  if (id < 0 || static_cast<std::size_t>(id) >= file.texts.size()) return kNone;
  return file.texts[static_cast<std::size_t>(id)].c_str();
}

bool SaysInChosenLanguage(const std::string& text, const std::string& english_text) {
  if (text == english_text) return true;
  const TLanguageFile& file = Taken();
  for (std::size_t i = 0; i < english->messages.size() && i < file.messages.size(); ++i) {
    if (english->messages[i] == english_text && file.messages[i] == text) return true;
  }
  return false;
}

}  // namespace tolvan::host
