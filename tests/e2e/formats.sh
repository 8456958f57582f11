# Every image kind the FAR 3 plugin opens, through tolvan-host: 40-track D64s with the
# SpeedDOS and DolphinDOS BAMs, D71s and D81s made by cc1541 and by cbmconvert, a D81 with
# sub-directories and partitions, and T64 tapes (format_fixtures makes the last two).

# Makes the images of format_fixtures in $W; skips the case where it cannot run.
make_fixtures() {
  # shellcheck disable=SC2086
  if ! ${TOLVAN_E2E_FIXTURES:?} "$W" >"$W/.fixtures" 2>&1; then
    fail "format_fixtures failed: $(cat "$W/.fixtures")"
    return 1
  fi
}

# The listing of IMAGE must begin with exactly the lines LINES (its title, its items and
# its totals), and hold each line of FACTS among the info panel's lines after them.
expect_list() {  # IMAGE LINES FACTS
  local lines
  host_ok list "$1"
  lines=$(printf '%s\n' "$2" | wc -l)
  expect_eq "listing of $(basename "$1")" "$2" "$(head -n "$lines" <<<"$OUT")"
  while IFS= read -r fact; do
    grep -qxF -- "$fact" <<<"$OUT" || fail "the listing of $(basename "$1") lacks \"$fact\": $OUT"
  done <<<"$3"
}

# A copy of IMAGE into a fresh folder DEST (NAMES as list prints them, or everything when
# none): DEST then holds exactly the "PATH|SOURCE" pairs, each file equal to its source,
# paths below DEST as "FOLDER/NAME", and the host printed each file it wrote.
expect_tree_copy() {  # IMAGE DEST "PATH|SOURCE"... [-- NAME...]
  local image=$1 dest=$2 pairs=() pair want have printed
  shift 2
  while [ $# -gt 0 ] && [ "$1" != "--" ]; do
    pairs+=("$1")
    shift
  done
  [ $# -gt 0 ] && shift
  mkdir -p "$dest"
  host_ok copy "$image" "$dest" "$@"
  for pair in "${pairs[@]}"; do
    if [ ! -f "$dest/${pair%%|*}" ]; then
      fail "no host file ${pair%%|*}"
    elif ! cmp -s "$dest/${pair%%|*}" "${pair#*|}"; then
      fail "host file ${pair%%|*} differs from ${pair#*|}"
    fi
  done
  want=$(for pair in "${pairs[@]}"; do printf '%s\n' "${pair%%|*}"; done | LC_ALL=C sort)
  have=$(cd "$dest" && find . -type f -printf '%P\n' | LC_ALL=C sort)
  expect_eq "files below $(basename "$dest")" "$want" "$have"
  # Under Wine the separators are "\".
  printed=$(sed 's#\\#/#g' <<<"$OUT" | LC_ALL=C sort)
  want=$(for pair in "${pairs[@]}"; do printf '%s\n' "$dest/${pair%%|*}"; done | LC_ALL=C sort)
  expect_eq "host files printed" "$want" "$printed"
}

# cc1541's images of each format: every file copies out as it went in, and the blocks
# free are the drive's: a 40-track D64 counts tracks 36 to 40 from its extended BAM, and a
# D71 counts side 1 from 18/0, where cc1541 leaves its counts at 0.
case_cc1541_images() {
  make_file one.bin 3000 one     # 12 blocks
  make_file two.bin 60000 two    # 237 blocks
  make_file high.bin 9000 high   # 36 blocks, from track 36 on
  local c opts image format free
  for c in '-4|speed.d64|1541 (D64), 40 tracks|464' '-5|dolphin.d64|1541 (D64), 40 tracks|464' \
    '|cc.d71|1571 (D71), 70 tracks|415' '|cc.d81|1581 (D81), 80 tracks|2911'; do
    IFS='|' read -r opts image format free <<<"$c"
    local high=()
    if [ -n "$opts" ]; then high=(-r 36 -f high -w high.bin); fi
    # shellcheck disable=SC2086
    make_image "$image" $opts -n 'formats' -i 'fm' -f one -w one.bin -f two -w two.bin \
      "${high[@]}" || return 1
    if [ -n "$opts" ]; then
      expect_list "$image" 'FORMATS [FM]
    3000  ONE
   60000  TWO
    9000  HIGH
3 files, 72000 bytes' "Format: $format
$free BLOCKS FREE."
      expect_tree_copy "$image" "$W/out-$image" 'ONE.prg|one.bin' 'TWO.prg|two.bin' \
        'HIGH.prg|high.bin'
    else
      expect_list "$image" 'FORMATS [FM]
    3000  ONE
   60000  TWO
2 files, 63000 bytes' "Format: $format
$free BLOCKS FREE."
      expect_tree_copy "$image" "$W/out-$image" 'ONE.prg|one.bin' 'TWO.prg|two.bin'
    fi
  done
  finish
}

# cbmconvert's D71 and D81: its header, the 1581's DOS type, its own places for the files.
case_cbmconvert_images() {
  make_file one.prg 3000 one
  make_file two.prg 60000 two
  local c option image format free dos_type
  for c in '-D7|cbm.d71|1571 (D71), 70 tracks|1079|2A' '-D8|cbm.d81|1581 (D81), 80 tracks|2911|3D'; do
    IFS='|' read -r option image format free dos_type <<<"$c"
    if ! cbmconvert "$option" "$image" -n one.prg two.prg >"$W/.cbmconvert" 2>&1; then
      fail "cbmconvert $option $image failed: $(cat "$W/.cbmconvert")"
      return 1
    fi
    expect_list "$image" 'CBMCONVERT   2.0 [98]
    3000  ONE
   60000  TWO
2 files, 63000 bytes' "Format: $format
DOS type: $dos_type
$free BLOCKS FREE."
    expect_tree_copy "$image" "$W/out-$image" 'ONE.prg|one.prg' 'TWO.prg|two.prg'
  done
  finish
}

# A D81's sub-directories list as folders with their items below them ("PART/NAME"); a
# copy of everything makes host folders of them; names inside copy from their folders; a
# plain partition and a sub-directory the reader refuses copy as the bytes of their blocks.
case_subdirectories() {
  make_fixtures || return 1
  expect_list folders.d81 'FOLDERS [F1]
     500  TOP
   <dir>  PART
    9000  PART/INNER
   <dir>  PART/SUB
     300  PART/SUB/DEEP
    2560  RAW
   30720  BROKEN
5 files, 43080 bytes' 'Format: 1581 (D81), 80 tracks
Files: 4
Blocks used: 372
2788 BLOCKS FREE.'
  expect_tree_copy folders.d81 "$W/all" 'TOP.prg|TOP.want' 'PART/INNER.prg|INNER.want' \
    'PART/SUB/DEEP.prg|DEEP.want' 'RAW.cbm|RAW.want' 'BROKEN.cbm|BROKEN.want'
  expect_tree_copy folders.d81 "$W/some" 'DEEP.prg|DEEP.want' 'INNER.prg|INNER.want' \
    'TOP.prg|TOP.want' -- PART/SUB/DEEP TOP PART/INNER
  expect_tree_copy folders.d81 "$W/sub" 'SUB/DEEP.prg|DEEP.want' -- PART/SUB
  host copy folders.d81 "$W/some" PART/NONE
  expect_rc 1
  expect_err 'not in the listing of folders.d81: "PART/NONE"'
  # A folder of that name is there already: it is never written into.
  rm "$W/all/PART/INNER.prg"
  host copy folders.d81 "$W/all" PART
  expect_rc 1
  expect_plugin_says Error 'Cannot write the file | ' 'PART | ' '| answered: Skip'
  [ ! -e "$W/all/PART/INNER.prg" ] || fail "the copy wrote into the folder that was there"
  finish
}

# A tape's entries as PRG files, their start address first; its name alone as the title;
# an end address past the next file and a used count of 0 repaired.
case_tapes() {
  make_fixtures || return 1
  expect_list tape.t64 'MY TAPE
    3002  FIRST
    2002  SECOND
2 files, 5004 bytes' 'Format: T64 tape
Name: MY TAPE'
  if grep -q 'BLOCKS FREE\|^ID:' <<<"$OUT"; then fail "a tape shows an ID or blocks free: $OUT"; fi
  expect_tree_copy tape.t64 "$W/tape" 'FIRST.prg|FIRST.want' 'SECOND.prg|SECOND.want'
  expect_list quirks.t64 'QUIRKS
     702  ONE
      92  TWO
2 files, 794 bytes' 'Format: T64 tape'
  expect_tree_copy quirks.t64 "$W/quirks" 'ONE.prg|ONE.want' 'TWO.prg|TWO.want' -- TWO ONE
  finish
}

# A D71 or D81 of another size says what it should be.
case_wrong_sizes() {
  head -c 1000 /dev/zero >short.d81
  host list short.d81
  expect_rc 1
  expect_plugin_says Error 'Cannot read the disk image' \
    'Not a D81 image: a D81 image is 819,200 bytes, or 822,400 with its error table; this file is 1,000 bytes.'
  finish
}
