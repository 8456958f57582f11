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
echo "Windows stage passed in $((SECONDS - start)) s."
