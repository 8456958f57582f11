#!/usr/bin/env bash
# The Windows stage: cross-builds tolvan.dll and the test programs for 32-bit Windows with
# MinGW-w64 and runs the whole suite under Wine. The Wine prefix is made once, quietly and
# without a display, and kept in build/windows for the next run.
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
echo "Windows stage passed in $((SECONDS - start)) s."
