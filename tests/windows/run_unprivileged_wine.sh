#!/bin/sh
# Runs the tests of a Windows test program that match a filter under Wine as a user without
# root's rights. Wine run as root opens a read-only file for writing all the same, so such
# tests could not fail as root. Exit 77 (skipped) when the program holds no such test.
#
# usage: run_unprivileged_wine.sh PREFIX PROGRAM FILTER
#        run_unprivileged_wine.sh PREFIX --server start|stop [WINE]
#        run_unprivileged_wine.sh PREFIX --prepare
#   PREFIX: the build's Wine prefix, used as is when not root. As root, the tests run as
#   nobody in a prefix of nobody's own, PREFIX-nobody/prefix, kept between runs; the
#   program and the DLLs beside it are copied there, since nobody may not reach the build.
#   --server: makes nobody's prefix if needed and starts or stops a persistent wineserver
#   for it as nobody (wine_server.sh), so that a stage running many of these keeps one.
#   --prepare: only makes nobody's prefix for PREFIX.
#   TOLVAN_WINE_TEMPLATE (see wine_run.sh): nobody's prefix is made from nobody's prefix for
#   the template, TOLVAN_WINE_TEMPLATE-nobody/prefix, when that one is made.
#   Nothing to do when not root (the tests use PREFIX, whose server is the caller's), nor
#   when nobody's home must be a temporary one: then each run makes a prefix of its own,
#   whose one program starts only after the server that made the prefix has ended.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
prefix=$1
mode=$2

as_nobody() { setpriv --reuid=nobody --regid=nogroup --clear-groups "$@"; }

# Sets home to nobody's folder for PREFIX; temporary=1 when the build folder is closed to
# nobody and home is a fresh folder under the temporary folder instead.
nobody_home() {
  home=$prefix-nobody
  temporary=0
  mkdir -p "$home"
  chown nobody:nogroup "$home"
  chmod 700 "$home"
  if ! as_nobody test -w "$home"; then
    home=$(mktemp -d)
    chown nobody:nogroup "$home"
    temporary=1
    trap 'rm -rf "$home"' EXIT
  fi
}

# Nobody's template is the template's nobody's prefix, and only in nobody's folder of the
# build: a temporary home gets a prefix made afresh.
as_nobody_in_home() {
  nobody_template=
  if [ -n "${TOLVAN_WINE_TEMPLATE:-}" ] && [ "$temporary" -eq 0 ]; then
    nobody_template=$TOLVAN_WINE_TEMPLATE-nobody/prefix
  fi
  as_nobody env HOME="$home" USER=nobody LOGNAME=nobody TOLVAN_WINE_TEMPLATE="$nobody_template" \
    "$@"
}

if [ "$mode" = --server ] || [ "$mode" = --prepare ]; then
  action=${3:-prepare}
  wine=${4:-wine}
  [ "$(id -u)" -eq 0 ] || exit 0
  nobody_home
  [ "$temporary" -eq 0 ] || exit 0
  tools=$home/tools
  rm -rf "$tools"
  mkdir -p "$tools"
  cp "$here/wine_run.sh" "$here/wine_server.sh" "$tools/"
  chown -R nobody:nogroup "$tools"
  cd "$home"
  if [ "$action" != stop ]; then
    as_nobody_in_home "$tools/wine_run.sh" "$home/prefix" --prepare
  fi
  if [ "$action" != prepare ]; then
    as_nobody_in_home "$tools/wine_server.sh" "$action" "$home/prefix" "$wine"
  fi
  exit
fi

prog=$mode
filter=$3
"$here/wine_run.sh" "$prefix" "$prog" --gtest_list_tests --gtest_filter="$filter" |
  grep -q '^  ' || exit 77
if [ "$(id -u)" -ne 0 ]; then
  exec "$here/wine_run.sh" "$prefix" "$prog" --gtest_filter="$filter"
fi

nobody_home
# A folder of its own per program: ctest may run several of these at once.
bin=$home/bin/$(basename "$prog" .exe)
rm -rf "$bin"
mkdir -p "$bin"
cp "$here/wine_run.sh" "$prog" "$bin/"
for dll in "$(dirname "$prog")"/*.dll; do
  [ -e "$dll" ] && cp "$dll" "$bin/"
done
# Only this program's own folder: another one may be removing and making its own meanwhile.
chown nobody:nogroup "$home/bin"
chown -R nobody:nogroup "$bin"
cd "$bin"
as_nobody_in_home "$bin/wine_run.sh" "$home/prefix" "$bin/$(basename "$prog")" \
  --gtest_filter="$filter"
