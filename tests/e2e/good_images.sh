# End-to-end cases on sound images that cc1541 makes: every listed size and every copied
# file is checked against the file it was made from.

# 144 entries fill all 18 directory sectors of track 18.
case_directory_of_144_entries() {
  local args=() listing=() copies=() i name size
  for i in $(seq 1 144); do
    name=$(printf 'file %03d' "$i")
    size=$(((i * 97) % 700 + 1))
    make_file "f$i.bin" "$size" "file$i"
    args+=(-f "$name" -w "f$i.bin")
    listing+=("$size|${name^^}")
    copies+=("${name^^}.prg|f$i.bin")
  done
  make_image many.d64 -n 'many files' -i 'mf' "${args[@]}" || return 1
  expect_listing many.d64 'MANY FILES [MF]' "${listing[@]}"
  expect_copy many.d64 "$W/all" "${copies[@]}"
  expect_copy many.d64 "$W/some" 'FILE 001.prg|f1.bin' 'FILE 077.prg|f77.bin' \
    'FILE 144.prg|f144.bin' -- 'FILE 144' 'FILE 001' 'FILE 077'
  finish
}

# Names as the disk holds them: spaces, shifted spaces (0xA0) inside, bytes a terminal
# cannot show, characters that host names replace, and Windows device names.
case_names() {
  local table=(
    # cc1541 name      | listed as          | host file
    'two words|TWO WORDS|TWO WORDS.prg'
    'ab#a0cd|AB CD|AB CD.prg'
    'x#a0#a0y|X  Y|X  Y.prg'
    'sixteen chars ab|SIXTEEN CHARS AB|SIXTEEN CHARS AB.prg'
    'a#2fb#3ac#2ad|A/B:C*D|A_B_C_D.prg'
    'q#3fw#22#3c#3e#7c|Q?W"<>||Q_W____.prg'
    'back#5cslash|BACK\x5CSLASH|BACK_SLASH.prg'
    'Mixed|\xCDIXED|_IXED.prg'
    '#01#ff#7f|\x01\xFF\x7F|___.prg'
    'comma, semi;.|COMMA, SEMI;.|COMMA_ SEMI_..prg'
    'game.prg|GAME.PRG|GAME.PRG'
    'setup.prg.bat|SETUP.PRG.BAT|SETUP.PRG.BAT.prg'
    'x.prg.|X.PRG.|X.PRG..prg'
    'con|CON|_CON.prg'
    'lpt1|LPT1|_LPT1.prg'
    'nul.txt|NUL.TXT|_NUL.TXT.prg'
    'aux.prg|AUX.PRG|_AUX.PRG'
  )
  local args=() listing=() copies=() i=0 row disk listed host_name size
  for row in "${table[@]}"; do
    i=$((i + 1))
    disk=${row%%|*}
    host_name=${row##*|}
    listed=${row#*|}
    listed=${listed%|*}
    size=$((i * 131))
    make_file "n$i.bin" "$size" "name$i"
    args+=(-f "$disk" -w "n$i.bin")
    listing+=("$size|$listed")
    copies+=("$host_name|n$i.bin")
  done
  make_image names.d64 -n 'names' -i 'nm' "${args[@]}" || return 1
  expect_listing names.d64 'NAMES [NM]' "${listing[@]}"
  expect_copy names.d64 "$W/all" "${copies[@]}"
  # Names typed back as the listing printed them, escapes included.
  expect_copy names.d64 "$W/typed" 'BACK_SLASH.prg|n7.bin' '_IXED.prg|n8.bin' '___.prg|n9.bin' \
    'AB CD.prg|n2.bin' 'Q_W____.prg|n6.bin' \
    -- 'BACK\x5CSLASH' '\xcdIXED' '\x01\xFF\x7F' 'AB CD' 'Q?W"<>|'
  # FAR 3 names typed with \uHHHH escapes, in either case of hex digit.
  if [ "$INTERFACE" = far3 ]; then
    expect_copy names.d64 "$W/escaped" 'BACK_SLASH.prg|n7.bin' '_IXED.prg|n8.bin' \
      '___.prg|n9.bin' 'TWO WORDS.prg|n1.bin' \
      -- 'BACK\u00A3SLASH' '\u2572IXED' '\u00a4\u03c0\u25E5' 'TWO\u0020WORDS'
  fi
  finish
}

# Two entries of one name (cc1541 -N), and two names that give one host name: every entry
# is listed; a copy writes each host file in listing order, the later over the earlier,
# and a name stands for every entry that carries it. The FAR 1.x plugin finds an entry by
# its name, so both TWIN entries give the first one's bytes; the FAR 3 plugin knows each
# listed item, so each gives its own and the second's stay.
case_duplicate_names() {
  make_file first.bin 700 first
  make_file second.bin 1900 second
  make_file slash.bin 300 slash
  make_file colon.bin 555 colon
  make_image twins.d64 -n 'twins' -i 'tw' -f 'twin' -w first.bin -N -f 'twin' -w second.bin \
    -f 'a#2fb' -w slash.bin -f 'a#3ab' -w colon.bin || return 1
  expect_listing twins.d64 'TWINS [TW]' '700|TWIN' '1900|TWIN' '300|A/B' '555|A:B'
  local twin
  twin=$(per_interface first.bin second.bin)
  # The second entry of each host name comes to a file the first one wrote.
  ASKED='TWIN.prg A_B.prg' expect_copy twins.d64 "$W/all" "TWIN.prg|$twin" 'A_B.prg|colon.bin'
  ASKED='TWIN.prg' expect_copy twins.d64 "$W/named" "TWIN.prg|$twin" -- 'TWIN'
  finish
}

# The same, with a file of each host name in the folder before: each name is replaced
# twice in one copy, and the host prints it once, though the second file may well take
# the inode (under Wine the file index) that the first replacement freed.
case_duplicate_names_over_files_there() {
  make_file first.bin 700 first
  make_file second.bin 1900 second
  make_file colon.bin 555 colon
  make_image twins.d64 -n 'twins' -i 'tw' -f 'twin' -w first.bin -N -f 'twin' -w second.bin \
    -f 'a#2fb' -w first.bin -f 'a#3ab' -w colon.bin || return 1
  mkdir -p "$W/over"
  make_file "$W/over/TWIN.prg" 10 old
  make_file "$W/over/A_B.prg" 20 old
  ASKED='TWIN.prg TWIN.prg A_B.prg A_B.prg' expect_copy twins.d64 "$W/over" \
    "TWIN.prg|$(per_interface first.bin second.bin)" 'A_B.prg|colon.bin'
  finish
}

# The first of two entries of one name has no chain: by name, the FAR 1.x plugin finds
# that one twice and writes nothing; the FAR 3 plugin copies each entry in turn, the empty
# one first, so the second one's bytes replace it (after the question).
case_duplicate_name_without_data_first() {
  make_file second.bin 1900 second
  make_image empty-twin.d64 -n 'twins' -i 'tw' -f 'twin' -L -N -f 'twin' -w second.bin ||
    return 1
  expect_listing empty-twin.d64 'TWINS [TW]' '0|TWIN' '1900|TWIN'
  if [ "$INTERFACE" = far3 ]; then
    ASKED='TWIN.prg' expect_copy empty-twin.d64 "$W/named" 'TWIN.prg|second.bin' -- 'TWIN'
    expect_no_note_of_no_data
  else
    expect_copy empty-twin.d64 "$W/named" -- 'TWIN'
    expect_err 'tolvan-host: TWIN holds no data: no host file written'
  fi
  finish
}

# An entry without a chain (cc1541 -L) is listed with 0 bytes. The FAR 1.x plugin writes
# no host file for it, and the host says so; the FAR 3 plugin writes an empty one.
case_entry_without_chain() {
  make_file before.bin 400 before
  make_file after.bin 800 after
  : >empty.bin
  make_image ghost.d64 -n 'ghost' -i 'gh' -f 'before' -w before.bin -f 'ghost' -L \
    -f 'after' -w after.bin || return 1
  expect_listing ghost.d64 'GHOST [GH]' '400|BEFORE' '0|GHOST' '800|AFTER'
  if [ "$INTERFACE" = far3 ]; then
    expect_copy ghost.d64 "$W/all" 'BEFORE.prg|before.bin' 'GHOST.prg|empty.bin' \
      'AFTER.prg|after.bin'
    expect_no_note_of_no_data
    expect_copy ghost.d64 "$W/named" 'GHOST.prg|empty.bin' -- GHOST
    expect_no_note_of_no_data
    # Over a file of that name: replaced by the empty file, after the question.
    mkdir -p "$W/over"
    make_file "$W/over/GHOST.prg" 300 old
    ASKED='GHOST.prg' expect_copy ghost.d64 "$W/over" 'GHOST.prg|empty.bin' -- GHOST
  else
    expect_copy ghost.d64 "$W/all" 'BEFORE.prg|before.bin' 'AFTER.prg|after.bin'
    expect_err 'tolvan-host: GHOST holds no data: no host file written'
    mkdir -p "$W/named"
    host copy ghost.d64 "$W/named" GHOST
    expect_rc 0
    expect_err 'GHOST holds no data'
    expect_eq "files written for GHOST" "" "$(ls -A "$W/named")"
  fi
  finish
}

# Lengths past 16 bits are listed and copied whole.
case_long_files() {
  make_file edge.bin 65535 edge
  make_file over.bin 65536 over
  make_image long.d64 -n 'long files' -i 'lf' -f 'edge' -w edge.bin -f 'over' -w over.bin \
    || return 1
  expect_listing long.d64 'LONG FILES [LF]' '65535|EDGE' '65536|OVER'
  expect_copy long.d64 "$W/all" 'EDGE.prg|edge.bin' 'OVER.prg|over.bin'
  finish
}

# A 40-track image: a file that spans most of the disk, one kept on tracks 36 to 40.
case_forty_tracks() {
  make_file low.bin 3000 low
  make_file big.bin 150000 big
  make_file high.bin 9000 high
  make_image forty.d64 -4 -n 'forty tracks' -i '40' -f 'low' -w low.bin -f 'big' -w big.bin \
    -r 36 -f 'high' -w high.bin || return 1
  expect_eq "size of the 40-track image" 196608 "$(size_of forty.d64)"
  local start
  start=$(slot_start forty.d64 1 2)
  [ "${start% *}" -ge 36 ] || fail "HIGH starts on track ${start% *}, not on 36 or above"
  expect_listing forty.d64 'FORTY TRACKS [40]' '3000|LOW' '150000|BIG' '9000|HIGH'
  # The blocks free count tracks 1 to 35, 664 less LOW's 12 and BIG's 591, and the 49 of
  # tracks 36 to 40 that cc1541's SpeedDOS BAM gives.
  if [ "$INTERFACE" = far3 ]; then
    expect_eq "the last lines of the 40-track listing" "Blocks used: 639
110 BLOCKS FREE." "$(tail -n 2 <<<"$OUT")"
  fi
  expect_copy forty.d64 "$W/all" 'LOW.prg|low.bin' 'BIG.prg|big.bin' 'HIGH.prg|high.bin'
  finish
}

# An image with the 683-byte error table after its sectors reads like the one without.
case_error_table() {
  make_file one.bin 5000 one
  make_image plain.d64 -n 'error table' -i 'et' -f 'one' -w one.bin || return 1
  cp plain.d64 table.d64
  head -c 683 /dev/zero >>table.d64
  expect_eq "size with the error table" 175531 "$(size_of table.d64)"
  expect_listing table.d64 'ERROR TABLE [ET]' '5000|ONE'
  expect_copy table.d64 "$W/all" 'ONE.prg|one.bin'
  finish
}

# Copying again replaces the host files, and the host tells of each one again; a file of
# the user's beside them stays as it was. DEST may end in a separator.
case_copy_again() {
  make_file small.bin 500 small
  make_file large.bin 9000 large
  make_image again.d64 -n 'again' -i 'ag' -f 'small' -w small.bin -f 'large' -w large.bin ||
    return 1
  mkdir -p out
  make_file out/SMALL.prg 20000 stale
  make_file out/mine.txt 77 mine
  cp out/mine.txt mine.bin
  local round
  for round in 1 2; do
    host copy again.d64 "$W/out/"
    expect_rc 0
    if [ "$round" -eq 1 ]; then
      expect_asked_overwrite SMALL.prg
    else
      expect_asked_overwrite SMALL.prg LARGE.prg
    fi
    expect_eq "stderr, round $round" "" "$ERR"
    expect_eq "host files printed, round $round" \
      "$W/out/LARGE.prg"$'\n'"$W/out/SMALL.prg" "$(sed 's#\\#/#g' <<<"$OUT")"
    cmp -s out/SMALL.prg small.bin || fail "SMALL.prg was not replaced in round $round"
    cmp -s out/LARGE.prg large.bin || fail "LARGE.prg differs in round $round"
  done
  cmp -s out/mine.txt mine.bin || fail "the user's own file was changed"
  finish
}
