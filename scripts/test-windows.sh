#!/usr/bin/env bash
# The Windows stage: cross-builds tolvan.dll and the test programs for 32-bit Windows with
# MinGW-w64 and runs the whole suite under Wine. The Wine prefix is made once, quietly and
# without a display, and kept in build/windows for the next run.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
start=$SECONDS

cmake --preset windows
cmake --build --preset windows -j "$jobs"
if [ ! -f build/windows/wine-prefix/system.reg ]; then
  echo "Preparing the Wine prefix build/windows/wine-prefix"
fi
tests/windows/wine_run.sh "$PWD/build/windows/wine-prefix" --prepare
ctest --preset windows -j "$jobs"

# The FAR 3 plugin, 32-bit and 64-bit: each build has its own Wine prefix (a 64-bit one,
# which runs both kinds of program).
for preset in far3-x86 far3-x64; do
  preset_start=$SECONDS
  cmake --preset "$preset"
  cmake --build --preset "$preset" -j "$jobs"
  tests/windows/wine_run.sh "$PWD/build/$preset/wine-prefix" --prepare
  ctest --preset "$preset" -j "$jobs"
  echo "$preset passed in $((SECONDS - preset_start)) s."
done
echo "Windows stage passed in $((SECONDS - start)) s."
