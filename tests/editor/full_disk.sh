#!/bin/sh
# Runs the editor test's full-file-system case with a tmpfs of 1 MiB, room for one 1581
# image and not for two, mounted in a mount namespace of the test's own (as root, or as a
# user allowed to make a user namespace). Status 77 (skipped) when no such mount can be made.
set -u
bin=$1
if [ "$(id -u)" -eq 0 ]; then
  set -- unshare --mount --propagation private
else
  set -- unshare --user --map-root-user --mount --propagation private
fi
"$@" true 2>/dev/null || exit 77
folder=$(mktemp -d)
trap 'rmdir "$folder"' EXIT
"$@" sh -c 'mount -t tmpfs -o size=1m tolvan-full "$1" || exit 77
  TOLVAN_FULL_DISK="$1" exec "$2" --gtest_filter=SaveTest.FullFileSystemLeavesTheImageAsItWas' \
  full-disk "$folder" "$bin"
