// bench_counters: what the benchmarks of both front ends share: the images' paths and
// entry counts, and the read system calls and heap allocations per call.
#pragma once

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "file_layer.h"
#include "heap_count.h"

namespace tolvan::bench {

// The path of the benchmark image "ordinary" or "hostile", written once into a scratch
// folder that lives as long as the program.
std::string ImagePath(const std::string& which);

// The files an image lists, without "..".
std::size_t EntriesOf(const std::string& which);

// The read system calls and heap allocations from here on, reported per iteration as
// "reads" and "allocs".
class TCallCounters {
 public:
  TCallCounters() : reads_(ReadCallCount()), allocations_(HeapAllocations()) {}
  void Report(benchmark::State& state) const {
    state.counters["reads"] = benchmark::Counter(static_cast<double>(ReadCallCount() - reads_),
                                                 benchmark::Counter::kAvgIterations);
    state.counters["allocs"] = benchmark::Counter(
        static_cast<double>(HeapAllocations() - allocations_), benchmark::Counter::kAvgIterations);
  }

 private:
  std::uint64_t reads_;
  std::uint64_t allocations_;
};

}  // namespace tolvan::bench
