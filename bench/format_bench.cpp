// A listing of each disk format through OpenDiskImage, as the FAR 3 front end reads an
// image for a panel refresh: the reader made for the call, its directory, blocks free and
// format text, with the read system calls ("reads") and heap allocations ("allocs") per
// call. "ordinary" is a full disk of the format (a full directory: 144 entries, 296 on a
// D81), "hostile" the costliest directory its rules allow (2,016 or 2,032 entries, each
// measuring the one chain through every other sector position), and "partitions" a D81
// directory of 2,016 partitions over one another, each checked as a sub-directory.
#include <benchmark/benchmark.h>

#include <map>
#include <string>

#include "bench_counters.h"
#include "costly_disk.h"
#include "disk_image.h"

namespace tolvan::bench {
namespace {

struct TFormatImages {
  testing::TScratchDir dir;
  std::map<std::string, std::string> paths;
  TFormatImages() {
    const struct {
      const char* name;
      const cbm::TDiskFormat* format;
    } formats[] = {{"d64", &cbm::kD64}, {"d71", &cbm::kD71}, {"d81", &cbm::kD81}};
    for (const auto& f : formats) {
      const std::string ordinary = dir.File(std::string("ordinary.") + f.name);
      testing::WriteHostFile(ordinary, testing::FullDisk(*f.format));
      paths[std::string("ordinary.") + f.name] = ordinary;
      const std::string hostile = dir.File(std::string("hostile.") + f.name);
      testing::WriteHostFile(hostile, testing::CostliestDisk(*f.format));
      paths[std::string("hostile.") + f.name] = hostile;
    }
    paths["partitions.d81"] = dir.File("partitions.d81");
    testing::WriteHostFile(paths["partitions.d81"], testing::OverlappingPartitionsDisk());
  }
};

const std::string& FormatImagePath(const std::string& which) {
  static const TFormatImages images;
  return images.paths.at(which);
}

void BM_FormatListing(benchmark::State& state, const std::string& which, TImageKind kind,
                      std::size_t entries) {
  const std::string& path = FormatImagePath(which);
  if (OpenDiskImage(path, kind)->Items().size() != entries) {
    state.SkipWithError("not the entries the image was built with");
    return;
  }
  const TCallCounters counters;
  for (auto _ : state) {
    std::unique_ptr<TDiskImage> image = OpenDiskImage(path, kind);
    benchmark::DoNotOptimize(image->Items().data());
    benchmark::DoNotOptimize(image->BlocksFree());
    benchmark::DoNotOptimize(image->FormatText());
  }
  counters.Report(state);
}

BENCHMARK_CAPTURE(BM_FormatListing, d64_ordinary, std::string("ordinary.d64"), TImageKind::kD64,
                  144)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_FormatListing, d64_hostile, std::string("hostile.d64"), TImageKind::kD64, 2032)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_FormatListing, d71_ordinary, std::string("ordinary.d71"), TImageKind::kD71,
                  144)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_FormatListing, d71_hostile, std::string("hostile.d71"), TImageKind::kD71, 2032)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_FormatListing, d81_ordinary, std::string("ordinary.d81"), TImageKind::kD81,
                  296)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_FormatListing, d81_hostile, std::string("hostile.d81"), TImageKind::kD81, 2016)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_FormatListing, d81_partitions, std::string("partitions.d81"), TImageKind::kD81,
                  2016)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tolvan::bench
