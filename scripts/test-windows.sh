#!/usr/bin/env bash
# The Windows stage: cross-builds the plugin DLLs and the test programs with MinGW-w64 (the
# FAR 1.x plugin for 32-bit Windows, the FAR 3 plugin for 32-bit and 64-bit Windows) and runs
# each build's whole suite under Wine. Each build has a Wine prefix of its own, kept in its
# build folder for the next run; all are copies of one prefix made quietly and without a
# display, once, in build/wine-template, while the first build compiles.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
start=$SECONDS

# One wineserver per prefix for the whole stage, root's and nobody's (the unprivileged
# tests' own prefix): the tests start hundreds of short Wine runs, and a run that meets a
# server ending after the previous one dies without doing anything. The servers end with
# the stage, also when it fails or is interrupted.
served=()
preparing=
stop_servers() {
  local entry
  for entry in "${served[@]}"; do
    tests/windows/run_unprivileged_wine.sh "${entry%%|*}" --server stop "${entry#*|}" || true
    tests/windows/wine_server.sh stop "${entry%%|*}" "${entry#*|}" || true
  done
  # A template still being made finishes first: its wineboot would outlive the stage.
  if [ -n "$preparing" ]; then wait "$preparing" || true; fi
}
trap stop_servers EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# The template: a 64-bit prefix, which runs both kinds of program, root's and nobody's. It
# is only copied, never run in.
template=$PWD/build/wine-template
prepare_template() {
  local root
  tests/windows/wine_run.sh "$template" --prepare &
  root=$!
  tests/windows/run_unprivileged_wine.sh "$template" --prepare
  wait "$root"
}
if [ ! -f "$template/system.reg" ]; then
  echo "Preparing the Wine prefix ${template#"$PWD/"} while the first build compiles"
fi
prepare_template &
preparing=$!

serve_prefix() {  # PREFIX [WINE]
  local prefix=$1 wine=${2:-wine}
  if [ -n "$preparing" ]; then
    wait "$preparing" || {
      preparing=
      echo "test-windows.sh: cannot make the Wine prefix ${template#"$PWD/"}" >&2
      exit 1
    }
    preparing=
  fi
  TOLVAN_WINE_TEMPLATE=$template tests/windows/wine_run.sh "$prefix" --prepare
  served+=("$prefix|$wine")
  tests/windows/wine_server.sh start "$prefix" "$wine"
  TOLVAN_WINE_TEMPLATE=$template tests/windows/run_unprivileged_wine.sh "$prefix" --server start \
    "$wine"
}

# The FAR 1.x plugin, then the FAR 3 plugin, 32-bit and 64-bit.
for preset in windows far3-x86 far3-x64; do
  preset_start=$SECONDS
  cmake --preset "$preset"
  cmake --build --preset "$preset" -j "$jobs"
  built=$SECONDS
  serve_prefix "$PWD/build/$preset/wine-prefix"
  served_at=$SECONDS
  ctest --preset "$preset" -j "$jobs"
  echo "$preset passed in $((SECONDS - preset_start)) s (build $((built - preset_start)) s," \
    "Wine prefixes and servers $((served_at - built)) s, tests $((SECONDS - served_at)) s)."
done
echo "Windows stage passed in $((SECONDS - start)) s."
