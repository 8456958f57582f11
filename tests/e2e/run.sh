#!/usr/bin/env bash
# Runs one group of end-to-end cases: run.sh [--plugin FILE] GROUP HOST_COMMAND...
#
# GROUP names GROUP.sh beside this script; every function in it whose name begins with
# case_ is run in a fresh scratch folder. A case that returns 77 could not run here and is
# skipped. HOST_COMMAND runs tolvan-host: the program
# itself natively, or the emulator and tolvan-host.exe for the Windows build. cc1541 and
# every check run natively in both builds. --plugin names the plugin the cases drive: the
# host loads the plugin in its own folder, so where FILE is not that one, the cases run a
# copy of the program put beside a copy of FILE. TOLVAN_E2E_CASES, when set, names the
# cases to run (for a closer look at one).
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
plugin=
if [ "${1:-}" = --plugin ]; then
  plugin=${2:?usage: run.sh [--plugin FILE] GROUP HOST_COMMAND...}
  shift 2
fi
group=${1:?usage: run.sh [--plugin FILE] GROUP HOST_COMMAND...}
shift
HOST=("$@")
[ ${#HOST[@]} -gt 0 ] || { echo "run.sh: no host command given" >&2; exit 2; }
# The cases run in folders of their own: a relative program path is made absolute.
for i in "${!HOST[@]}"; do
  case ${HOST[$i]} in /*) ;; */*) HOST[$i]=$PWD/${HOST[$i]} ;; esac
done
# Which plugin interface the cases expect: far1 or far3 (see shown in lib.sh).
INTERFACE=${TOLVAN_E2E_INTERFACE:-far1}
# The host's text is UTF-8 (names of FAR 3 plugins): Wine reads the program's arguments
# and the file names through the locale.
export LC_ALL=C.UTF-8

# shellcheck source=lib.sh
source "$here/lib.sh"
# shellcheck disable=SC1090
source "$here/$group.sh"

SCRATCH=$(mktemp -d "${TMPDIR:-/tmp}/tolvan-e2e.XXXXXX")
trap 'rm -rf "$SCRATCH"' EXIT

if [ -n "$plugin" ]; then
  program=${HOST[${#HOST[@]} - 1]}
  if [ ! "$plugin" -ef "$(dirname "$program")/$(basename "$plugin")" ]; then
    mkdir "$SCRATCH/host"
    # Linked where the folders share a file system: a sanitized build's host and plugin are
    # tens of megabytes, and a parallel run holds a copy of them per group.
    if ! cp -l "$program" "$plugin" "$SCRATCH/host/" 2>/dev/null; then
      rm -f "$SCRATCH/host/"*
      cp "$program" "$plugin" "$SCRATCH/host/" || exit 2
    fi
    # The plugin's language files go with it, as they lie beside it.
    for texts in "$(dirname "$plugin")"/*.lng; do
      if [ -e "$texts" ]; then cp "$texts" "$SCRATCH/host/" || exit 2; fi
    done
    HOST[${#HOST[@]} - 1]=$SCRATCH/host/$(basename "$program")
  fi
fi

failures=0
skipped=0
cases=${TOLVAN_E2E_CASES:-}; [ -n "$cases" ] || cases=$(declare -F | awk '{print $3}' | grep '^case_')
[ -n "$cases" ] || { echo "run.sh: $group.sh holds no cases" >&2; exit 2; }
for CASE in $cases; do
  W=$SCRATCH/$CASE
  mkdir -p "$W"
  CASE_FAILED=0
  (cd "$W" && "$CASE")
  status=$?
  if [ "$status" -eq 77 ]; then
    echo "skip $CASE"
    skipped=$((skipped + 1))
  elif [ "$status" -ne 0 ]; then
    echo "FAIL $CASE"
    failures=$((failures + 1))
  else
    echo "ok   $CASE"
  fi
done
[ "$failures" -eq 0 ] || { echo "$failures case(s) of $group failed"; exit 1; }
# Status 77: ctest counts the group as skipped when none of its cases could run here.
[ "$skipped" -lt "$(wc -w <<<"$cases")" ] || exit 77
