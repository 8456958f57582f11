#!/usr/bin/env bash
# The full test run: sets up what is missing, then builds and tests every target. Each stage
# ends with its time, and the run with all of them.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)

times=()
stage=
stage_start=$SECONDS
# Ends the stage that runs (its time) and starts the next, if one is named.
stage() {  # [NAME]
  if [ -n "$stage" ]; then
    echo "== $stage passed in $((SECONDS - stage_start)) s."
    times+=("$stage $((SECONDS - stage_start)) s")
  fi
  stage=${1:-}
  stage_start=$SECONDS
  if [ -n "$stage" ]; then echo "== $stage"; fi
}

stage setup
scripts/setup.sh
# The builds and their Wine prefixes take about 6 GB, the tests' scratch folders a few hundred
# MB more: say what there is, so that a full disk is told apart from a failing test.
df -h . "${TMPDIR:-/tmp}"

stage "native build and tests"
cmake --preset native
cmake --build --preset native -j "$jobs"
ctest --preset native -j "$jobs"

stage "native under AddressSanitizer and UndefinedBehaviorSanitizer"
cmake --preset sanitize
cmake --build --preset sanitize -j "$jobs"
ctest --preset sanitize -j "$jobs"

for name in windows fuzz; do
  if [ -x "scripts/test-$name.sh" ]; then
    stage "$name"
    "scripts/test-$name.sh"
  fi
done
# The release archive, from the Windows builds above, and what it holds.
stage "release archive"
scripts/release.sh
stage
echo "Stage times: $(IFS=';' && echo "${times[*]}" | sed 's/;/, /g'); all $SECONDS s."
echo "All test stages passed."
