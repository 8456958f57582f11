#!/usr/bin/env bash
# The first thing to run: sets up what is missing, builds the plugin and tolvan-host, lists
# the sample disk image and copies all its files into a fresh folder.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh

echo "== building (build/native)"
cmake --preset native >/dev/null
cmake --build --preset native -j "$(nproc)" --target tolvan tolvan-host >/dev/null

host=build/native/src/tolvan-host
image=samples/sample.d64

echo
echo "== $host list $image"
"$host" list "$image"

dest=$(mktemp -d "${TMPDIR:-/tmp}/tolvan-sample.XXXXXX")
echo
echo "== $host copy $image $dest"
"$host" copy "$image" "$dest"

echo
echo "The sample's files are in $dest:"
ls -l "$dest"
