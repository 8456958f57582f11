#!/usr/bin/env bash
# Makes the release archive: builds the three Windows presets (the FAR 1.x plugin, and the
# FAR 3 plugin for 32- and 64-bit Windows), packs their stripped DLLs and the install text
# with cpack into one ZIP, checks what it holds and prints its path. Builds already made are
# reused. CMAKE_BUILD_PARALLEL_LEVEL sets the build's jobs (all processors by default).
set -euo pipefail
cd "$(dirname "$0")/.."
export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}

# PRESET=FOLDER: the folder of the archive each preset's plugin goes into.
builds=(windows=far1-x86 far3-x86=far3-x86 far3-x64=far3-x64)
release_builds=()
for entry in "${builds[@]}"; do
  preset=${entry%%=*}
  cmake --preset "$preset" >/dev/null
  # The whole build: cpack's preinstall step would make the rest of it anyway.
  cmake --build --preset "$preset"
  release_builds+=("${entry#*=}=$PWD/build/$preset")
done

cmake -S packaging -B build/release \
  -D "TOLVAN_RELEASE_BUILDS=$(IFS=';' && echo "${release_builds[*]}")" >/dev/null
rm -f build/release/tolvan-*-windows.zip
(cd build/release && cpack >/dev/null)
archive=$(echo build/release/tolvan-*-windows.zip)
# x86_64-w64-mingw32's objdump reads the 32-bit DLLs too.
tests/release/check_archive.sh "$archive" x86_64-w64-mingw32-objdump
echo "$archive"
