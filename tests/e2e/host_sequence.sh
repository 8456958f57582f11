# End-to-end cases on the host's side of the FAR 3 interface: a plugin that writes down
# every call (stub_far3_recorder.cpp) shows what tolvan-host passes, in which order, and
# what it does with what the plugin gives back.

RECORDER=$TOLVAN_STUB_FAR3_RECORDER

# A path of the scratch folder as the host passes it on: under Wine, on drive Z:.
host_path() {  # PATH
  if [ ${#HOST[@]} -gt 1 ]; then
    local path="Z:$1"
    printf '%s' "${path//\//\\}"
  else
    printf '%s' "$1"
  fi
}

# host with the recorder as the plugin and a fresh log; sets LOG to what it wrote.
recorded() {  # HOST_ARGS...
  export TOLVAN_STUB_LOG=$W/calls.log
  rm -f "$TOLVAN_STUB_LOG"
  host --plugin "$RECORDER" "$@"
  LOG=$(tr -d '\r' <"$TOLVAN_STUB_LOG" 2>/dev/null)
}

# What the file manager does to load the plugin and open a file with it, up to the panel.
opening() {  # IMAGE BUFFER_SIZE
  cat <<LINES
GetGlobalInfoW StructSize right
SetStartupInfoW StructSize right FSF set, StructSize right, ModuleName $(basename "$RECORDER"), Message set, InputBox set
GetPluginInfoW StructSize right
AnalyseW StructSize right FileName $(host_path "$1") BufferSize $2 starts 00 01 OpMode 0
OpenW StructSize right OpenFrom 9 Guid zero; OpenAnalyseInfo StructSize right, Info AnalyseW's, Handle AnalyseW's
GetOpenPanelInfoW StructSize right hPanel the panel
GetFindDataW StructSize right hPanel the panel OpMode 0
FreeFindDataW StructSize right hPanel the panel PanelItem GetFindDataW's ItemsNumber 5
LINES
}

# The file manager drops its list, each item's UserData with it, then closes the panel.
closing() {
  cat <<'LINES'
FreeData 0x64 StructSize right hPlugin the host's own
FreeData 0x65 StructSize right hPlugin the host's own
FreeData 0x66 StructSize right hPlugin the host's own
FreeData 0x67 StructSize right hPlugin the host's own
FreeData 0x68 StructSize right hPlugin the host's own
ClosePanelW StructSize right hPanel the panel
LINES
}

# The listing: the ".." item left out, names as UTF-8, escapes where a terminal could not
# show the name, a character beyond 16 bits as itself.
case_list() {
  make_file disk.d64 200000 disk
  make_file small.d64 1000 small
  recorded list disk.d64
  expect_rc 0
  expect_eq "listing" "RECORDER
     100  ONE
     200  A\\u005CB\\u0001\\u2028\\uD800
     300  ONE
     400  F😀
4 files, 1000 bytes
-- Disk --
Name: A\\u005CB\\u0001\\u2028\\uD800
ONE:
12 BLOCKS FREE." "$OUT"
  expect_eq "calls of list" "$(opening "$W/disk.d64" 131072; closing)" "$LOG"
  # A file shorter than the file manager's look at its start is given whole.
  recorded list small.d64
  expect_eq "calls of list with a small file" "$(opening "$W/small.d64" 1000; closing)" "$LOG"
  finish
}

# GetFilesW gets the host's copies of the items the names pick, in listing order, each
# with the plugin's UserData and Flags and PPIF_SELECTED, its text kept (a missing column
# stays missing), the destination made absolute, Move 0 and OpMode 0.
case_copy() {
  make_file disk.d64 2000 disk
  mkdir out
  local picked
  picked="GetFilesW StructSize right hPanel the panel ItemsNumber 3 Move 0 OpMode 0 DestPath $(host_path "$W/out")
  ONE size 100 Flags 0x40000001 UserData 0x64 FreeData kept Description PRG columns 2: PRG (null)
  A\\B<0001><2028><D800> size 200 Flags 0x40000002 UserData 0x65 FreeData kept Description PRG columns 2: PRG (null)
  ONE size 300 Flags 0x40000003 UserData 0x67 FreeData kept Description PRG columns 2: PRG (null)"
  local row
  for row in '1|0|' '0|1|not every file could be written into out' \
    '-1|1|the plugin cancelled the copy into out' '2|1|not every file could be written into out'; do
    export TOLVAN_STUB_GET_FILES=${row%%|*}
    recorded copy disk.d64 out 'A\u005cB\u0001\u2028\ud800' ONE
    expect_rc "$(cut -d'|' -f2 <<<"$row")"
    if [ -n "${row##*|}" ]; then expect_err "tolvan-host: ${row##*|}"; fi
    expect_eq "printed with GetFilesW giving $TOLVAN_STUB_GET_FILES" "" "$OUT"
    expect_eq "calls of copy with GetFilesW giving $TOLVAN_STUB_GET_FILES" \
      "$(opening "$W/disk.d64" 2000; echo "$picked"; closing)" "$LOG"
  done
  finish
}

# A name the listing does not hold stops the copy before GetFilesW.
case_copy_of_no_listed_name() {
  make_file disk.d64 2000 disk
  mkdir out
  recorded copy disk.d64 out ONE TWO
  expect_rc 1
  expect_err 'tolvan-host: nothing copied:'
  expect_err 'not in the listing of disk.d64: "TWO"'
  expect_eq "calls of a copy that stops" "$(opening "$W/disk.d64" 2000; closing)" "$LOG"
  finish
}

# A plugin that asks during a copy: no one is there, so each dialog is answered as Enter
# would answer it, the first button or the text offered, and what the plugin says goes to
# stderr with the answer given; a progress message prints nothing, the screen and taskbar
# functions take what they are given, and a path is shortened in the middle.
case_dialogs_answered_as_enter_would() {
  make_file disk.d64 2000 disk
  mkdir out
  export TOLVAN_STUB_ASK=1 TOLVAN_STUB_GET_FILES=1
  recorded copy disk.d64 out ONE
  unset TOLVAN_STUB_ASK
  expect_rc 0
  local dest
  dest=$(host_path "$W/out")
  expect_eq "what the host answered" "InputBox gives 1: $dest
InputBox with room for 5 gives 1: ${dest:0:4}
Message of three buttons gives 0
Message of one button gives 0
Message with FMSG_MB_YESNO gives 0
Message with FMSG_ALLINONE gives 0
SaveScreen gives a screen
Message without buttons gives 0
AdvControl ACTL_SETPROGRESSSTATE gives 1
AdvControl ACTL_SETPROGRESSVALUE gives 1
RestoreScreen done
TruncPathStr to 20: C:\\...\\GAME.prg
TruncPathStr to 20: /.../disks/GAME.prg
TruncPathStr to 20: \\\\server\\share\\...rg
TruncPathStr to 20: C:\\...-LONG-NAME.prg
TruncPathStr to 20: C:\\GAME.prg" \
    "$(grep -e '^InputBox' -e '^Message' -e '^SaveScreen' -e '^AdvControl' -e '^RestoreScreen' \
      -e '^TruncPathStr' <<<"$LOG")"
  expect_eq "what the host printed" \
    'tolvan-host: the plugin says (Warning): The file is there: | OUT\ONE.prg | answered: Rock & Roll
tolvan-host: the plugin says (Warning): The file is there:
tolvan-host: the plugin says (Warning): The file is there: | OUT\ONE.prg | answered: Yes
tolvan-host: the plugin says (All): in one | answered: Yes' "$ERR"
  finish
}

# OpenW declines the file: with PANEL_STOP, having told the user why, whose words the host
# prints; with null, without a word. Neither is a panel: nothing more is called, nothing
# closed, and the host fails.
case_open_declined() {
  make_file disk.d64 2000 disk
  mkdir out
  local declined
  declined=$(opening "$W/disk.d64" 2000 | head -n 5)
  local command
  for command in list copy; do
    local args=(disk.d64)
    [ "$command" = copy ] && args+=(out)
    export TOLVAN_STUB_OPEN=stop
    recorded "$command" "${args[@]}"
    expect_rc 1
    expect_eq "what the host printed after PANEL_STOP" \
      'tolvan-host: the plugin says (Error): Cannot open this
tolvan-host: cannot read the disk image disk.d64: the plugin stopped there and said why' "$ERR"
    expect_eq "calls of $command after PANEL_STOP" "$declined
Message of one button gives 0" "$LOG"
    export TOLVAN_STUB_OPEN=null
    recorded "$command" "${args[@]}"
    expect_rc 1
    expect_eq "what the host printed after a null" \
      'tolvan-host: cannot read the disk image disk.d64: the plugin could not open it (unreadable, or not a disk image)' \
      "$ERR"
    expect_eq "calls of $command after a null" "$declined" "$LOG"
    expect_eq "printed by $command" "" "$OUT"
  done
  unset TOLVAN_STUB_OPEN
  expect_eq "files copied" "" "$(ls -A out)"
  finish
}
