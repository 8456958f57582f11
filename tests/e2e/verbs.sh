# End-to-end cases of the disk's verbs through the FAR 3 plugin: tolvan-host rename,
# copy-on-disk, attrib, label, mkdir and check, every question answered as the command
# says. What the plugin wrote is read back by others: cbmconvert extracts the files,
# cc1541 lists names, types, locks and blocks free, and validates the disk.

cbm_extract() {  # IMAGE FOLDER
  rm -rf "$2" && mkdir "$2"
  (cd "$2" && cbmconvert -N -d "$W/$1" >/dev/null 2>&1) || fail "cbmconvert cannot read $1"
}

# cc1541's listing of IMAGE without its first line and colours: the header, the entries,
# the blocks free.
cc1541_listing() {  # IMAGE
  cc1541 "$1" 2>/dev/null | tr -d '\r' | sed 's/\x1b\[[0-9;]*m//g' | sed -n '/^0 /,$p' |
    sed 's/ *$//' | grep -v '^$'
}

expect_same_file() {  # WHAT EXPECTED ACTUAL
  cmp -s "$2" "$3" || fail "$1: $3 does not hold the bytes of $2"
}

# A disk with GAME (PRG, 1000 bytes), NOTES (SEQ, 300) and LOCKED (PRG, locked).
three_files() {  # IMAGE
  make_file game.prg 1000 1
  make_file notes.seq 300 2
  make_file locked.prg 500 3
  host_ok new "$1" 'VERBS,01'
  host_ok put "$1" game.prg notes.seq locked.prg
  attrib_ok "$1" LOCKED --locked
}

# attrib, expecting success; the dialog it answers is printed on stderr.
attrib_ok() {  # IMAGE ARGS...
  host attrib "$@"
  expect_rc 0
  expect_err 'tolvan-host: the plugin asks (Attributes):'
}

case_rename_changes_the_name_alone_and_refuses_what_the_dos_refuses() {
  three_files disk.d64
  cp disk.d64 before.d64
  # NEW | exit status | what the plugin says
  while IFS='|' read -r old new rc said; do
    host rename disk.d64 "$old" "$new"
    expect_rc "$rc"
    if [ "$rc" -ne 0 ]; then
      expect_plugin_says Rename "$said"
      cmp -s disk.d64 before.d64 || fail "a refused rename ($old to $new) changed the image"
    fi
  done <<'CASES'
GAME|NOTES|1|"NOTES" is already on the disk.
GAME|SEVENTEEN CHARS 1|1|A disk file's name has 1 to 16 characters.
LOCKED|OPEN|1|"LOCKED" is locked.
CASES
  host_ok rename disk.d64 GAME 'SIXTEEN CHARS AB'
  expect_eq "rename prints" "renamed GAME to SIXTEEN CHARS AB" "$OUT"
  expect_eq "cc1541's listing" "$(printf '%s\n' '0 "verbs           " 01 2a' \
    '4    "sixteen chars ab" prg' '2    "notes"            seq' '2    "locked"           prg<' \
    '656 blocks free.')" "$(cc1541_listing disk.d64)"
  cbm_extract disk.d64 out
  expect_same_file "cbmconvert's renamed file" game.prg "out/sixteen chars ab.prg"
  cc1541 -V disk.d64 >/dev/null 2>&1 || fail "cc1541 -V refuses the renamed disk"
  finish
}

case_copy_on_the_disk_gives_a_second_file_of_the_same_bytes() {
  three_files disk.d64
  host_ok copy-on-disk disk.d64 NOTES COPY
  expect_eq "copy prints" "added COPY" "$OUT"
  host copy-on-disk disk.d64 GAME COPY
  expect_rc 0
  expect_plugin_says Warning 'The disk holds a file of this name already: | COPY' 'answered: Overwrite'
  expect_eq "copy over prints" "$(printf 'removed COPY\nadded COPY')" "$OUT"
  host copy-on-disk disk.d64 GAME GAME
  expect_rc 1
  expect_plugin_says Copy "A file cannot be copied onto itself."
  cbm_extract disk.d64 out
  expect_same_file "cbmconvert's COPY" game.prg out/copy.prg
  expect_same_file "cbmconvert's GAME" game.prg out/game.prg
  expect_eq "blocks free (cc1541)" "$((664 - 4 - 2 - 2 - 4)) blocks free." \
    "$(cc1541_listing disk.d64 | tail -n 1)"
  finish
}

case_attributes_on_a_mixed_selection_keep_what_is_not_given() {
  three_files disk.d64
  attrib_ok disk.d64 GAME NOTES LOCKED --type USR
  expect_err 'Attributes of 3 files | Type: | (*) USR | [?] Locked (<) | [x] Closed'
  expect_eq "attrib prints" "$(printf '%s\n' 'GAME: PRG -> USR' 'NOTES: SEQ -> USR' 'LOCKED: PRG< -> USR<')" "$OUT"
  attrib_ok disk.d64 NOTES LOCKED --unlocked --open
  expect_eq "attrib prints" "$(printf '%s\n' 'NOTES: USR -> *USR' 'LOCKED: USR< -> *USR')" "$OUT"
  expect_eq "cc1541's entries" "$(printf '%s\n' '4    "game"             usr' \
    '2    "notes"           *usr' '2    "locked"          *usr')" \
    "$(cc1541_listing disk.d64 | sed -n '2,4p')"
  finish
}

case_the_disk_name_and_id() {
  for format in d64 d71 d81; do
    host_ok new "disk.$format" 'OLD NAME,01'
    host_ok label "disk.$format" 'SIXTEEN CHARS AB,Z'
    expect_eq "label prints ($format)" "OLD NAME [01] -> SIXTEEN CHARS AB [Z]" "$OUT"
    expect_eq "cc1541's header ($format)" '0 "sixteen chars ab" z' \
      "$(cc1541_listing "disk.$format" | head -n 1 | sed 's/  *[0-9a-z]*$//; s/ *$//')"
  done
  host label disk.d64 'NAME,XYZ'
  expect_rc 1
  expect_plugin_says 'Disk name and ID' 'Give the disk name, a comma and an ID of 1 or 2 characters:'
  finish
}

case_d81_folders_from_the_smallest_to_the_largest_and_too_little_room() {
  host_ok new disk.d81 'FOLDERS,81'
  while IFS='|' read -r name blocks rc; do
    host mkdir disk.d81 "$name" "$blocks"
    expect_rc "$rc"
  done <<'CASES'
SMALL|120|0
TOOSMALL|80|1
LARGEST|1600|0
TOOLARGE|1640|1
CASES
  expect_eq "cc1541's entries" "$(printf '%s\n' '120  "small"            cbm' '1600  "largest"          cbm')" \
    "$(cc1541_listing disk.d81 | sed -n '2,3p')"
  expect_eq "blocks free (cc1541)" "$((3160 - 1720)) blocks free." "$(cc1541_listing disk.d81 | tail -n 1)"
  # Within SMALL two tracks are left: too little for one inside.
  host mkdir disk.d81 SMALL/INNER 120
  expect_rc 1
  expect_plugin_says 'Make folder' 'There is no run of 3 free tracks (120 blocks) for a folder.'
  host mkdir disk.d64 X 120
  new_d64() { host_ok new disk.d64 'D64,01'; }
  new_d64
  host mkdir disk.d64 X 120
  expect_rc 1
  expect_plugin_says 'Make folder' 'A 1541 (D64) disk holds no folders'
  finish
}

case_put_delete_and_rename_inside_a_new_sub_directory() {
  host_ok new disk.d81 'FOLDERS,81'
  host_ok mkdir disk.d81 PART 200
  make_file inner.prg 2000 4
  make_file gone.seq 300 5
  make_file top.prg 100 6
  host_ok put disk.d81 top.prg
  host_ok --into PART put disk.d81 inner.prg gone.seq
  expect_eq "put inside prints" "$(printf 'added PART/INNER\nadded PART/GONE')" "$OUT"
  host delete disk.d81 PART/GONE
  expect_rc 0
  expect_eq "delete inside prints" "removed PART/GONE" "$OUT"
  host_ok rename disk.d81 PART/INNER RENAMED
  expect_eq "rename inside prints" "renamed PART/INNER to PART/RENAMED" "$OUT"
  host rename disk.d81 PART/RENAMED TOP
  expect_rc 0
  host_ok mkdir disk.d81 PART/SUB 120
  expect_eq "mkdir inside prints" "added PART/SUB" "$OUT"
  host_ok list disk.d81
  expect_eq "listing" "$(printf '%s\n' 'FOLDERS [81]' '   <dir>  PART' '    2000  PART/TOP' \
    '   <dir>  PART/SUB' '     100  TOP' '2 files, 2100 bytes')" "$(sed -n '1,6p' <<<"$OUT")"
  # The 1581's rules read back: the root counts the partition used.
  expect_eq "blocks free (cc1541)" "$((3160 - 200 - 1)) blocks free." "$(cc1541_listing disk.d81 | tail -n 1)"
  host_ok check disk.d81
  finish
}

case_check_finds_a_sub_directorys_file_marked_free_in_its_own_bam_and_fixes_it_there() {
  host_ok new disk.d81 'FOLDERS,81'
  host_ok mkdir disk.d81 PART 200
  make_file inner.prg 2000 4
  make_file top.prg 300 5
  host_ok --into PART put disk.d81 inner.prg
  host_ok put disk.d81 top.prg
  host_ok check disk.d81
  # A D81 is 40 sectors a track. PART's first track (from the root's first slot at 40/3)
  # holds its BAM for tracks 1-40 at sector 1, 6 bytes a track from 0x10, the count first;
  # INNER is the first slot of PART's directory at sector 3.
  d81_at() { echo $(((($1 - 1) * 40 + $2) * 256)); }
  local part slot t s entry
  part=$(byte_at disk.d81 $(($(d81_at 40 3) + 3)))
  slot=$(d81_at "$part" 3)
  t=$(byte_at disk.d81 $((slot + 3)))
  s=$(byte_at disk.d81 $((slot + 4)))
  entry=$(($(d81_at "$part" 1) + 0x10 + 6 * (t - 1)))
  cp disk.d81 good.d81
  set_bytes disk.d81 "$entry" $(($(byte_at disk.d81 "$entry") + 1))
  set_bytes disk.d81 $((entry + 1 + s / 8)) $(($(byte_at disk.d81 $((entry + 1 + s / 8))) | 1 << (s % 8)))
  cp disk.d81 damaged.d81
  host check disk.d81
  expect_rc 1
  grep -qF "In \"PART\": Reached but marked free (the DOS would write over them): $t/$s." <<<"$OUT" ||
    fail "the report lacks PART's $t/$s: $OUT"
  cmp -s disk.d81 damaged.d81 || fail "check without --fix changed the image"
  host check --fix disk.d81
  expect_rc 1
  expect_plugin_says 'Check the disk' 'answered: Mark used'
  host_ok check disk.d81
  expect_eq "the last line after the fix" "Disagreements: 0" "$(tail -n 1 <<<"$OUT")"
  cmp -s disk.d81 good.d81 || fail "the fixed image is not the image before the bit was cleared"
  mkdir out
  host_ok copy disk.d81 "$W/out" PART/INNER
  expect_same_file "the reader's INNER after the fix" inner.prg out/INNER.prg
  # cbmconvert skips partitions: it reads the root's file back.
  cbm_extract disk.d81 cbm
  expect_same_file "cbmconvert's TOP after the fix" top.prg cbm/top.prg
  finish
}

case_check_finds_free_sectors_that_files_reach_and_the_fix_only_marks_them_used() {
  host_ok new disk.d64 'CHECK,01'
  make_file game.prg 1000 1
  host_ok put disk.d64 game.prg
  host_ok check disk.d64
  expect_eq "the last line" "Disagreements: 0" "$(tail -n 1 <<<"$OUT")"
  # GAME's first sector (17/0) marked free, and a loader's 1/0 marked used.
  local bam
  bam=$(offset_of 18 0)
  set_bytes disk.d64 $((bam + 4 * 17)) $(($(byte_at disk.d64 $((bam + 4 * 17))) + 1))
  set_bytes disk.d64 $((bam + 4 * 17 + 1)) $(($(byte_at disk.d64 $((bam + 4 * 17 + 1))) | 1))
  set_bytes disk.d64 $((bam + 4 * 1)) 20 254
  cp disk.d64 damaged.d64
  host check disk.d64
  expect_rc 1
  grep -qF 'Reached but marked free (the DOS would write over them): 17/0.' <<<"$OUT" ||
    fail "the report lacks 17/0: $OUT"
  grep -qF 'Marked used but reached by nothing (a loader'"'"'s, or lost): 1/0.' <<<"$OUT" ||
    fail "the report lacks 1/0: $OUT"
  cmp -s disk.d64 damaged.d64 || fail "check without --fix changed the image"
  host check --fix disk.d64
  expect_rc 1
  expect_plugin_says 'Check the disk' 'answered: Mark used'
  host check disk.d64
  expect_rc 1
  expect_eq "after the fix" "$(printf '%s\n' '  Marked used but reached by nothing (a loader'"'"'s, or lost): 1/0.')" \
    "$(grep -F '  Marked' <<<"$OUT")"
  grep -qF 'Reached but marked free' <<<"$OUT" && fail "the fix left 17/0 free"
  cbm_extract disk.d64 out
  expect_same_file "cbmconvert's GAME after the fix" game.prg out/game.prg
  finish
}
