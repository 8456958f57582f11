#!/bin/sh
# Runs a test binary's tests that match a filter as a user without root's rights.
# Root ignores file permissions, so such tests could not fail when run as root.
# Exit 77 (skipped) when the binary holds no such test.
set -eu
bin=$1
filter=$2
"$bin" --gtest_list_tests --gtest_filter="$filter" | grep -q '^  ' || exit 77
if [ "$(id -u)" -ne 0 ]; then
  exec "$bin" --gtest_filter="$filter"
fi
# The build tree may lie in a folder that the other user cannot enter: run a copy of the
# binary from a folder of that user's own.
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
cp "$bin" "$home/"
chown -R nobody "$home"
setpriv --reuid=nobody --regid=nogroup --clear-groups env HOME="$home" TMPDIR="$home" \
  "$home/$(basename "$bin")" --gtest_filter="$filter"
