#!/usr/bin/env bash
# The fuzz stage: builds the libFuzzer target (preset fuzz) and runs it for about a minute
# from a fixed seed, on a copy of the committed corpus so that the corpus stays as it is.
# Any crash, leak, undefined behaviour, failed check, input slower than the timeout or
# memory past the limit fails the stage; the input is kept in build/fuzz/findings/.
#
#   TOLVAN_FUZZ_SECONDS  run time (default 60)
#   TOLVAN_FUZZ_SEED     libFuzzer's seed (default 1)
set -euo pipefail
cd "$(dirname "$0")/.."

cmake --preset fuzz
cmake --build --preset fuzz -j "$(nproc)" --target image_fuzzer

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/corpus" "$work/tmp"
cp fuzz/corpus/* "$work/corpus/"
findings=build/fuzz/findings
mkdir -p "$findings"

# The costliest image the rules allow takes about 20 s under the fuzzer's instrumentation,
# so the timeout leaves room for slower machines; a chain or directory walk that never
# ends still meets it. Scratch files go to the run's own folder, removed afterwards.
TMPDIR="$work/tmp" \
ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:abort_on_error=0 \
UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
  build/fuzz/fuzz/image_fuzzer \
  -seed="${TOLVAN_FUZZ_SEED:-1}" \
  -max_total_time="${TOLVAN_FUZZ_SECONDS:-60}" \
  -timeout=120 -rss_limit_mb=2048 -max_len=822400 \
  -print_final_stats=1 -artifact_prefix="$findings/" \
  "$work/corpus"
