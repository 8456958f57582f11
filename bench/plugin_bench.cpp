// The exports as the host calls them: the panel title on every redraw, the listing on every
// refresh, and a copy of a whole disk, beside the floor under the copy: the same files
// written with bare system calls. Each export's benchmark reports the read system calls
// and heap allocations that one call makes ("reads", "allocs"). far3_bench.cpp has the
// FAR 3 front end's calls on the same images.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "bare_writes.h"
#include "bench_counters.h"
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

}  // namespace

std::string ImagePath(const std::string& which) { return Images().dir.File(which + ".d64"); }

std::size_t EntriesOf(const std::string& which) {
  return which == "ordinary" ? kOrdinaryFiles : kHostileEntries;
}

namespace {

void BM_GetOpenPluginInfo(benchmark::State& state, const std::string& which) {
  HANDLE plugin = ImageOf(which);
  OpenPluginInfo info{};
  GetOpenPluginInfo(plugin, &info);
  if (info.PanelTitle == nullptr || info.PanelTitle[0] == '\0') {
    state.SkipWithError("no panel title");
    return;
  }
  const TCallCounters counters;
  for (auto _ : state) {
    GetOpenPluginInfo(plugin, &info);
    benchmark::DoNotOptimize(info.PanelTitle);
  }
  counters.Report(state);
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
  const TCallCounters counters;
  for (auto _ : state) {
    GetFindData(plugin, &items, &count, 0);
    benchmark::DoNotOptimize(items);
    FreeFindData(plugin, items, count);
  }
  counters.Report(state);
}

// The records of the ordinary disk's 144 files, all of its listing but "..".
std::vector<PluginPanelItem> OrdinaryFiles() {
  HANDLE plugin = Images().ordinary;
  PluginPanelItem* listing = nullptr;
  int count = 0;
  if (GetFindData(plugin, &listing, &count, 0) != 1) return {};
  std::vector<PluginPanelItem> files(listing + 1, listing + count);
  FreeFindData(plugin, listing, count);
  return files;
}

// Where a copy of the files into dest puts each one.
std::vector<THostFile> HostFilesIn(const TScratchDir& dest,
                                   const std::vector<PluginPanelItem>& files) {
  std::vector<THostFile> host_files;
  for (const PluginPanelItem& item : files) {
    const std::string name = TD64::HostFileName(item.FindData.cFileName);
    host_files.push_back({dest.File(name), dest.File("." + name + ".tolvan-000000"), {}});
  }
  return host_files;
}

void RemoveAll(const std::vector<THostFile>& files) {
  for (const THostFile& file : files) RemoveFile(file.path);
}

double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
  std::nth_element(values.begin(), middle, values.end());
  return *middle;
}

// The two cases of a copy of all 144 files: into an empty folder (emptied between rounds,
// outside the timing) or over the files of the round before, which the copy replaces.
enum class TInto { kEmptyFolder, kFilesBefore };

void BM_GetFilesAll(benchmark::State& state, TInto into) {
  HANDLE plugin = Images().ordinary;
  std::vector<PluginPanelItem> selected = OrdinaryFiles();
  TScratchDir dest;
  std::string dest_path = dest.path();
  const int n = static_cast<int>(selected.size());
  const std::vector<THostFile> written = HostFilesIn(dest, selected);
  if (n == 0 || GetFiles(plugin, selected.data(), n, 0, dest_path.data(), 0) != 1) {
    state.SkipWithError("copy failed");
    return;
  }
  const TCallCounters counters;
  for (auto _ : state) {
    if (into == TInto::kEmptyFolder) {
      state.PauseTiming();
      RemoveAll(written);
      state.ResumeTiming();
    }
    benchmark::DoNotOptimize(GetFiles(plugin, selected.data(), n, 0, dest_path.data(), 0));
  }
  counters.Report(state);
  state.counters["files"] = static_cast<double>(n);
}

// The floor under BM_GetFilesAll: the same host files, same names and bytes, written with
// bare system calls (no reader, no plugin); over the files before, each goes under a
// temporary name first and is renamed over its own, as the plugin replaces files.
//
// A file system's times drift by more than the copy adds to them, and differ from folder
// to folder, so each round also copies the files with GetFiles, the two going into two
// folders by turns and taking turns at going first: "vs_floor" is the copy's median time
// over the floor's, in the same rounds. The benchmark's own time is the floor's.
void BM_BareWritesAll(benchmark::State& state, TInto into) {
  using TClock = std::chrono::steady_clock;
  HANDLE plugin = Images().ordinary;
  std::vector<PluginPanelItem> selected = OrdinaryFiles();
  const int n = static_cast<int>(selected.size());
  TScratchDir dests[2];
  std::string dest_paths[2] = {dests[0].path(), dests[1].path()};
  std::vector<THostFile> files[2] = {HostFilesIn(dests[0], selected),
                                     HostFilesIn(dests[1], selected)};
  for (std::string& path : dest_paths) {
    if (n == 0 || GetFiles(plugin, selected.data(), n, 0, path.data(), 0) != 1) {
      state.SkipWithError("copy failed");
      return;
    }
  }
  // The bytes are the plugin's own, read back from a copy.
  for (std::vector<THostFile>& in : files) {
    for (THostFile& file : in) file.bytes = testing::ReadHostFile(file.path);
  }
  bool ok = true;
  auto floor_round = [&](int k) {
    if (into == TInto::kEmptyFolder) RemoveAll(files[k]);
    const TClock::time_point start = TClock::now();
    ok &= into == TInto::kEmptyFolder ? WriteNew(files[k]) : ReplaceEach(files[k]);
    return std::chrono::duration<double>(TClock::now() - start).count();
  };
  auto copy_round = [&](int k) {
    if (into == TInto::kEmptyFolder) RemoveAll(files[k]);
    const TClock::time_point start = TClock::now();
    ok &= GetFiles(plugin, selected.data(), n, 0, dest_paths[k].data(), 0) == 1;
    return std::chrono::duration<double>(TClock::now() - start).count();
  };
  std::vector<double> floor_times, copy_times;  // seconds, round by round
  std::size_t round = 0;
  for (auto _ : state) {
    // Over four rounds, each writes into each folder once first and once second.
    const int k = static_cast<int>(round % 2);
    if ((round / 2) % 2 == 0) {
      floor_times.push_back(floor_round(k));
      copy_times.push_back(copy_round(1 - k));
    } else {
      copy_times.push_back(copy_round(1 - k));
      floor_times.push_back(floor_round(k));
    }
    ++round;
    state.SetIterationTime(floor_times.back());
  }
  if (!ok) state.SkipWithError("a system call or a copy failed");
  state.counters["files"] = static_cast<double>(n);
  // Medians: a stall of the file system now and then weighs on one round only.
  state.counters["vs_floor"] = Median(copy_times) / Median(floor_times);
}

BENCHMARK_CAPTURE(BM_GetOpenPluginInfo, ordinary, std::string("ordinary"))
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_GetFindData, ordinary, std::string("ordinary"))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_GetOpenPluginInfo, hostile, std::string("hostile"))
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_GetFindData, hostile, std::string("hostile"))->Unit(benchmark::kMicrosecond);

// The copies' times spread widely with the file system's: repetitions report the range too.
double Least(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }
double Most(const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); }

BENCHMARK_CAPTURE(BM_GetFilesAll, empty_folder, TInto::kEmptyFolder)
    ->Unit(benchmark::kMicrosecond)
    ->ComputeStatistics("min", Least)
    ->ComputeStatistics("max", Most);
BENCHMARK_CAPTURE(BM_GetFilesAll, replacing, TInto::kFilesBefore)
    ->Unit(benchmark::kMicrosecond)
    ->ComputeStatistics("min", Least)
    ->ComputeStatistics("max", Most);
BENCHMARK_CAPTURE(BM_BareWritesAll, empty_folder, TInto::kEmptyFolder)
    ->Unit(benchmark::kMicrosecond)
    ->UseManualTime()
    ->ComputeStatistics("min", Least)
    ->ComputeStatistics("max", Most);
BENCHMARK_CAPTURE(BM_BareWritesAll, replacing, TInto::kFilesBefore)
    ->Unit(benchmark::kMicrosecond)
    ->UseManualTime()
    ->ComputeStatistics("min", Least)
    ->ComputeStatistics("max", Most);

}  // namespace
}  // namespace tolvan::bench

BENCHMARK_MAIN();
