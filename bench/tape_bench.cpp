// T64 tapes listed as the FAR 3 panel lists one for every host call: the file opened, read
// once and its directory read (OpenTapeImage, then Items()), with the read system calls and
// heap allocations per listing. Each hostile tape is set beside an ordinary one that lists
// as many files, since a listing's cost grows with the files it lists, whatever they are.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench_counters.h"
#include "d64_builder.h"
#include "t64_builder.h"
#include "t64_format.h"
#include "t64_tape.h"

namespace tolvan::bench {
namespace {

using testing::Pattern;
using testing::TBytes;
using testing::TTapeBuilder;

// The most files C64S handles, and the most the header's slot count can name.
constexpr std::size_t kTapeFiles = 63;
constexpr std::size_t kMostFiles = 0xFFFF;

// A tape of n files of size bytes each (sizes vary a little), in order, sound addresses.
TBytes OrdinaryTape(std::size_t n, std::size_t size) {
  TTapeBuilder t;
  for (std::size_t i = 0; i < n; ++i) {
    t.Add("FILE " + std::to_string(i), Pattern(size + i % 7, static_cast<std::uint8_t>(i)));
  }
  return t.Build();
}

std::uint32_t OffsetAt(const TBytes& b, std::size_t slot) {
  const std::size_t pos = t64::kHeaderSize + slot * t64::kEntrySize + t64::kEntryDataOfs;
  return static_cast<std::uint32_t>(b[pos] | b[pos + 1] << 8 | b[pos + 2] << 16 | b[pos + 3] << 24);
}

void PutOffset(TBytes& b, std::size_t slot, std::uint32_t offset) {
  const std::size_t pos = t64::kHeaderSize + slot * t64::kEntrySize + t64::kEntryDataOfs;
  for (std::size_t i = 0; i < 4; ++i) b[pos + i] = static_cast<std::uint8_t>(offset >> (8 * i));
}

// The same files with every quirk the reader repairs: a free slot after each file, the
// slot count at its most and the used count at 0, CONV64's end address on every file, the
// data in reverse slot order, and every eighth file's data past the end of the archive.
TBytes HostileTape(std::size_t n, std::size_t size) {
  TTapeBuilder t;
  for (std::size_t i = 0; i < n; ++i) {
    t.Add("FILE " + std::to_string(i), Pattern(size + i % 7, static_cast<std::uint8_t>(i))).end =
        t64::kConv64End;
    if (2 * n <= kMostFiles) t.AddFree();
  }
  TBytes b = t.Build();
  std::vector<std::size_t> files;
  for (std::size_t k = 0; k < t.entries.size(); ++k) {
    if (t.entries[k].entry_type != 0) files.push_back(k);
  }
  for (std::size_t i = 0; i < files.size() / 2; ++i) {
    const std::size_t a = files[i];
    const std::size_t z = files[files.size() - 1 - i];
    const std::uint32_t low = OffsetAt(b, a);
    PutOffset(b, a, OffsetAt(b, z));
    PutOffset(b, z, low);
  }
  for (std::size_t i = 0; i < files.size(); i += 8) {
    PutOffset(b, files[i], 0xFFFFFF00u - static_cast<std::uint32_t>(i));
  }
  b[t64::kSlotCountOfs] = 0xFF;
  b[t64::kSlotCountOfs + 1] = 0xFF;
  b[t64::kUsedCountOfs] = 0;
  b[t64::kUsedCountOfs + 1] = 0;
  return b;
}

struct TTapeFiles {
  testing::TScratchDir dir;
  std::map<std::string, std::string> paths;
  TTapeFiles() {
    const std::pair<const char*, TBytes> tapes[] = {
        {"ordinary-63", OrdinaryTape(kTapeFiles, 2700)},
        {"hostile-63", HostileTape(kTapeFiles, 2700)},
        {"ordinary-65535", OrdinaryTape(kMostFiles, 30)},
        {"hostile-65535", HostileTape(kMostFiles, 30)},
    };
    for (const auto& [name, bytes] : tapes) {
      paths[name] = dir.File(std::string(name) + ".t64");
      testing::WriteHostFile(paths[name], bytes);
    }
  }
};

const std::string& TapePath(const std::string& which) {
  static TTapeFiles files;
  return files.paths.at(which);
}

void BM_TapeListing(benchmark::State& state, const std::string& which, std::size_t files) {
  const std::string& path = TapePath(which);
  if (OpenTapeImage(path)->Items().size() != files) {
    state.SkipWithError("the tape lists another number of files");
    return;
  }
  const TCallCounters counters;
  for (auto _ : state) {
    std::unique_ptr<TDiskImage> tape = OpenTapeImage(path);
    benchmark::DoNotOptimize(tape->Items().data());
  }
  counters.Report(state);
  state.counters["files"] = static_cast<double>(files);
}

BENCHMARK_CAPTURE(BM_TapeListing, ordinary_63, std::string("ordinary-63"), kTapeFiles)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_TapeListing, hostile_63, std::string("hostile-63"), kTapeFiles)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_TapeListing, ordinary_65535, std::string("ordinary-65535"), kMostFiles)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_TapeListing, hostile_65535, std::string("hostile-65535"), kMostFiles)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tolvan::bench
