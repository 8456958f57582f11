#!/usr/bin/env bash
# The Windows stage: cross-builds the plugin DLLs and the test programs with MinGW-w64 (the
# FAR 1.x plugin for 32-bit Windows, the FAR 3 plugin for 32-bit and 64-bit Windows) and runs
# each build's whole suite under Wine. Each build's Wine prefix is made once, quietly and
# without a display, and kept in its build folder for the next run.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
start=$SECONDS

# One wineserver per prefix for the whole stage, root's and nobody's (the unprivileged
# tests' own prefix): the tests start hundreds of short Wine runs, and a run that meets a
# server ending after the previous one dies without doing anything. The servers end with
# the stage, also when it fails or is interrupted.
served=()
stop_servers() {
  local entry
  for entry in "${served[@]}"; do
    tests/windows/run_unprivileged_wine.sh "${entry%%|*}" --server stop "${entry#*|}" || true
    tests/windows/wine_server.sh stop "${entry%%|*}" "${entry#*|}" || true
  done
}
trap stop_servers EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
serve_prefix() {  # PREFIX [WINE]
  local prefix=$1 wine=${2:-wine}
  if [ ! -f "$prefix/system.reg" ]; then
    echo "Preparing the Wine prefix ${prefix#"$PWD/"}"
  fi
  tests/windows/wine_run.sh "$prefix" --prepare
  served+=("$prefix|$wine")
  tests/windows/wine_server.sh start "$prefix" "$wine"
  tests/windows/run_unprivileged_wine.sh "$prefix" --server start "$wine"
}

cmake --preset windows
cmake --build --preset windows -j "$jobs"
serve_prefix "$PWD/build/windows/wine-prefix"
ctest --preset windows -j "$jobs"

# The FAR 3 plugin, 32-bit and 64-bit: each build has its own Wine prefix (a 64-bit one,
# which runs both kinds of program).
for preset in far3-x86 far3-x64; do
  preset_start=$SECONDS
  cmake --preset "$preset"
  cmake --build --preset "$preset" -j "$jobs"
  serve_prefix "$PWD/build/$preset/wine-prefix"
  ctest --preset "$preset" -j "$jobs"
  echo "$preset passed in $((SECONDS - preset_start)) s."
done
echo "Windows stage passed in $((SECONDS - start)) s."
