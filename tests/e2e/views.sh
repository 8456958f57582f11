# The FAR 3 plugin's views through tolvan-host's dir, basic and text: the plugins menu's
# entries, the active panel and its current item asked of the host, the viewer's file.

# Writes a BASIC program file: LOAD, then each line's text as printf escapes, numbered 10,
# 20, ... and linked from LOAD on, then the end mark.
make_program() {  # PATH LOAD TEXT...
  local path=$1 load=$2 addr number=10 text len
  shift 2
  addr=$load
  printf "\\x$(printf %02x $((load & 255)))\\x$(printf %02x $((load >> 8)))" >"$path"
  for text in "$@"; do
    len=$(printf "$text" | wc -c)
    addr=$((addr + 4 + len + 1))
    printf "\\x$(printf %02x $((addr & 255)))\\x$(printf %02x $((addr >> 8)))" >>"$path"
    printf "\\x$(printf %02x $((number & 255)))\\x$(printf %02x $((number >> 8)))" >>"$path"
    printf "$text\\0" >>"$path"
    number=$((number + 10))
  done
  printf '\0\0' >>"$path"
}

# cc1541's own listing of IMAGE, its reverse video's escapes taken out, and ours through
# the plugin in the lower case set (as cc1541 shows letters) agree line by line once
# trailing spaces are cut: the drive ends a file line 1 to 3 spaces after the '<'
# column, and the blocks free line with 13 spaces, which cc1541 leaves out.
case_directory_as_cc1541_lists_it() {
  make_file one.bin 100 one
  make_file big.bin 30000 big
  make_image disk.d64 -n 'views disk' -i 'vw 2a' -f first -w one.bin -f big -w big.bin \
    -f text -T SEQ -w one.bin -f locked -P -w one.bin -f open -O -w one.bin || return 1
  host_ok --charset lower dir disk.d64
  local theirs ours
  theirs=$(cc1541 disk.d64 | sed -e 's/\x1b\[[0-9]*m//g' -e 's/ *$//' | grep '^[0-9]')
  ours=$(sed 's/ *$//' <<<"$OUT")
  expect_eq "directory of disk.d64" "$theirs" "$ours"
  # Every space kept, as LIST prints the lines.
  expect_eq "a file line's length" "1    \"first\"            prg  " "$(sed -n 2p <<<"$OUT")"
  finish
}

# A program of each dialect lists by its load address; a file at another address is no
# BASIC program and says so; a SEQ file shows as text, in either character set.
case_basic_and_text() {
  make_program c64.prg 2049 '\x99"\x93HELLO"' '\x8f \xc1\xc2' '\x89 10'
  make_program c128.prg 7169 '\xfe\x02 1:\xce\x02(1)'
  make_program plus4.prg 4097 '\xd5\xfd'
  printf '\x00\xc0\xa9\x00\x60' >code.prg
  printf '\x93HI THERE\rLINE \x12TWO\x92\r' >notes.seq
  make_image disk.d64 -f c64 -w c64.prg -f c128 -w c128.prg -f plus4 -w plus4.prg \
    -f code -w code.prg -f notes -T SEQ -w notes.seq || return 1
  host_ok basic disk.d64 C64
  expect_eq "C64 listing" $'10 PRINT"{clr}HELLO"\n20 REM ATNPEEK\n30 GOTO 10' "$OUT"
  host_ok basic disk.d64 C128
  expect_eq "C128 listing" '10 BANK 1:POT(1)' "$OUT"
  host_ok basic disk.d64 PLUS4
  expect_eq "Plus/4 listing" '10 ELSEWHILE' "$OUT"
  host_ok --charset lower basic disk.d64 c64
  expect_eq "C64 listing, lower case" $'10 print"{clr}hello"\n20 rem atnpeek\n30 goto 10' "$OUT"
  host basic disk.d64 CODE
  expect_rc 1
  expect_plugin_says View "Not a BASIC program" "CODE" 'It loads at $C000.'
  host_ok text disk.d64 NOTES
  expect_eq "SEQ text" $'{clr}HI THERE\nLINE {rvon}TWO{rvof}' "$OUT"
  host_ok --charset lower text disk.d64 notes
  expect_eq "SEQ text, lower case" $'{clr}hi there\nline {rvon}two{rvof}' "$OUT"
  finish
}

# A program whose links point back, or past the end, ends with a line that says so.
case_broken_links_end_the_listing() {
  make_program back.prg 2049 '\x99' '\x80'
  printf '\x01\x08' | dd of=back.prg bs=1 seek=2 conv=notrunc status=none
  make_program past.prg 2049 '\x99'
  printf '\x00\x90' | dd of=past.prg bs=1 seek=2 conv=notrunc status=none
  make_image disk.d64 -f back -w back.prg -f past -w past.prg || return 1
  host_ok basic disk.d64 BACK
  expect_eq "looping listing" \
    $'10 PRINT\n(The listing ends here: the next line\'s link, $0801, points back.)' "$OUT"
  host_ok basic disk.d64 PAST
  expect_eq "listing past the end" \
    $'10 PRINT\n(The listing ends here: the next line\'s link, $9000, points past the end of the file.)' \
    "$OUT"
  finish
}

# A D81's sub-directory lists under its own header; a tape lists its entries.
case_sub_directory_and_tape() {
  # shellcheck disable=SC2086
  ${TOLVAN_E2E_FIXTURES:?} "$W" >"$W/.fixtures" 2>&1 || { fail "format_fixtures failed"; return 1; }
  host_ok dir folders.d81 PART
  expect_eq "PART's directory" '0 "PART            " SD 3D
36   "INNER"            PRG
120  "SUB"              CBM' "$(sed -n 1,3p <<<"$OUT" | sed 's/ *$//')"
  host_ok dir tape.t64
  expect_eq "the tape's entries" "$(printf '%s\n' '0 "MY TAPE         "' \
    "$(sed -n 2p <<<"$OUT")" "$(sed -n 3p <<<"$OUT")")" "$OUT"
  grep -q '"FIRST           " PRG' <<<"$OUT" || fail "no FIRST in the tape's listing: $OUT"
  grep -q '"SECOND          " PRG' <<<"$OUT" || fail "no SECOND in the tape's listing: $OUT"
  finish
}
