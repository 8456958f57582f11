// redraw_timer: the time of the file manager's redraw calls on one plugin DLL under Wine
// (or Windows), for scripts/bench.sh to set beside another DLL's, measured in turns.
//
//   redraw_timer PLUGIN.dll ORDINARY.d64 HOSTILE.d64 CALLS_ORDINARY CALLS_HOSTILE
//
// Loads the plugin by its full path, opens a panel on each image, checks the listings
// (ENTRIES_ORDINARY and ENTRIES_HOSTILE below), prints "ready" and then, for each line
// "round" on its input, times each call CALLS times (QueryPerformanceCounter around each)
// and prints one line of the round's medians in microseconds:
//
//   find_ordinary=T own_ordinary=T info_ordinary=T redraw_ordinary=T find_hostile=T ...
//
// find: a refresh as the file manager makes it (GetFindData, the items and their strings
// copied into the host's list, FreeFindData, the list before dropped); own: the time of the
// plugin's two calls in it; info: GetOpenPanelInfo; redraw: a refresh and a panel info, as
// the file manager redraws a panel.
//
// A long-lived process driven by its input keeps Wine's start-up out of every round, so
// rounds of several programs can be taken in turns. Ends at "quit" or the end of input.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "redraw_driver.h"

namespace {

using tolvan::bench::TRedrawDriver;

// The benchmark images' files (bench/bench_images.h); a FAR 1.x listing adds "..".
constexpr std::size_t kOrdinaryFiles = 144;
constexpr std::size_t kHostileEntries = 2032;

double Median(std::vector<double> values) {
  auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
  std::nth_element(values.begin(), middle, values.end());
  return *middle;
}

// The median time of one call in microseconds, over calls calls.
double TimeCalls(int calls, const std::function<void()>& call) {
  LARGE_INTEGER frequency;
  ::QueryPerformanceFrequency(&frequency);
  std::vector<double> times;
  times.reserve(static_cast<std::size_t>(calls));
  for (int i = 0; i < calls; ++i) {
    LARGE_INTEGER start, end;
    ::QueryPerformanceCounter(&start);
    call();
    ::QueryPerformanceCounter(&end);
    times.push_back(static_cast<double>(end.QuadPart - start.QuadPart) * 1e6 /
                    static_cast<double>(frequency.QuadPart));
  }
  return Median(std::move(times));
}

// A Windows path for one given the Unix way: Wine's drive Z: is the Unix root.
std::string WindowsPath(std::string path) {
  if (path.empty() || path[0] != '/') return path;
  std::replace(path.begin(), path.end(), '/', '\\');
  return "Z:" + path;
}

int Fail(const std::string& why) {
  std::fprintf(stderr, "redraw_timer: %s\n", why.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 6) {
    std::fprintf(stderr,
                 "usage: %s PLUGIN.dll ORDINARY.d64 HOSTILE.d64 CALLS_ORDINARY CALLS_HOSTILE\n",
                 argv[0]);
    return 2;
  }
  const std::string dll = WindowsPath(argv[1]);
  const int calls_ordinary = std::atoi(argv[4]);
  const int calls_hostile = std::atoi(argv[5]);
  if (calls_ordinary <= 0 || calls_hostile <= 0) return Fail("the counts of calls must be > 0");

  HMODULE module = ::LoadLibraryA(dll.c_str());
  if (module == nullptr) {
    return Fail("cannot load " + dll + ": error " + std::to_string(::GetLastError()));
  }
  std::unique_ptr<TRedrawDriver> driver = tolvan::bench::MakeFar3Driver(module);
  std::size_t dots = 0;  // FAR 3 lists no "..": the host adds it
  if (!driver) {
    driver = tolvan::bench::MakeFar1Driver(module);
    dots = 1;
  }
  if (!driver) return Fail(dll + " has the exports of no plugin this build drives");

  constexpr std::size_t kOrdinary = 0, kHostile = 1;
  if (!driver->Open(WindowsPath(argv[2])) || !driver->Open(WindowsPath(argv[3]))) {
    return Fail("the plugin opened no panel on an image");
  }
  double unused = 0;
  if (driver->FindData(kOrdinary, unused) != kOrdinaryFiles + dots ||
      driver->FindData(kHostile, unused) != kHostileEntries + dots ||
      !driver->PanelInfo(kOrdinary) || !driver->PanelInfo(kHostile)) {
    return Fail("a listing or a title is not what the images hold");
  }
  std::printf("ready\n");
  std::fflush(stdout);

  std::string line;
  while (std::getline(std::cin, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line == "quit") break;
    if (line != "round") return Fail("unknown command: " + line);
    TRedrawDriver& d = *driver;
    std::string figures;
    for (const auto& [image, name, calls] : {std::tuple{kOrdinary, "ordinary", calls_ordinary},
                                             std::tuple{kHostile, "hostile", calls_hostile}}) {
      std::vector<double> own;
      own.reserve(static_cast<std::size_t>(calls));
      const double find = TimeCalls(calls, [&, image = image] {
        double plugin_us = 0;
        d.FindData(image, plugin_us);
        own.push_back(plugin_us);
      });
      const double info = TimeCalls(calls, [&, image = image] { d.PanelInfo(image); });
      const double redraw = TimeCalls(calls, [&, image = image] {
        double plugin_us = 0;
        d.FindData(image, plugin_us);
        d.PanelInfo(image);
      });
      char text[256];
      std::snprintf(text, sizeof text, "%sfind_%s=%.2f own_%s=%.2f info_%s=%.2f redraw_%s=%.2f",
                    figures.empty() ? "" : " ", name, find, name, Median(own), name, info, name,
                    redraw);
      figures += text;
    }
    std::printf("%s\n", figures.c_str());
    std::fflush(stdout);
  }
  return 0;
}
