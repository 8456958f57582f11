// The exports as the host calls them: the panel title on every redraw, the listing on every
// refresh, and a copy of a whole disk. Each benchmark reports the read system calls that one
// call makes ("reads").
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "bench_images.h"
#include "file_layer.h"
#include "uaccess.h"
#include "ud64.h"

namespace tolvan::bench {
namespace {

using testing::TBytes;
using testing::TScratchDir;

// The images written once into a scratch folder, each opened once as the host does.
struct TBenchImages {
  TScratchDir dir;
  HANDLE ordinary = Open(dir, "ordinary.d64", OrdinaryImage());
  HANDLE hostile = Open(dir, "hostile.d64", HostileImage());

  static HANDLE Open(const TScratchDir& dir, const std::string& name, const TBytes& bytes) {
    std::string path = dir.File(name);
    testing::WriteHostFile(path, bytes);
    return OpenFilePlugin(path.data(), nullptr, 0);
  }
};

TBenchImages& Images() {
  static TBenchImages images;
  return images;
}

HANDLE ImageOf(const std::string& which) {
  return which == "ordinary" ? Images().ordinary : Images().hostile;
}

std::size_t EntriesOf(const std::string& which) {
  return which == "ordinary" ? kOrdinaryFiles : kHostileEntries;
}

// Reports the read system calls made since reads_before, per iteration.
void CountReads(benchmark::State& state, std::uint64_t reads_before) {
  state.counters["reads"] = benchmark::Counter(static_cast<double>(ReadCallCount() - reads_before),
                                               benchmark::Counter::kAvgIterations);
}

void BM_GetOpenPluginInfo(benchmark::State& state, const std::string& which) {
  HANDLE plugin = ImageOf(which);
  OpenPluginInfo info{};
  GetOpenPluginInfo(plugin, &info);
  if (info.PanelTitle == nullptr || info.PanelTitle[0] == '\0') {
    state.SkipWithError("no panel title");
    return;
  }
  const std::uint64_t reads = ReadCallCount();
  for (auto _ : state) {
    GetOpenPluginInfo(plugin, &info);
    benchmark::DoNotOptimize(info.PanelTitle);
  }
  CountReads(state, reads);
}

void BM_GetFindData(benchmark::State& state, const std::string& which) {
  HANDLE plugin = ImageOf(which);
  PluginPanelItem* items = nullptr;
  int count = 0;
  if (GetFindData(plugin, &items, &count, 0) != 1 ||
      static_cast<std::size_t>(count) != EntriesOf(which) + 1) {
    state.SkipWithError("wrong listing");
    return;
  }
  FreeFindData(plugin, items, count);
  const std::uint64_t reads = ReadCallCount();
  for (auto _ : state) {
    GetFindData(plugin, &items, &count, 0);
    benchmark::DoNotOptimize(items);
    FreeFindData(plugin, items, count);
  }
  CountReads(state, reads);
}

// All 144 files, either into an empty folder (emptied between rounds, outside the timing)
// or over the files of the round before, which the copy replaces.
void BM_GetFilesAll(benchmark::State& state, bool replacing) {
  HANDLE plugin = Images().ordinary;
  PluginPanelItem* listing = nullptr;
  int count = 0;
  if (GetFindData(plugin, &listing, &count, 0) != 1) {
    state.SkipWithError("no listing");
    return;
  }
  std::vector<PluginPanelItem> selected(listing + 1, listing + count);  // all but ".."
  FreeFindData(plugin, listing, count);
  TScratchDir dest;
  std::string dest_path = dest.path();
  const int n = static_cast<int>(selected.size());
  std::vector<std::string> written;
  for (const PluginPanelItem& item : selected) {
    written.push_back(dest.File(TD64::HostFileName(item.FindData.cFileName)));
  }
  auto empty_folder = [&] {
    for (const std::string& path : written) RemoveFile(path);
  };
  if (GetFiles(plugin, selected.data(), n, 0, dest_path.data(), 0) != 1) {
    state.SkipWithError("copy failed");
    return;
  }
  const std::uint64_t reads = ReadCallCount();
  for (auto _ : state) {
    if (!replacing) {
      state.PauseTiming();
      empty_folder();
      state.ResumeTiming();
    }
    benchmark::DoNotOptimize(GetFiles(plugin, selected.data(), n, 0, dest_path.data(), 0));
  }
  CountReads(state, reads);
  state.counters["files"] = static_cast<double>(n);
}

BENCHMARK_CAPTURE(BM_GetOpenPluginInfo, ordinary, std::string("ordinary"))
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_GetFindData, ordinary, std::string("ordinary"))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_GetOpenPluginInfo, hostile, std::string("hostile"))
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_GetFindData, hostile, std::string("hostile"))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_GetFilesAll, empty_folder, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_GetFilesAll, replacing, true)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tolvan::bench

BENCHMARK_MAIN();
