#!/usr/bin/env bash
# Runs one group of end-to-end cases: run.sh GROUP HOST_COMMAND...
#
# GROUP names GROUP.sh beside this script; every function in it whose name begins with
# case_ is run in a fresh scratch folder. A case that returns 77 could not run here and is
# skipped. HOST_COMMAND runs tolvan-host: the program
# itself natively, or the emulator and tolvan-host.exe for the Windows build. cc1541 and
# every check run natively in both builds.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
group=${1:?usage: run.sh GROUP HOST_COMMAND...}
shift
HOST=("$@")
[ ${#HOST[@]} -gt 0 ] || { echo "run.sh: no host command given" >&2; exit 2; }
# The cases run in folders of their own: a relative program path is made absolute.
for i in "${!HOST[@]}"; do
  case ${HOST[$i]} in /*) ;; */*) HOST[$i]=$PWD/${HOST[$i]} ;; esac
done

# shellcheck source=lib.sh
source "$here/lib.sh"
# shellcheck disable=SC1090
source "$here/$group.sh"

SCRATCH=$(mktemp -d "${TMPDIR:-/tmp}/tolvan-e2e.XXXXXX")
trap 'rm -rf "$SCRATCH"' EXIT

failures=0
skipped=0
cases=$(declare -F | awk '{print $3}' | grep '^case_')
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
