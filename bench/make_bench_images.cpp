// Writes the benchmark images into a folder, for the process-level measurements.
#include <cstdio>
#include <exception>
#include <string>

#include "bench_images.h"

// Builds the three images in memory and writes each into the folder named by the single argument;
// the exit code is 2 for a wrong argument count and 1 when an exception stops the work partway.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
    return 2;
  }
  const std::string folder = argv[1];
  try {
    tolvan::testing::WriteHostFile(folder + "/ordinary.d64", tolvan::bench::OrdinaryImage());
    tolvan::testing::WriteHostFile(folder + "/hostile.d64", tolvan::bench::HostileImage());
    tolvan::testing::WriteHostFile(folder + "/empty.d64", tolvan::bench::EmptyImage());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}
