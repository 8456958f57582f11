# End-to-end case on a file system that fills up during the copy: a small tmpfs mounted in
# a mount namespace of the case's own (as root, or as a user allowed to make a user
# namespace). Natively only: under Wine the server, outside the namespace, opens the files.

# Runs the host with a tmpfs of SIZE mounted on FOLDER, seen by the host alone; status 77
# when no such mount can be made here. The host's status, output and stderr as host().
host_on_tmpfs() {  # SIZE FOLDER PREPARE HOST_ARGS...
  local size=$1 folder=$2 prepare=$3
  shift 3
  local unshare=(unshare --mount --propagation private)
  [ "$(id -u)" -eq 0 ] || unshare=(unshare --user --map-root-user --mount --propagation private)
  "${unshare[@]}" true 2>/dev/null || return 77
  timeout 60 "${unshare[@]}" bash -c '
    size=$1 folder=$2 prepare=$3
    shift 3
    mount -t tmpfs -o size="$size" tolvan-full "$folder" || exit 77
    (cd "$folder" && eval "$prepare") || exit 78
    "$@" >"'"$W"'/.out" 2>"'"$W"'/.err"
    status=$?
    # What the case checks afterwards must outlive the namespace.
    cp -a "$folder/." "'"$W"'/after/"
    exit $status' host-on-tmpfs "$size" "$folder" "$prepare" "${HOST[@]}" "$@"
  RC=$?
  OUT=$(tr -d '\r' <"$W/.out" 2>/dev/null)
  ERR=$(tr -d '\r' <"$W/.err" 2>/dev/null)
  [ "$RC" -eq 77 ] && return 77
  return 0
}

case_full_file_system_keeps_the_old_file() {
  if [ ${#HOST[@]} -ne 1 ]; then
    echo "  skipped: the Windows host's files are opened outside the case's namespace" >&2
    return 77
  fi
  make_file long.bin 70000 long
  make_image disk.d64 -n 'full' -i 'fu' -f 'long file' -w long.bin -f 'short' -w long.bin \
    || return 1
  make_file own.bin 20000 own
  mkdir dest after
  # 64 KiB hold the user's own 20,000 bytes, but not the 70,000 of the copy as well.
  host_on_tmpfs 64k "$W/dest" "cp '$W/own.bin' 'LONG FILE.prg'" copy disk.d64 "$W/dest" \
    'LONG FILE'
  if [ $? -eq 77 ]; then
    echo "  skipped: cannot mount a tmpfs in a mount namespace here (needs root or user namespaces)" >&2
    return 77
  fi
  expect_rc 1
  expect_err 'tolvan-host: not every file could be written into'
  expect_plugin_says Error 'Cannot write the file | ' \
    'LONG FILE.prg | No space left on device | answered: Skip'
  expect_asked_overwrite 'LONG FILE.prg'
  cmp -s "$W/after/LONG FILE.prg" own.bin || fail "the user's LONG FILE.prg lost its bytes"
  expect_eq "files left in the full folder" "LONG FILE.prg" "$(ls -A "$W/after")"
  finish
}
