# End-to-end cases on what goes wrong around the plugin: the command line, the image, the
# names, the destination and the plugin file. Each gives a message of tolvan-host's own on
# stderr and a non-zero exit; the library itself says nothing.

# Every stderr line is the host's: its own prefix, or an indented continuation.
expect_host_messages_only() {
  local others
  others=$(grep -v -e '^tolvan-host: ' -e '^  ' -e '^Try tolvan-host --help.$' <<<"$ERR" || true)
  if [ -n "$others" ]; then fail "stderr holds more than the host's messages: $others"; fi
}

# A small sound image: HELLO, WORLD and a name with a shifted letter.
make_small_image() {  # IMAGE
  make_file hello.bin 300 hello
  make_file world.bin 3000 world
  make_file shifted.bin 50 shifted
  make_image "$1" -n 'small' -i 'sm' -f 'hello' -w hello.bin -f 'world' -w world.bin \
    -f 'Shifted' -w shifted.bin
}

case_command_line() {
  local row
  for row in \
    '|no command given' \
    'frobnicate x.d64|unknown command frobnicate' \
    'list|list takes one IMAGE' \
    'list a.d64 b.d64|list takes one IMAGE' \
    'copy a.d64|copy takes IMAGE DEST' \
    '--verbose list a.d64|unknown option --verbose' \
    'list a.d64 --plugin|--plugin needs a path'; do
    # shellcheck disable=SC2086
    host ${row%%|*}
    expect_rc 2
    expect_err "tolvan-host: ${row#*|}"
    expect_host_messages_only
  done
  host --help
  expect_rc 0
  grep -qF 'tolvan-host [--plugin PATH] copy IMAGE DEST [NAME ...]' <<<"$OUT" ||
    fail "--help lacks the copy usage: $OUT"
  grep -qF '\xHH' <<<"$OUT" || fail "--help does not tell how names are escaped: $OUT"
  grep -qF '\uHHHH' <<<"$OUT" || fail "--help does not tell how FAR 3 names are escaped: $OUT"
  grep -qF -- '--version' <<<"$OUT" || fail "--help does not tell of --version: $OUT"
  finish
}

# The project's version, the one CMake's project() gives.
case_version() {
  host_ok --version
  expect_eq "--version" "tolvan-host $TOLVAN_VERSION" "$OUT"
  host_ok --plugin "$W/none.so" --version
  expect_eq "--version with a plugin that is not there" "tolvan-host $TOLVAN_VERSION" "$OUT"
  finish
}

# An image the plugin takes but cannot read: the FAR 3 plugin says why as it opens it,
# and stops the host there (PANEL_STOP).
expect_unreadable_said() {  # IMAGE HOST_MESSAGE
  case $2 in
    'cannot read the disk image'*)
      expect_plugin_says Error 'Cannot read the disk image | ' \
        "$1 | It ends inside its header or directory"
      if [ "$INTERFACE" = far3 ]; then
        expect_err "tolvan-host: cannot read the disk image $1: the plugin stopped there and said why"
      fi
      ;;
  esac
}

# The reason the Windows or the POSIX file layer gives for a folder where a file must go.
folder_reason() {
  if [ ${#HOST[@]} -eq 1 ]; then echo 'Is a directory'; else echo 'It is a folder'; fi
}

case_bad_images() {
  make_small_image small.d64 || return 1
  cp small.d64 small.img
  head -c 1000 small.d64 >junk.d64
  : >empty.d64
  mkdir folder.d64
  local row
  for row in \
    'missing.d64|no such image: missing.d64' \
    'folder.d64|the image folder.d64 is a folder' \
    'small.img|the plugin does not take small.img' \
    'junk.d64|cannot read the disk image junk.d64' \
    'empty.d64|cannot read the disk image empty.d64'; do
    host list "${row%%|*}"
    expect_rc 1
    expect_err "tolvan-host: ${row#*|}"
    expect_eq "listing of ${row%%|*}" "" "$OUT"
    expect_host_messages_only
    expect_unreadable_said "${row%%|*}" "${row#*|}"
    mkdir -p "$W/out"
    host copy "${row%%|*}" "$W/out"
    expect_rc 1
    expect_err "tolvan-host: ${row#*|}"
    expect_unreadable_said "${row%%|*}" "${row#*|}"
    expect_eq "files copied from ${row%%|*}" "" "$(ls -A "$W/out")"
  done
  finish
}

# Names that Windows opens as a device whatever their extension: the host opens no device
# and reads none (a serial port would never answer), and says what the image is not, as
# for a device on POSIX (/dev/null below). Files of those names exist here, as they can on
# a Linux disk that Wine shows. A host that hangs is stopped after a few seconds.
case_device_names_are_no_images() {
  make_small_image small.d64 || return 1
  mkdir -p out
  local images=(/dev/null) image
  if [ ${#HOST[@]} -gt 1 ]; then
    images=(NUL.d64 COM1.d64 AUX.d64)
    for image in "${images[@]}"; do cp small.d64 "$image"; done
  fi
  for image in "${images[@]}"; do
    for command in list copy; do
      local args=("$image")
      [ "$command" = copy ] && args+=("$W/out")
      timeout 20 "${HOST[@]}" "$command" "${args[@]}" >"$W/.out" 2>"$W/.err"
      RC=$?
      OUT=$(tr -d '\r' <"$W/.out")
      ERR=$(tr -d '\r' <"$W/.err" | grep -av '^wine: ' || true)
      [ "$RC" -ne 124 ] || fail "tolvan-host $command $image did not finish"
      expect_rc 1
      expect_eq "stderr of $command $image" "tolvan-host: the image $image is not a plain file" \
        "$ERR"
      expect_eq "stdout of $command $image" "" "$OUT"
    done
  done
  expect_eq "files copied" "" "$(ls -A out)"
  finish
}

# Each interface reads its own escapes only: \xHH stands for a byte of a FAR 1.x name,
# \uHHHH for a UTF-16 unit of a FAR 3 one.
case_escapes_of_each_interface() {
  make_small_image small.d64 || return 1
  mkdir out
  local other rule
  other=$(per_interface 'HELL\u004F' 'HELL\x4F')
  rule=$(per_interface '(a backslash begins \xHH)' \
    '(a backslash begins \uHHHH, and a name is UTF-8 text)')
  host copy small.d64 out "$other"
  expect_rc 1
  expect_err "tolvan-host: nothing copied:"
  expect_err "bad escape in the name \"$other\" $rule"
  expect_host_messages_only
  expect_eq "files copied with $other" "" "$(ls -A out)"
  expect_copy small.d64 "$W/own" 'HELLO.prg|hello.bin' -- "$(per_interface 'HELL\x4F' 'HELL\u004f')"
  # Bytes that are no UTF-8 name no FAR 3 item (Wine turns them into characters first).
  if [ "$INTERFACE" = far3 ] && [ ${#HOST[@]} -eq 1 ]; then
    host copy small.d64 out $'HELL\xCF'
    expect_rc 1
    expect_err "bad escape in the name \"HELL"$'\xCF'"\" $rule"
    expect_eq "files copied with a name that is no UTF-8" "" "$(ls -A out)"
  fi
  finish
}

# A name that is not in the listing, or not written as the listing writes names, stops
# the copy before anything is written.
case_names_not_listed() {
  make_small_image small.d64 || return 1
  mkdir out
  local row
  for row in \
    'NOPE|not in the listing of small.d64:' \
    'hello|not in the listing of small.d64:' \
    '..|not in the listing of small.d64:' \
    'SHIFTED|not in the listing of small.d64:' \
    '\xD3HIFTE|not in the listing of small.d64:' \
    '\xD3HIFTED\x|bad escape in the name' \
    'HEL\LO|bad escape in the name'; do
    host copy small.d64 out HELLO "$(shown "${row%%|*}")" WORLD
    expect_rc 1
    expect_err "tolvan-host: nothing copied:"
    expect_err "${row#*|} \"$(shown "${row%%|*}")\""
    expect_host_messages_only
    expect_eq "files copied with ${row%%|*} among the names" "" "$(ls -A out)"
  done
  expect_copy small.d64 "$W/right" '_HIFTED.prg|shifted.bin' -- '\xD3HIFTED'
  finish
}

case_destination() {
  make_small_image small.d64 || return 1
  touch plain-file
  host copy small.d64 "$W/missing"
  expect_rc 1
  expect_err "tolvan-host: no such destination folder: $W/missing"
  [ ! -e "$W/missing" ] || fail "the missing destination was created"
  host copy small.d64 plain-file
  expect_rc 1
  expect_err 'tolvan-host: the destination plain-file is not a folder'
  expect_host_messages_only

  # A folder where WORLD.prg must go: that file cannot be written, the others are. The
  # plugin asks about no file to replace there.
  mkdir -p blocked/WORLD.prg
  host copy small.d64 blocked
  expect_rc 1
  expect_err 'tolvan-host: not every file could be written into blocked'
  expect_plugin_says Error 'Cannot write the file | ' "WORLD.prg | $(folder_reason) | " \
    'answered: Skip'
  expect_asked_overwrite
  expect_host_messages_only
  expect_eq "host files printed" $'blocked/HELLO.prg\nblocked/_HIFTED.prg' \
    "$(sed 's#\\#/#g' <<<"$OUT")"
  cmp -s blocked/HELLO.prg hello.bin || fail "HELLO.prg differs from its source"
  cmp -s blocked/_HIFTED.prg shifted.bin || fail "_HIFTED.prg differs from its source"
  expect_eq "what the blocking folder holds" "" "$(ls -A blocked/WORLD.prg)"

  # A folder the user may not write to. Root may write anywhere, so as root the host runs
  # as nobody; Wine needs a prefix of that user's own, so that part runs natively only.
  if [ ${#HOST[@]} -eq 1 ]; then
    local as_user=()
    if [ "$(id -u)" -eq 0 ]; then
      as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
    fi
    mkdir readonly
    chmod 555 readonly
    chmod 755 "$W" "$SCRATCH"
    chmod 644 small.d64
    # The build tree may lie where that user cannot enter: run a copy of the host and its
    # plugin from the scratch folder.
    local bin="$SCRATCH/as-user-bin"
    mkdir -p "$bin"
    cp "${HOST[0]}" "$(dirname "${HOST[0]}")/tolvan.so" "$bin/"
    chmod -R a+rX "$bin"
    timeout 60 "${as_user[@]}" "$bin/$(basename "${HOST[0]}")" copy small.d64 readonly \
      >"$W/.out" 2>"$W/.err"
    RC=$?
    ERR=$(cat "$W/.err")
    expect_rc 1
    expect_err 'tolvan-host: not every file could be written into readonly'
    expect_plugin_says Error 'Cannot write the file | ' 'HELLO.prg | Permission denied | '
    expect_eq "files written into a read-only folder" "" "$(ls -A readonly)"
  fi
  finish
}

case_plugin_file() {
  make_small_image small.d64 || return 1
  echo "not a library" >text.so
  cp text.so text.dll
  local row
  for row in \
    "$W/none.so|cannot load the plugin $W/none.so" \
    "$W/text.so|cannot load the plugin $W/text.so" \
    "$W/text.dll|cannot load the plugin $W/text.dll" \
    "$TOLVAN_STUB_PLUGIN|the plugin $TOLVAN_STUB_PLUGIN has no export named GetFiles"; do
    host --plugin "${row%%|*}" list small.d64
    expect_rc 1
    expect_err "tolvan-host: ${row#*|}"
    expect_eq "listing through ${row%%|*}" "" "$OUT"
    expect_host_messages_only
  done
  host_ok --plugin "$TOLVAN_PLUGIN_FILE" list small.d64
  expect_eq "title through --plugin" "SMALL [SM]" "$(head -n 1 <<<"$OUT")"

  # The program alone in a folder has no plugin beside it.
  local program=${HOST[${#HOST[@]} - 1]}
  mkdir alone
  cp "$program" alone/
  local saved=("${HOST[@]}")
  HOST[${#HOST[@]} - 1]=$W/alone/$(basename "$program")
  host list small.d64
  expect_rc 1
  expect_err "tolvan-host: cannot load the plugin"
  grep -qE 'alone.tolvan\.(so|dll)' <<<"$ERR" || fail "the message names no plugin beside the program: $ERR"
  HOST=("${saved[@]}")
  finish
}

# A plugin that exports GetGlobalInfoW is a FAR 3 plugin: it needs the exports the host
# calls, and a GetGlobalInfoW that the file manager would load it with.
case_far3_plugin_checks() {
  make_small_image small.d64 || return 1
  local stub=$TOLVAN_STUB_FAR3_NO_ANALYSE
  host --plugin "$stub" list small.d64
  expect_rc 1
  expect_err "tolvan-host: the plugin $stub (a FAR 3 plugin: it exports GetGlobalInfoW) has no export named AnalyseW"
  expect_eq "listing through $stub" "" "$OUT"
  expect_host_messages_only

  stub=$TOLVAN_STUB_FAR3_PLUGIN
  local row
  for row in \
    'no-size|GetGlobalInfoW gives no StructSize' \
    'no-title|GetGlobalInfoW gives no Title' \
    'no-description|GetGlobalInfoW gives no Description' \
    'no-guid|GetGlobalInfoW gives no Guid' \
    'newer-far|it needs FAR 3.0.0.9000 or newer, and tolvan-host acts as 3.0.0.6727'; do
    export TOLVAN_STUB_GLOBAL_INFO=${row%%|*}
    host --plugin "$stub" list small.d64
    expect_rc 1
    expect_err "tolvan-host: the file manager would not load the plugin $stub: ${row#*|}"
    expect_eq "listing through $stub with $TOLVAN_STUB_GLOBAL_INFO" "" "$OUT"
    expect_host_messages_only
  done
  # Sound, it gets as far as the file, and takes none.
  unset TOLVAN_STUB_GLOBAL_INFO
  host --plugin "$stub" list small.d64
  expect_rc 1
  expect_err "tolvan-host: the plugin does not take small.d64"
  finish
}

# Output that cannot be written fails the run, even when the work itself went well.
case_output_lost() {
  make_small_image small.d64 || return 1
  mkdir out
  local command
  for command in "list small.d64" "copy small.d64 out" "--help"; do
    # shellcheck disable=SC2086
    timeout 60 "${HOST[@]}" $command >/dev/full 2>"$W/.err"
    RC=$?
    ERR=$(tr -d '\r' <"$W/.err" | grep -v '^wine: ' || true)
    expect_rc 1
    expect_err 'tolvan-host: cannot write the output'
  done
  cmp -s out/HELLO.prg hello.bin || fail "the copy itself did not happen"
  finish
}
