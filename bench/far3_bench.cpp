// The FAR 3 front end's redraw calls beside the FAR 1.x ones of plugin_bench.cpp, on the
// same images: GetOpenPanelInfoW on every redraw, GetFindDataW + FreeFindDataW on every
// refresh, with the read system calls ("reads") and heap allocations ("allocs") per call.
// The front end's objects are linked in, as the tests' far3_test links them.
#include <benchmark/benchmark.h>

#include <string>

#include "bench_counters.h"
#include "bench_images.h"
#include "far3_plugin.h"
#include "ufar3.h"

namespace tolvan::bench {
namespace {

namespace f3 = tolvan::far3;

std::u16string Utf16(const std::string& ascii) {
  return std::u16string(ascii.begin(), ascii.end());
}

// A panel on the image at path, opened as the host opens one on Enter.
f3::HANDLE OpenPanel(const std::string& path) {
  const std::u16string name = Utf16(path);
  f3::AnalyseInfo analyse{};
  analyse.StructSize = sizeof analyse;
  analyse.FileName = name.c_str();
  f3::HANDLE analysed = AnalyseW(&analyse);
  if (analysed == nullptr) return nullptr;
  f3::OpenAnalyseInfo open_analyse{sizeof(f3::OpenAnalyseInfo), &analyse, analysed};
  static const f3::TGuid kZero{};
  f3::OpenInfo open{};
  open.StructSize = sizeof open;
  open.OpenFrom = f3::OPEN_ANALYSE;
  open.Guid = &kZero;
  open.Data = reinterpret_cast<std::intptr_t>(&open_analyse);
  return OpenW(&open);
}

struct TFar3Panels {
  f3::HANDLE ordinary = OpenPanel(ImagePath("ordinary"));
  f3::HANDLE hostile = OpenPanel(ImagePath("hostile"));
};

f3::HANDLE PanelOf(const std::string& which) {
  static TFar3Panels panels;
  return which == "ordinary" ? panels.ordinary : panels.hostile;
}

void BM_Far3GetOpenPanelInfo(benchmark::State& state, const std::string& which) {
  f3::OpenPanelInfo info{};
  info.StructSize = sizeof info;
  info.hPanel = PanelOf(which);
  GetOpenPanelInfoW(&info);
  if (info.PanelTitle == nullptr || info.PanelTitle[0] == 0) {
    state.SkipWithError("no panel title");
    return;
  }
  const TCallCounters counters;
  for (auto _ : state) {
    GetOpenPanelInfoW(&info);
    benchmark::DoNotOptimize(info.PanelTitle);
  }
  counters.Report(state);
}

void BM_Far3GetFindData(benchmark::State& state, const std::string& which) {
  f3::GetFindDataInfo find{};
  find.StructSize = sizeof find;
  find.hPanel = PanelOf(which);
  f3::FreeFindDataInfo free{};
  free.StructSize = sizeof free;
  free.hPanel = find.hPanel;
  if (GetFindDataW(&find) != 1 || find.ItemsNumber != EntriesOf(which)) {
    state.SkipWithError("wrong listing");
    return;
  }
  free.PanelItem = find.PanelItem;
  free.ItemsNumber = find.ItemsNumber;
  FreeFindDataW(&free);
  const TCallCounters counters;
  for (auto _ : state) {
    GetFindDataW(&find);
    benchmark::DoNotOptimize(find.PanelItem);
    free.PanelItem = find.PanelItem;
    free.ItemsNumber = find.ItemsNumber;
    FreeFindDataW(&free);
  }
  counters.Report(state);
}

BENCHMARK_CAPTURE(BM_Far3GetOpenPanelInfo, ordinary, std::string("ordinary"))
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Far3GetFindData, ordinary, std::string("ordinary"))
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Far3GetOpenPanelInfo, hostile, std::string("hostile"))
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Far3GetFindData, hostile, std::string("hostile"))
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tolvan::bench
