#!/usr/bin/env bash
# The full test run: sets up what is missing, then builds and tests every target.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)

scripts/setup.sh

echo "== native build and tests"
cmake --preset native
cmake --build --preset native -j "$jobs"
ctest --preset native -j "$jobs"

echo "== native under AddressSanitizer and UndefinedBehaviorSanitizer"
cmake --preset sanitize
cmake --build --preset sanitize -j "$jobs"
ctest --preset sanitize -j "$jobs"

for stage in windows fuzz; do
  if [ -x "scripts/test-$stage.sh" ]; then
    echo "== $stage"
    "scripts/test-$stage.sh"
  fi
done
# The release archive, from the Windows builds above, and what it holds.
echo "== release archive"
scripts/release.sh
echo "All test stages passed."
