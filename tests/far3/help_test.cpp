// The help files, read as the host reads them: a header with the language and the plugin's
// title, topics that start with "@Name", and every link naming a topic of the same file;
// both languages have the same topics, among them every one the plugin opens.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <sstream>

#include "far3_host.h"
#include "help_topics.h"
#include "language_dir.h"
#include "lng_text.h"

namespace tolvan::far3 {
namespace {

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

struct THelpFile {
  std::map<std::string, std::string> header;  // ".Name=value" lines, the name in lower case
  std::set<std::string> topics;               // in lower case, as the host compares them
  std::vector<std::string> links;             // each link's target, in lower case
  std::vector<std::string> faults;            // what the host would show wrong
};

THelpFile ReadHlf(const std::string& name) {
  const std::string content = testing::LanguageDirFile(name);
  THelpFile file;
  bool in_header = true;
  std::string topic;
  std::istringstream lines(content);
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const bool mark = line.size() >= 2 && line[0] == '@' &&
                      (line[1] == '@' || line[1] == '-' || line[1] == '+' || line[1] == '=');
    if (!line.empty() && line[0] == '@' && !mark) {
      in_header = false;
      topic = line.substr(1);
      const std::size_t equals = topic.find('=');
      if (equals != std::string::npos) {
        file.links.push_back(Lower(topic.substr(equals + 1)));  // an alias: it must lead on
        topic.resize(equals);
      }
      if (!file.topics.insert(Lower(topic)).second) file.faults.push_back("two topics " + topic);
      continue;
    }
    if (in_header) {
      const std::size_t equals = line.find('=');
      if (line.rfind(".", 0) == 0 && equals != std::string::npos) {
        file.header[Lower(line.substr(1, equals - 1))] = line.substr(equals + 1);
      }
      continue;
    }
    // The marks of a line: ~text~@Topic@ links, #text# highlights; doubled, each stands
    // for itself.
    int highlights = 0;
    for (std::size_t i = 0; i < line.size(); ++i) {
      const char c = line[i];
      const bool doubled = i + 1 < line.size() && line[i + 1] == c;
      if ((c == '#' || c == '~' || c == '@') && doubled) {
        ++i;
      } else if (c == '#') {
        ++highlights;
      } else if (c == '~') {
        const std::size_t text_end = line.find('~', i + 1);
        if (text_end == std::string::npos || text_end + 1 >= line.size() ||
            line[text_end + 1] != '@') {
          file.faults.push_back(topic + ": a link with no target: " + line);
          break;
        }
        const std::size_t target_end = line.find('@', text_end + 2);
        if (target_end == std::string::npos) {
          file.faults.push_back(topic + ": a link not closed: " + line);
          break;
        }
        file.links.push_back(Lower(line.substr(text_end + 2, target_end - text_end - 2)));
        i = target_end;
      } else if (c == '@') {
        file.faults.push_back(topic + ": a lone @: " + line);
      }
    }
    if (highlights % 2 != 0) file.faults.push_back(topic + ": a highlight not closed: " + line);
  }
  return file;
}

TEST(Far3HelpTest, EachFileParsesAndEveryLinkNamesATopic) {
  struct TCase {
    const char* file;
    const char* language;
  };
  const TCase cases[] = {{"tolvan_eng.hlf", "English,English"},
                         {"tolvan_rus.hlf", "Russian,Русский"}};
  std::vector<std::set<std::string>> topics;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.file);
    const THelpFile help = ReadHlf(c.file);
    EXPECT_EQ(help.header.count("language") ? help.header.at("language") : "", c.language);
    EXPECT_EQ(help.header.count("plugincontents") ? help.header.at("plugincontents") : "",
              "tolvan");
    EXPECT_EQ(help.faults, std::vector<std::string>{});
    for (const std::string& link : help.links) {
      // FAR's own topics (":Name"), other files ("<...>") and addresses lead elsewhere.
      if (link.rfind(":", 0) == 0 || link.rfind("<", 0) == 0 ||
          link.find("://") != std::string::npos)
        continue;
      EXPECT_TRUE(help.topics.count(link)) << "a link to " << link << ", which is no topic";
    }
    for (const TChar* topic : kHelpTopics) {
      EXPECT_TRUE(help.topics.count(Lower(testing::Utf8(testing::TextAt(topic)))))
          << "no topic " << testing::Utf8(testing::TextAt(topic));
    }
    topics.push_back(help.topics);
  }
  EXPECT_EQ(topics[0], topics[1]) << "the two languages' topics differ";
}

}  // namespace
}  // namespace tolvan::far3
