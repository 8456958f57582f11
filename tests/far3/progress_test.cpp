// A long copy with a user: the progress message and the taskbar's progress once it runs
// past half a second, Esc between files and the question after it, and nothing of this in
// a silent call; the paths in every message shortened in the middle to the screen's width.
#include <gtest/gtest.h>

#include <filesystem>
#include <numeric>

#include "copy_progress.h"
#include "d64_builder.h"
#include "dialog_host.h"
#include "dialogs.h"
#include "far3_host.h"
#include "linked_exports.h"
#include "scripted_console.h"
#include "ufar3.h"

namespace tolvan::far3 {
namespace {

namespace fs = std::filesystem;
using testing::HostPath;
using testing::TDialogAnswer;
using testing::TDialogCall;
using testing::THostItem;
using testing::TProgressCall;
using tolvan::testing::FilesIn;
using TKind = testing::TProgressCall::TKind;
using tolvan::testing::Padded;
using tolvan::testing::Pattern;
using tolvan::testing::ReadHostFile;
using tolvan::testing::TImageBuilder;
using tolvan::testing::TScratchDir;
using tolvan::testing::WriteHostFile;
using TNames = std::vector<std::string>;
using TLines = std::vector<std::string>;

constexpr std::size_t kFiles = 10;
const TDialogAnswer kAccept = TDialogAnswer::Accept();
TDialogAnswer Button(std::intptr_t index) { return TDialogAnswer::Button(index); }

std::size_t SizeOf(std::size_t file) { return 1000 + 100 * file; }
tolvan::testing::TBytes BytesOf(std::size_t file) {
  return Pattern(SizeOf(file), static_cast<std::uint8_t>(file + 1));
}
std::string HostName(std::size_t file) { return "FILE" + std::to_string(file) + ".prg"; }
// The bytes of the files before file.
std::uint64_t BytesBefore(std::size_t file) {
  std::uint64_t bytes = 0;
  for (std::size_t i = 0; i < file; ++i) bytes += SizeOf(i);
  return bytes;
}
const std::uint64_t kTotal = BytesBefore(kFiles);

TNames FirstHostNames(std::size_t n) {
  TNames names;
  for (std::size_t i = 0; i < n; ++i) names.push_back(HostName(i));
  std::sort(names.begin(), names.end());
  return names;
}

// The bar as the message shows it: 40 blocks, the part done full, then its percent.
std::string BarLine(std::uint64_t done, std::uint64_t whole) {
  const std::size_t full = static_cast<std::size_t>(done * 40 / whole);
  std::string bar;
  for (std::size_t i = 0; i < 40; ++i) bar += i < full ? "\xE2\x96\x88" : "\xE2\x96\x91";
  std::string percent = std::to_string(done * 100 / whole);
  return bar + std::string(4 - percent.size(), ' ') + percent + "%";
}

// The calls as one word each, for the order.
TNames Kinds(const std::vector<TProgressCall>& calls) {
  TNames kinds;
  for (const TProgressCall& call : calls) {
    switch (call.kind) {
      case TKind::kMessage:
        kinds.push_back("Message");
        break;
      case TKind::kSaveScreen:
        kinds.push_back("SaveScreen");
        break;
      case TKind::kRestoreScreen:
        kinds.push_back("RestoreScreen");
        break;
      case TKind::kState:
        kinds.push_back("State " + std::to_string(call.state));
        break;
      case TKind::kValue:
        kinds.push_back("Value");
        break;
      case TKind::kOtherControl:
        kinds.push_back("AdvControl " + std::to_string(call.state));
        break;
    }
  }
  return kinds;
}

// Every way out: each screen saved is put back, the taskbar cleared as often as it was set,
// and nothing after.
void ExpectClosed(const std::vector<TProgressCall>& calls) {
  const TNames kinds = Kinds(calls);
  const auto count = [&](const std::string& kind) {
    return std::count(kinds.begin(), kinds.end(), kind);
  };
  EXPECT_EQ(count("SaveScreen"), count("RestoreScreen"));
  EXPECT_EQ(count("State " + std::to_string(TBPS_NORMAL)),
            count("State " + std::to_string(TBPS_NOPROGRESS)));
  if (calls.empty()) return;
  ASSERT_GE(calls.size(), 4u);
  EXPECT_EQ(kinds[0], "SaveScreen");
  EXPECT_EQ(kinds[1], "State " + std::to_string(TBPS_NORMAL));
  EXPECT_EQ(kinds[kinds.size() - 2], "RestoreScreen");
  EXPECT_EQ(kinds.back(), "State " + std::to_string(TBPS_NOPROGRESS));
  EXPECT_EQ(calls[kinds.size() - 2].screen, calls[0].screen) << "the screen saved comes back";
  for (const TProgressCall& call : calls) {
    if (call.kind == TKind::kState || call.kind == TKind::kValue) {
      EXPECT_TRUE(testing::SameGuid(call.plugin_id, kPluginGuid));
    }
  }
}

class Far3ProgressTest : public ::testing::Test {
 protected:
  Far3ProgressTest() {
    for (std::size_t i = 0; i < kFiles; ++i) {
      image_.AddFile(Padded("FILE" + std::to_string(i)), BytesOf(i));
    }
    path_ = dir_.File("disk.d64");
    image_.WriteTo(path_);
    out_ = dir_.File("out");
    fs::create_directory(out_);
    panel_ = host_.OpenFile(path_);
    items_ = host_.Refresh(panel_).items;
  }
  ~Far3ProgressTest() override { host_.Close(panel_); }

  void Restart() {
    fs::remove_all(out_);
    fs::create_directory(out_);
    dialogs_.Clear();
  }

  testing::TFar3Host host_{testing::LinkedExports()};
  testing::TScriptedDialogs dialogs_{testing::LinkedExports()};
  testing::TScriptedConsole console_;
  TScratchDir dir_;
  TImageBuilder image_;
  std::string path_;
  std::string out_;
  HANDLE panel_ = nullptr;
  std::vector<THostItem> items_;
};

// Each file takes step_ms here: the message comes once the copy has run half a second,
// and is drawn again at most every 150 ms, each time with the file, its count and the
// bytes before it; the taskbar follows, up to the whole, and is cleared at the end.
TEST_F(Far3ProgressTest, ProgressShowsAfterHalfASecondAndGoesAtTheEnd) {
  struct TCase {
    std::uint64_t step_ms;
    std::vector<std::size_t> drawn;  // the files drawn, counted from 1
  };
  const TCase cases[] = {
      {0, {}},
      {50, {10}},
      {100, {5, 7, 9}},
      {200, {3, 4, 5, 6, 7, 8, 9, 10}},
      {600, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.step_ms);
    Restart();
    console_.Restart(c.step_ms);
    dialogs_.Script({kAccept});
    std::vector<THostItem> items = items_;
    EXPECT_EQ(host_.GetFiles(panel_, items, out_), 1);
    EXPECT_EQ(FilesIn(out_), FirstHostNames(kFiles));
    EXPECT_EQ(dialogs_.Titles(), TNames{"InputBox Copy"}) << "no question";
    const std::vector<TProgressCall>& calls = dialogs_.progress();
    ExpectClosed(calls);
    if (c.drawn.empty()) {
      EXPECT_TRUE(calls.empty());
      continue;
    }
    // The screen, the taskbar set; a message and a value per drawing; the whole; the end.
    TNames kinds = {"SaveScreen", "State " + std::to_string(TBPS_NORMAL)};
    for (std::size_t i = 0; i < c.drawn.size(); ++i) {
      kinds.push_back("Message");
      kinds.push_back("Value");
    }
    kinds.insert(kinds.end(),
                 {"Value", "RestoreScreen", "State " + std::to_string(TBPS_NOPROGRESS)});
    ASSERT_EQ(Kinds(calls), kinds);
    EXPECT_EQ(calls[0].area[0], 0);
    EXPECT_EQ(calls[0].area[1], 0);
    EXPECT_EQ(calls[0].area[2], -1);
    EXPECT_EQ(calls[0].area[3], -1);
    for (std::size_t i = 0; i < c.drawn.size(); ++i) {
      const std::size_t file = c.drawn[i];
      SCOPED_TRACE(file);
      const TDialogCall& message = calls[2 + 2 * i].message;
      EXPECT_TRUE(testing::SameGuid(message.plugin_id, kPluginGuid));
      EXPECT_TRUE(testing::SameGuid(message.id, kProgressId));
      EXPECT_EQ(message.flags, FMSG_LEFTALIGN | (i == 0 ? 0 : FMSG_KEEPBACKGROUND));
      EXPECT_EQ(message.title, "Copy");
      EXPECT_EQ(message.lines, (TLines{"Copying file " + std::to_string(file) + " of 10:",
                                       HostPath(out_, HostName(file - 1)),
                                       std::to_string(BytesBefore(file - 1)) + " of 14500 bytes",
                                       BarLine(BytesBefore(file - 1), kTotal)}));
      EXPECT_TRUE(message.buttons.empty());
      const TProgressCall& value = calls[3 + 2 * i];
      EXPECT_EQ(value.value_size, sizeof(ProgressValue));
      EXPECT_EQ(value.completed, BytesBefore(file - 1));
      EXPECT_EQ(value.total, kTotal);
    }
    const TProgressCall& whole = calls[calls.size() - 3];
    EXPECT_EQ(whole.completed, kTotal);
    EXPECT_EQ(whole.total, kTotal);
  }
}

// Esc between two files asks; Stop keeps the files written before and leaves the rest
// selected, Continue (or Esc at the question) goes on.
TEST_F(Far3ProgressTest, EscBetweenFilesAsksWhetherToStop) {
  struct TCase {
    const char* what;
    std::set<std::size_t> esc_at;  // before these items, from 0
    std::vector<TDialogAnswer> answers;
    std::intptr_t result;
    std::size_t written;
  };
  const TDialogAnswer stop = Button(0), go_on = Button(1);
  const TCase cases[] = {
      {"stop before the fifth file", {4}, {stop}, -1, 4},
      {"stop before the first", {0}, {stop}, -1, 0},
      {"stop before the last", {9}, {stop}, -1, 9},
      {"continue", {4}, {go_on}, 1, kFiles},
      {"Esc at the question", {4}, {TDialogAnswer::Esc()}, 1, kFiles},
      {"continue, then stop", {2, 6}, {go_on, stop}, -1, 6},
  };
  for (std::uint64_t step : {0u, 200u}) {
    for (const TCase& c : cases) {
      SCOPED_TRACE(std::string(c.what) + ", each file " + std::to_string(step) + " ms");
      Restart();
      console_.Restart(step);
      console_.EscAt(c.esc_at);
      std::vector<TDialogAnswer> script = {kAccept};
      script.insert(script.end(), c.answers.begin(), c.answers.end());
      dialogs_.Script(script);
      std::vector<THostItem> items = items_;
      EXPECT_EQ(host_.GetFiles(panel_, items, out_), c.result);
      EXPECT_EQ(FilesIn(out_), FirstHostNames(c.written));
      for (std::size_t i = 0; i < kFiles; ++i) {
        EXPECT_EQ(items[i].selected, i >= c.written) << i;
        if (i < c.written) {
          EXPECT_EQ(ReadHostFile(HostPath(out_, HostName(i))), BytesOf(i));
        }
      }
      ASSERT_EQ(dialogs_.calls().size(), 1 + c.answers.size());
      for (std::size_t i = 0; i < c.answers.size(); ++i) {
        const TDialogCall& question = dialogs_.calls()[1 + i];
        EXPECT_TRUE(testing::SameGuid(question.id, kStopId));
        EXPECT_EQ(question.flags, FMSG_WARNING);
        EXPECT_EQ(question.title, "Copy");
        EXPECT_EQ(question.lines, TLines{"Stop copying?"});
        EXPECT_EQ(question.buttons, (TLines{"&Stop", "&Continue"}));
      }
      // One look before each item reached, none after a stop.
      EXPECT_EQ(console_.looks(), c.result == 1 ? kFiles : c.written + 1);
      ExpectClosed(dialogs_.progress());
      EXPECT_EQ(dialogs_.progress().empty(), step == 0 || c.written < 2);
    }
  }
}

// A silent call, or a search, shows nothing and reads no key, however long it runs. (A call
// with OPM_SILENT alone copies into another panel: panel_copy_test.)
TEST_F(Far3ProgressTest, SilentCopyShowsNoProgressAndReadsNoKey) {
  for (std::uint64_t mode : {OPM_SILENT | OPM_VIEW, OPM_SILENT | OPM_EDIT, OPM_FIND,
                             OPM_SILENT | OPM_FIND, OPM_SILENT | OPM_TOPLEVEL}) {
    SCOPED_TRACE(mode);
    Restart();
    console_.Restart(1000);
    console_.EscAt({0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
    std::vector<THostItem> items = items_;
    EXPECT_EQ(host_.GetFiles(panel_, items, out_, 0, mode), 1);
    EXPECT_EQ(FilesIn(out_), FirstHostNames(kFiles));
    EXPECT_EQ(console_.looks(), 0u);
    EXPECT_TRUE(dialogs_.calls().empty());
    EXPECT_TRUE(dialogs_.progress().empty());
  }
}

// A host that gives no screen, taskbar or TruncPathStr functions: the messages come all
// the same, the paths whole.
TEST(Far3ProgressNoScreenTest, ProgressWithoutTheScreenFunctions) {
  testing::TFar3Host host(testing::LinkedExports());
  testing::TScriptedDialogs dialogs(testing::LinkedExports(), testing::TGiven::kDialogsOnly);
  testing::TScriptedConsole console(50, 600);
  TScratchDir dir;
  TImageBuilder image;
  for (std::size_t i = 0; i < 3; ++i)
    image.AddFile(Padded("FILE" + std::to_string(i)), Pattern(300, 1));
  image.WriteTo(dir.File("disk.d64"));
  const std::string out = dir.File("a folder of a name long enough to be shortened");
  fs::create_directory(out);
  HANDLE panel = host.OpenFile(dir.File("disk.d64"));
  std::vector<THostItem> items = host.Refresh(panel).items;
  console.EscAt({1});
  dialogs.Script({kAccept, Button(1)});
  EXPECT_EQ(host.GetFiles(panel, items, out), 1);
  host.Close(panel);
  EXPECT_EQ(FilesIn(out), FirstHostNames(3));
  EXPECT_EQ(dialogs.Titles(), (TNames{"InputBox Copy", "Message Copy"}));
  ASSERT_EQ(Kinds(dialogs.progress()), (TNames{"Message", "Message", "Message"}));
  EXPECT_EQ(dialogs.progress()[2].message.lines.at(1), HostPath(out, "FILE2.prg"));
  EXPECT_TRUE(dialogs.truncations().empty());
}

// The root, "..." and the end of path, max characters in all, as the host's TruncPathStr
// gives them.
void ExpectShortened(const std::string& shown, const std::string& path, std::size_t max,
                     const std::string& name) {
  SCOPED_TRACE(shown);
  const std::size_t root = fs::path(path).root_path().string().size();
  ASSERT_GT(path.size(), max);
  EXPECT_EQ(shown.size(), max);
  EXPECT_EQ(shown.substr(0, root), path.substr(0, root));
  EXPECT_EQ(shown.substr(root, 3), "...");
  EXPECT_EQ(shown.substr(root + 3), path.substr(path.size() - (max - root - 3)));
  // The name whole, after its separator.
  EXPECT_EQ(shown.substr(shown.size() - name.size() - 1),
            fs::path("/").make_preferred().string() + name);
}

// A folder with a long path, holding the files already: the overwrite question shows the
// path shortened to the screen's width less 16, at least 40, the name whole.
TEST_F(Far3ProgressTest, OverwriteQuestionShortensTheFolderNotTheName) {
  std::string deep = out_;
  for (int i = 0; i < 4; ++i)
    deep = HostPath(deep, "a-folder-with-a-long-name-" + std::to_string(i));
  fs::create_directories(deep);
  const std::string path = HostPath(deep, HostName(0));
  WriteHostFile(path, {0xEE});
  struct TCase {
    std::size_t columns;
    std::size_t max;  // 0: shown whole
  };
  const TCase cases[] = {
      {100, 84},
      {57, 41},
      {56, 40},
      {30, 40},
      {path.size() + 16, 0},
      {path.size() + 15, path.size() - 1},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.columns);
    dialogs_.Clear();
    console_.set_columns(c.columns);
    dialogs_.Script({kAccept, Button(1)});
    std::vector<THostItem> items = testing::AtPlaces(items_, {0});
    EXPECT_EQ(host_.GetFiles(panel_, items, deep), 0);
    ASSERT_EQ(dialogs_.calls().size(), 2u);
    const TLines& lines = dialogs_.calls()[1].lines;
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], "The file already exists:");
    if (c.max == 0) {
      EXPECT_EQ(lines[1], path);
      EXPECT_TRUE(dialogs_.truncations().empty()) << "a path that fits is not passed";
      continue;
    }
    ExpectShortened(lines[1], path, c.max, HostName(0));
    ASSERT_EQ(dialogs_.truncations().size(), 1u);
    EXPECT_EQ(dialogs_.truncations()[0].path, path);
    EXPECT_EQ(dialogs_.truncations()[0].max_length, static_cast<std::intptr_t>(c.max));
  }
}

// Every other path a message shows: a write that fails, a folder that is not there, an
// image that cannot be read, and the file the progress names.
TEST_F(Far3ProgressTest, EveryPathInAMessageIsShortened) {
  std::string deep = out_;
  for (int i = 0; i < 4; ++i)
    deep = HostPath(deep, "a-folder-with-a-long-name-" + std::to_string(i));
  fs::create_directories(deep);
  console_.set_columns(80);
  const std::size_t max = 64;

  // A folder where the first file goes: the item fails at once.
  fs::create_directory(HostPath(deep, HostName(0)));
  dialogs_.Script({kAccept, Button(0)});
  std::vector<THostItem> items = testing::AtPlaces(items_, {0});
  EXPECT_EQ(host_.GetFiles(panel_, items, deep), 0);
  ASSERT_EQ(dialogs_.Titles(), (TNames{"InputBox Copy", "Message Error"}));
  EXPECT_EQ(dialogs_.calls()[1].lines.at(0), "Cannot write the file");
  ExpectShortened(dialogs_.calls()[1].lines.at(1), HostPath(deep, HostName(0)), max, HostName(0));
  fs::remove(HostPath(deep, HostName(0)));

  // A folder typed that is not there.
  dialogs_.Clear();
  const std::string missing = HostPath(deep, "not-there");
  dialogs_.Script({TDialogAnswer::Typed(missing)});
  std::string read_back;
  EXPECT_EQ(host_.GetFiles(panel_, items, out_, 0, OPM_NONE, &read_back), 0);
  ASSERT_EQ(dialogs_.Titles(), (TNames{"InputBox Copy", "Message Error"}));
  ExpectShortened(dialogs_.calls()[1].lines.at(1), missing, max, "not-there");

  // An image in the deep folder that cannot be read.
  dialogs_.Clear();
  const std::string bad = HostPath(deep, "bad.d64");
  WriteHostFile(bad, {1, 2});
  const testing::TText bad_text = testing::Text(bad);
  EXPECT_EQ(host_.OpenAnalysed(bad_text, host_.Analyse(bad_text)), PANEL_STOP);
  ASSERT_EQ(dialogs_.Titles(), TNames{"Message Error"});
  ExpectShortened(dialogs_.calls()[0].lines.at(1), bad, max, "bad.d64");

  // The progress message's file.
  dialogs_.Clear();
  console_.Restart(600);
  dialogs_.Script({kAccept});
  items = testing::AtPlaces(items_, {1});
  EXPECT_EQ(host_.GetFiles(panel_, items, deep), 1);
  ASSERT_EQ(Kinds(dialogs_.progress()).at(2), "Message");
  ExpectShortened(dialogs_.progress()[2].message.lines.at(1), HostPath(deep, HostName(1)), max,
                  HostName(1));
  EXPECT_EQ(ReadHostFile(HostPath(deep, HostName(1))), BytesOf(1));
}

}  // namespace
}  // namespace tolvan::far3
