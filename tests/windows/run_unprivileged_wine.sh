#!/bin/sh
# Runs the tests of a Windows test program that match a filter under Wine as a user without
# root's rights. Wine run as root opens a read-only file for writing all the same, so such
# tests could not fail as root. Exit 77 (skipped) when the program holds no such test.
#
# usage: run_unprivileged_wine.sh PREFIX PROGRAM FILTER
#   PREFIX: the build's Wine prefix, used as is when not root. As root, the tests run as
#   nobody in a prefix of nobody's own, PREFIX-nobody/prefix, kept between runs; the
#   program and the DLLs beside it are copied there, since nobody may not reach the build.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
prefix=$1
prog=$2
filter=$3
"$here/wine_run.sh" "$prefix" "$prog" --gtest_list_tests --gtest_filter="$filter" |
  grep -q '^  ' || exit 77
if [ "$(id -u)" -ne 0 ]; then
  exec "$here/wine_run.sh" "$prefix" "$prog" --gtest_filter="$filter"
fi

as_nobody() { setpriv --reuid=nobody --regid=nogroup --clear-groups "$@"; }
home=$prefix-nobody
mkdir -p "$home"
chown nobody:nogroup "$home"
chmod 700 "$home"
if ! as_nobody test -w "$home"; then
  # The build folder is closed to nobody: a fresh home under the temporary folder.
  home=$(mktemp -d)
  chown nobody:nogroup "$home"
  trap 'rm -rf "$home"' EXIT
fi
# A folder of its own per program: ctest may run several of these at once.
bin=$home/bin/$(basename "$prog" .exe)
rm -rf "$bin"
mkdir -p "$bin"
cp "$here/wine_run.sh" "$prog" "$bin/"
for dll in "$(dirname "$prog")"/*.dll; do
  [ -e "$dll" ] && cp "$dll" "$bin/"
done
chown -R nobody:nogroup "$home/bin"
cd "$bin"
as_nobody env HOME="$home" USER=nobody LOGNAME=nobody \
  "$bin/wine_run.sh" "$home/prefix" "$bin/$(basename "$prog")" --gtest_filter="$filter"
