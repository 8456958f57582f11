#!/bin/sh
# Runs the ThreadSanitizer build of the thread cases; any report fails it. Exit 77
# (skipped) when the sanitizer cannot start on this machine at all (its memory layout is
# refused, as on kernels with more address randomisation than it supports).
# usage: run_race_test.sh PROGRAM
set -u
out=$(TSAN_OPTIONS="halt_on_error=1 exitcode=66" "$1" 2>&1)
rc=$?
printf '%s\n' "$out"
if [ "$rc" -ne 0 ] && printf '%s\n' "$out" | grep -q "ThreadSanitizer: unexpected memory mapping"; then
  echo "run_race_test.sh: ThreadSanitizer cannot run here"
  exit 77
fi
exit "$rc"
