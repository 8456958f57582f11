#!/bin/sh
# Runs a test binary's tests that match a filter as a user without root's rights.
# Root ignores file permissions, so such tests could not fail when run as root.
# Exit 77 (skipped) when the binary holds no such test.
bin=$1
filter=$2
"$bin" --gtest_list_tests --gtest_filter="$filter" | grep -q '^  ' || exit 77
if [ "$(id -u)" -ne 0 ]; then
  exec "$bin" --gtest_filter="$filter"
fi
home=$(mktemp -d)
chown nobody "$home"
trap 'rm -rf "$home"' EXIT
setpriv --reuid=nobody --regid=nogroup --clear-groups env HOME="$home" TMPDIR="$home" \
  "$bin" --gtest_filter="$filter"
