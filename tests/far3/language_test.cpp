// The language files: read as the host reads them, each holds one line for every message
// id, in the table's order, then one for every reason of the reader and the editor, with the
// same %N marks and hot keys as the English; through the host's GetMsg every text the plugin
// shows comes from the file of the host's language, a reason's too.
#include <gtest/gtest.h>

#include <sstream>

#include "dialog_host.h"
#include "dialogs.h"
#include "far3_host.h"
#include "language_dir.h"
#include "linked_exports.h"
#include "lng_text.h"
#include "messages.h"
#include "plugin_identity.h"
#include "startup_info.h"

namespace tolvan::far3 {
namespace {

constexpr std::size_t kMessages = static_cast<std::size_t>(TMsg::kCount);
constexpr std::size_t kLines = kMessages + kReasonLines;

// The reason whose line is line (at kMessages and on).
TReasonId ReasonAt(std::size_t line) { return static_cast<TReasonId>(line - kMessages + 1); }

// One message line, its text unescaped, and the id the comment before it names.
struct TLngLine {
  std::string id;
  std::string text;
};
struct TLngFile {
  std::string language;  // the name before the comma of .Language=
  std::vector<TLngLine> lines;
};

TLngFile ReadLng(const std::string& name) {
  const std::string content = testing::LanguageDirFile(name);
  TLngFile file;
  std::string id;
  std::istringstream lines(content);
  for (std::string line; std::getline(lines, line);) {
    line = host::LngTrimmed(line);
    if (line.rfind(".Language=", 0) == 0 && file.lines.empty()) {
      file.language = line.substr(10, line.find(',') - 10);
    } else if (line.rfind("// k", 0) == 0 || line.rfind("// TReasonId::k", 0) == 0) {
      id = line.substr(3);
    } else if (!line.empty() && line[0] == '"') {
      file.lines.push_back({id, host::LngUnescaped(line)});
      id.clear();
    }
  }
  return file;
}

// The %1 .. %9 marks of a text, in order, and its hot key marks.
std::string Marks(const std::string& text) {
  std::string marks;
  for (std::size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] == '%' && text[i + 1] >= '1' && text[i + 1] <= '9') marks += text.substr(i, 2);
    if (text[i] == '&' && text[i + 1] != '&') marks += '&';
  }
  return marks;
}

// The English file is the table and the reasons' sentences; the Russian one has a line for
// each id, in order, none left out, none over.
TEST(Far3LanguageTest, EachFileHasOneLineForEveryMessage) {
  const TLngFile english = ReadLng("tolvan_eng.lng");
  EXPECT_EQ(english.language, "English");
  ASSERT_EQ(english.lines.size(), kLines);
  for (std::size_t i = 0; i < kLines; ++i) {
    EXPECT_EQ(english.lines[i].text,
              i < kMessages ? testing::Utf8(testing::TextAt(Text(static_cast<TMsg>(i))))
                            : std::string(EnglishTemplate(ReasonAt(i))))
        << english.lines[i].id;
  }
  const TLngFile russian = ReadLng("tolvan_rus.lng");
  EXPECT_EQ(russian.language, "Russian");
  for (std::size_t i = 0; i < std::max(kLines, russian.lines.size()); ++i) {
    if (i >= russian.lines.size()) {
      ADD_FAILURE() << "tolvan_rus.lng has no line for " << english.lines[i].id << " (and on)";
      break;
    }
    if (i >= kLines) {
      ADD_FAILURE() << "tolvan_rus.lng has a line too many: " << russian.lines[i].id;
      break;
    }
    ASSERT_EQ(russian.lines[i].id, english.lines[i].id)
        << "tolvan_rus.lng's line " << i << " is not the one for " << english.lines[i].id;
    EXPECT_FALSE(russian.lines[i].text.empty()) << russian.lines[i].id;
    EXPECT_EQ(Marks(russian.lines[i].text), Marks(english.lines[i].text))
        << russian.lines[i].id << ": " << russian.lines[i].text;
  }
}

// The host's GetMsg, answering from one language file.
std::vector<testing::TText> given_texts;
const TChar* TOLVAN_FAR3_WINAPI GivenGetMsg(const TGuid* plugin_id, std::intptr_t id) {
  EXPECT_TRUE(plugin_id != nullptr && testing::SameGuid(*plugin_id, kPluginGuid));
  if (id < 0 || static_cast<std::size_t>(id) >= given_texts.size()) {
    ADD_FAILURE() << "GetMsg of message " << id;
    return TOLVAN_TEXT("");
  }
  return given_texts[static_cast<std::size_t>(id)].c_str();
}

class Far3RussianTest : public ::testing::Test {
 protected:
  Far3RussianTest() {
    for (const TLngLine& line : russian_.lines) given_texts.push_back(testing::Text(line.text));
    PluginStartupInfo startup = StartupInfo();
    FarStandardFunctions functions = StandardFunctions();
    startup.FSF = &functions;
    startup.GetMsg = &GivenGetMsg;
    testing::LinkedExports().set_startup_info(&startup);
  }
  ~Far3RussianTest() override { given_texts.clear(); }

  testing::TScriptedDialogs dialogs_{testing::LinkedExports()};
  TLngFile russian_ = ReadLng("tolvan_rus.lng");
};

// Every id resolves to its Russian line, a reason's too; the English table stands where the
// host has none.
TEST_F(Far3RussianTest, EveryMessageComesFromTheHostsLanguage) {
  ASSERT_EQ(russian_.lines.size(), kLines);
  for (std::size_t i = 0; i < kLines; ++i) {
    const TChar* text = i < kMessages ? Text(static_cast<TMsg>(i)) : ReasonTemplate(ReasonAt(i));
    EXPECT_EQ(testing::Utf8(testing::TextAt(text)), russian_.lines[i].text) << i;
  }
  given_texts.assign(kLines, testing::TText());
  EXPECT_EQ(testing::Utf8(testing::TextAt(Text(TMsg::kButtonSkip))), "&Skip");
  EXPECT_EQ(testing::Utf8(testing::TextAt(ReasonTemplate(TReasonId::kLocked))), "%1 is locked.");
}

// A reason worded in Russian, the reasons it holds too, its arguments as they are.
TEST_F(Far3RussianTest, AReasonIsWordedInRussian) {
  const TReason finding(
      TReasonId::kInPartition,
      {"\"PART\"", TReason(TReasonId::kChainsCross,
                           {"\"A\"", "\"B\"", TReason(TReasonId::kSectorAndMore, {"3/1", "2"})})});
  EXPECT_EQ(testing::Utf8(ReasonText(finding)),
            "В разделе \"PART\": Цепочки \"A\" и \"B\" пересекаются в секторе 3/1 "
            "(и ещё секторов: 2).");
  EXPECT_EQ(EnglishText(finding),
            "In \"PART\": The chains of \"A\" and \"B\" cross at 3/1 and 2 more sectors.");
}

// A question as the user reads it: its title, lines and buttons in Russian.
TEST_F(Far3RussianTest, AQuestionAsksInRussian) {
  const std::optional<TDialogs> dialogs = TDialogs::For(0);
  ASSERT_TRUE(dialogs);
  dialogs->AskOverwrite(TOLVAN_TEXT("C:\\GAME.prg"), 2, 1);
  ASSERT_EQ(dialogs_.calls().size(), 1u);
  const testing::TDialogCall& call = dialogs_.calls()[0];
  EXPECT_EQ(call.title, "Предупреждение");
  // The sizes are aligned with spaces; one is enough here.
  std::vector<std::string> lines;
  for (std::string line : call.lines) {
    for (std::size_t at; (at = line.find("  ")) != std::string::npos;) line.erase(at, 1);
    lines.push_back(line);
  }
  EXPECT_EQ(lines, (std::vector<std::string>{"Файл уже существует:", "C:\\GAME.prg",
                                             "Новый: 1 байт", "Существующий: 2 байт"}));
  EXPECT_EQ(call.buttons, (std::vector<std::string>{"&Заменить", "&Пропустить", "Заменить &все",
                                                    "Пропустить вс&е", "&Отмена"}));
}

}  // namespace
}  // namespace tolvan::far3
