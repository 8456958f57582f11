// Alt+F7 searches on a worker thread while the panel is redrawn and refreshed: listings,
// copies, titles and handles from several threads at once. A race here shows as a wrong
// result, or under the sanitizers as a use of freed memory: every pointer handed out is
// read again after the other threads have made and freed their own.
#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>
#include <vector>

#include "d64_builder.h"
#include "far3_host.h"
#include "linked_exports.h"
#include "panel_registry.h"

namespace tolvan::far3 {
namespace {

using testing::Text;
using testing::THostItem;
using testing::TRefresh;
using testing::TText;
using tolvan::testing::Padded;
using tolvan::testing::Pattern;
using tolvan::testing::ReadHostFile;
using tolvan::testing::TImageBuilder;
using tolvan::testing::TScratchDir;

constexpr int kRounds = 150;
constexpr int kFiles = 12;

std::string FileName(int i) { return "FILE " + std::to_string(i); }

class Far3ThreadTest : public ::testing::Test {
 protected:
  Far3ThreadTest() {
    TImageBuilder image(35, "THREADS", "T1");
    for (int i = 0; i < kFiles; ++i) {
      image.AddFile(Padded(FileName(i)),
                    Pattern(100 + 300 * static_cast<std::size_t>(i), static_cast<std::uint8_t>(i)));
    }
    path_ = dir_.File("disk.d64");
    image.WriteTo(path_);
  }

  // The listing as it must come on every thread.
  static void ExpectListing(const TRefresh& refresh) {
    ASSERT_EQ(refresh.result, 1);
    ASSERT_EQ(refresh.items.size(), static_cast<std::size_t>(kFiles));
    for (int i = 0; i < kFiles; ++i) {
      const THostItem& item = refresh.items[static_cast<std::size_t>(i)];
      ASSERT_EQ(item.name, Text(FileName(i)));
      ASSERT_EQ(item.size, 100u + 300u * static_cast<unsigned>(i));
    }
  }

  testing::TFar3Host host_{testing::LinkedExports()};
  TScratchDir dir_;
  std::string path_;
};

TEST_F(Far3ThreadTest, SearchOnAWorkerWhileThePanelRefreshes) {
  HANDLE panel = host_.OpenFile(path_);
  ASSERT_NE(panel, nullptr);
  const TChar* title = host_.PanelInfo(panel).PanelTitle;
  std::atomic<bool> failed{false};

  // The search: its own listing kept across its copies, one item at a time, freed after.
  std::thread search([&] {
    TScratchDir temp;
    for (int round = 0; round < kRounds && !failed; ++round) {
      GetFindDataInfo find{};
      find.StructSize = sizeof find;
      find.hPanel = panel;
      find.OpMode = OPM_FIND;
      if (host_.exports().get_find_data(&find) != 1 || find.ItemsNumber != kFiles) {
        failed = true;
        break;
      }
      const int i = round % kFiles;
      GetFilesInfo get{};
      get.StructSize = sizeof get;
      get.hPanel = panel;
      get.PanelItem = find.PanelItem + i;
      get.ItemsNumber = 1;
      const TText dest = Text(temp.path());
      get.DestPath = dest.c_str();
      get.OpMode = OPM_SILENT | OPM_FIND;
      const bool copied =
          host_.exports().get_files(&get) == 1 &&
          ReadHostFile(temp.File(FileName(i) + ".prg")) ==
              Pattern(100 + 300 * static_cast<std::size_t>(i), static_cast<std::uint8_t>(i));
      const bool still_there =
          testing::TextAt(find.PanelItem[kFiles - 1].FileName) == Text(FileName(kFiles - 1));
      FreeFindDataInfo free_info{sizeof(FreeFindDataInfo), panel, find.PanelItem, find.ItemsNumber,
                                 nullptr};
      host_.exports().free_find_data(&free_info);
      if (!copied || !still_there) failed = true;
    }
  });

  // Other panels opened and closed meanwhile, and files analysed but not opened.
  std::thread others([&] {
    for (int round = 0; round < kRounds && !failed; ++round) {
      HANDLE other = host_.OpenFile(path_);
      HANDLE analysed = host_.Analyse(Text(path_));
      const TRefresh refresh = host_.Refresh(other);
      if (other == nullptr || analysed == nullptr || refresh.items.size() != kFiles) failed = true;
      CloseAnalyseInfo close{sizeof(CloseAnalyseInfo), analysed, nullptr};
      host_.exports().close_analyse(&close);
      host_.Close(other);
    }
  });

  // The panel itself, redrawn and refreshed; the title and info lines it holds stay readable.
  const InfoPanelLine* lines = host_.PanelInfo(panel).InfoLines;
  for (int round = 0; round < kRounds && !failed; ++round) {
    const OpenPanelInfo info = host_.PanelInfo(panel);
    ASSERT_EQ(info.PanelTitle, title);
    ASSERT_EQ(info.InfoLines, lines);
    ASSERT_EQ(testing::TextAt(lines[5].Data), Text(std::to_string(kFiles)));
    ASSERT_EQ(testing::TextAt(title), Text("THREADS [T1]"));
    ASSERT_EQ(testing::TextAt(info.HostFile), Text(path_));
    ExpectListing(host_.Refresh(panel));
  }
  search.join();
  others.join();
  EXPECT_FALSE(failed);
  host_.Close(panel);
}

// Threads that start together, so their calls overlap from the first round.
class TStartLine {
 public:
  explicit TStartLine(int threads) : waiting_(threads) {}
  void Wait() {
    --waiting_;
    while (waiting_.load() > 0) std::this_thread::yield();
  }

 private:
  std::atomic<int> waiting_;
};

// Titles change while other threads still read the ones handed out before.
TEST_F(Far3ThreadTest, TitlesHandedOutStayReadableWhileOthersChangeThem) {
  TPanel panel(Text(path_));
  const TText a = Text("DISK A [01]");
  const TText b = Text("DISK B [02]");
  std::atomic<bool> failed{false};
  TStartLine start(2);
  auto worker = [&](const TText& mine, const TText& theirs) {
    start.Wait();
    std::vector<const TChar*> kept;
    for (int round = 0; round < 2000 && !failed; ++round) {
      kept.push_back(panel.KeepTitle(mine));
      kept.push_back(panel.KeepTitle(theirs));
    }
    for (std::size_t i = 0; i < kept.size(); ++i) {
      if (testing::TextAt(kept[i]) != (i % 2 == 0 ? mine : theirs)) failed = true;
    }
  };
  std::thread first(worker, a, b);
  std::thread second(worker, b, a);
  first.join();
  second.join();
  EXPECT_FALSE(failed);
}

// The same for the info lines: each thread's facts in turn, every line read back after.
TEST_F(Far3ThreadTest, InfoLinesHandedOutStayReadableWhileOthersChangeThem) {
  TPanel panel(Text(path_));
  const TDiskFacts a{"DISK A", "01", "2A", 3, 12, 652, "", false};
  const TDiskFacts b{"DISK B", "02", "2A", 4, 20, std::nullopt, "", false};
  std::atomic<bool> failed{false};
  TStartLine start(2);
  auto worker = [&](const TDiskFacts& mine, const TDiskFacts& theirs) {
    start.Wait();
    std::vector<const TInfoPanel*> kept;
    for (int round = 0; round < 2000 && !failed; ++round) {
      kept.push_back(&panel.KeepInfo(mine));
      kept.push_back(&panel.KeepInfo(theirs));
    }
    for (std::size_t i = 0; i < kept.size(); ++i) {
      const TDiskFacts& facts = i % 2 == 0 ? mine : theirs;
      const TInfoPanel& info = *kept[i];
      const std::size_t count = facts.blocks_free ? 7 : 6;
      if (info.facts() != facts || info.count() != count ||
          testing::TextAt(info.lines()[1].Data) != Text(facts.name) ||
          testing::TextAt(info.lines()[count - 1].Text) !=
              Text(facts.blocks_free ? "Blocks free" : "Blocks used")) {
        failed = true;
      }
    }
  };
  std::thread first(worker, a, b);
  std::thread second(worker, b, a);
  first.join();
  second.join();
  EXPECT_FALSE(failed);
}

// Files analysed, opened, asked about and closed on several threads at once: every handle
// is its own, and none is left behind. The image is missing, so each call is quick and the
// threads meet often.
TEST_F(Far3ThreadTest, HandlesFromSeveralThreadsAtOnce) {
  constexpr int kThreads = 4;
  const std::size_t analysed_before = LiveAnalysed();
  const std::size_t panels_before = LivePanels();
  const TText path = Text(dir_.File("missing.d64"));
  std::atomic<bool> failed{false};
  std::vector<std::vector<HANDLE>> handles(kThreads);
  TStartLine start(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      start.Wait();
      for (int round = 0; round < 2000; ++round) {
        HANDLE unchosen = host_.Analyse(path);
        HANDLE panel = host_.OpenAnalysed(path, host_.Analyse(path));
        CloseAnalyseInfo close{sizeof(CloseAnalyseInfo), unchosen, nullptr};
        host_.exports().close_analyse(&close);
        const OpenPanelInfo info = host_.PanelInfo(panel);
        if (testing::TextAt(info.HostFile) != path || info.PanelTitle[0] != 0) failed = true;
        handles[static_cast<std::size_t>(t)].push_back(unchosen);
        handles[static_cast<std::size_t>(t)].push_back(panel);
        if (round % 2 == 0) host_.Close(panel);
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  std::set<HANDLE> distinct;
  std::size_t count = 0;
  for (const std::vector<HANDLE>& mine : handles) {
    for (std::size_t i = 0; i < mine.size(); ++i) {
      ASSERT_NE(mine[i], nullptr);
      distinct.insert(mine[i]);
      ++count;
      if (i % 4 == 3) host_.Close(mine[i]);  // the panels of odd rounds, still open
    }
  }
  EXPECT_FALSE(failed);
  EXPECT_EQ(distinct.size(), count) << "a handle was given twice";
  EXPECT_EQ(LiveAnalysed(), analysed_before);
  EXPECT_EQ(LivePanels(), panels_before);
}

}  // namespace
}  // namespace tolvan::far3
