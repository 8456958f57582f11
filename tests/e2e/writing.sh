# End-to-end cases of changing an image through the FAR 3 plugin: tolvan-host new, put and
# delete, every question answered as Enter would. What the plugin wrote is read back by
# others: cbmconvert extracts the files, cc1541 lists the disk and counts its blocks free.

# The files cbmconvert extracts from IMAGE into FOLDER (made afresh).
cbm_extract() {  # IMAGE FOLDER
  rm -rf "$2" && mkdir "$2"
  (cd "$2" && cbmconvert -N -d "$W/$1" >/dev/null 2>&1) || fail "cbmconvert cannot read $1"
}

# cc1541's figure of blocks free for IMAGE.
cc1541_free() {  # IMAGE
  cc1541 "$1" 2>/dev/null | tr -d '\r' | sed -n 's/^\([0-9]*\) blocks free.*/\1/p'
}

expect_same_file() {  # WHAT EXPECTED ACTUAL
  cmp -s "$2" "$3" || fail "$1: $3 does not hold the bytes of $2"
}

case_new_put_and_read_back_by_others() {
  host_ok new disk.d64 'GAMES,01'
  expect_eq "new prints" "disk.d64" "$OUT"
  expect_eq "blank blocks free (cc1541)" 664 "$(cc1541_free disk.d64)"
  make_file hello.prg 1000 1
  make_file notes.seq 300 2
  : >empty.usr
  host_ok put disk.d64 hello.prg notes.seq empty.usr
  expect_eq "put prints" "$(printf 'added HELLO\nadded NOTES\nadded EMPTY')" "$OUT"
  cbm_extract disk.d64 out
  expect_same_file "cbmconvert's HELLO" hello.prg out/hello.prg
  expect_same_file "cbmconvert's NOTES" notes.seq out/notes.seq
  expect_eq "blocks free after the put (cc1541)" $((664 - 4 - 2 - 1)) "$(cc1541_free disk.d64)"
  for format in d71:1328 d81:3160; do
    host_ok new "blank.${format%%:*}" 'OTHER,AB'
    expect_eq "blank ${format%%:*} blocks free (cc1541)" "${format##*:}" \
      "$(cc1541_free "blank.${format%%:*}")"
    host_ok put "blank.${format%%:*}" hello.prg
    cbm_extract "blank.${format%%:*}" "out-${format%%:*}"
    expect_same_file "cbmconvert's HELLO from the ${format%%:*}" hello.prg "out-${format%%:*}/hello.prg"
  done
  finish
}

case_put_over_an_existing_file_overwrites_it() {
  host_ok new disk.d64 'GAMES,01'
  make_file hello.prg 1000 1
  host_ok put disk.d64 hello.prg
  make_file hello.prg 3000 3
  host put disk.d64 hello.prg
  expect_rc 0
  expect_plugin_says Warning 'The disk holds a file of this name already: | HELLO' \
    'New: 12 blocks | Existing: 4 blocks | answered: Overwrite'
  expect_eq "put prints" "$(printf 'removed HELLO\nadded HELLO')" "$OUT"
  cbm_extract disk.d64 out
  expect_same_file "cbmconvert's HELLO" hello.prg out/hello.prg
  expect_eq "blocks free (cc1541)" $((664 - 12)) "$(cc1541_free disk.d64)"
  finish
}

# A file put into a slot before the others moves their places in the listing, not them.
case_put_into_a_freed_slot_names_only_the_new_file() {
  host_ok new disk.d64 'GAMES,01'
  for name in one two three four; do make_file "$name.prg" 600 1; done
  host_ok put disk.d64 one.prg two.prg three.prg
  host delete disk.d64 ONE
  expect_rc 0
  host_ok put disk.d64 four.prg
  expect_eq "put prints" "added FOUR" "$OUT"
  finish
}

case_move_deletes_only_the_sources_that_went_in() {
  host_ok new disk.d64 'GAMES,01'
  make_file small.prg 100 1
  make_file huge.prg 200000 2
  mkdir folder
  host --move put disk.d64 small.prg huge.prg folder
  expect_rc 1
  expect_plugin_says Move 'This file was not put onto the disk: | HUGE' \
    'It needs 788 blocks; the disk has 663 blocks free.'
  expect_plugin_says Move 'Folders are not put onto a disk; skipped: | folder'
  expect_eq "put prints" "added SMALL" "$OUT"
  [ -e small.prg ] && fail "small.prg went onto the disk and stayed"
  [ "$(size_of huge.prg)" = 200000 ] || fail "huge.prg did not go in, and is gone"
  [ -d folder ] || fail "the folder is gone"
  finish
}

case_delete_asks_and_scratches() {
  host_ok new disk.d64 'GAMES,01'
  make_file one.prg 500 1
  make_file two.prg 600 2
  make_file three.prg 700 3
  host_ok put disk.d64 one.prg two.prg three.prg
  host delete disk.d64 ONE THREE
  expect_rc 0
  expect_plugin_says Delete 'Delete 2 files from disk.d64? | answered: Delete'
  expect_eq "delete prints" "$(printf 'removed ONE\nremoved THREE')" "$OUT"
  cbm_extract disk.d64 out
  expect_eq "cbmconvert's files" "two.prg" "$(ls out)"
  expect_eq "blocks free (cc1541)" $((664 - 3)) "$(cc1541_free disk.d64)"
  # A locked file stays, and says so.
  set_bytes disk.d64 $(($(offset_of 18 1) + 32 + 2)) 194
  host delete disk.d64 TWO
  expect_rc 1
  expect_plugin_says Delete 'This file was not deleted: | TWO'
  expect_eq "files left" "two.prg" "$(cbm_extract disk.d64 out2; ls out2)"
  finish
}

case_copy_move_takes_the_files_out() {
  host_ok new disk.d64 'GAMES,01'
  make_file one.prg 500 1
  make_file two.prg 600 2
  make_file three.prg 700 3
  host_ok put disk.d64 one.prg two.prg three.prg
  mkdir out
  host_ok --move copy disk.d64 out ONE THREE
  expect_eq "copy --move prints" \
    "$(printf 'out/ONE.prg\nout/THREE.prg\nremoved ONE\nremoved THREE')" "${OUT//\\//}"
  expect_same_file "ONE moved out" one.prg out/ONE.prg
  expect_same_file "THREE moved out" three.prg out/THREE.prg
  cbm_extract disk.d64 cbm
  expect_eq "cbmconvert's files" "two.prg" "$(ls cbm)"
  expect_eq "blocks free (cc1541)" $((664 - 3)) "$(cc1541_free disk.d64)"
  # A locked file is copied and stays, and says so.
  set_bytes disk.d64 $(($(offset_of 18 1) + 32 + 2)) 194
  mkdir out2
  host --move copy disk.d64 out2 TWO
  expect_rc 1
  expect_plugin_says Move 'These were copied, and stay in the disk image: | TWO' \
    'A locked file stays on the disk.'
  expect_eq "copy --move prints" "out2/TWO.prg" "${OUT//\\//}"
  expect_same_file "TWO copied" two.prg out2/TWO.prg
  expect_eq "files left" "two.prg" "$(cbm_extract disk.d64 cbm2; ls cbm2)"
  finish
}

case_new_never_replaces_a_file() {
  make_file disk.d64 1000 1
  cp disk.d64 kept.bin
  host new disk.d64 'GAMES,01'
  expect_rc 1
  expect_plugin_says 'Create a disk image' 'A file of that name exists already, and is left as it is:'
  expect_same_file "the existing file" kept.bin disk.d64
  host new disk.txt 'GAMES,01'
  expect_rc 1
  [ -e disk.txt ] && fail "a disk.txt was made"
  finish
}

# An image with no write bit is read-only for every user, root too.
case_read_only_image_is_refused() {
  host_ok new disk.d64 'GAMES,01'
  make_file hello.prg 1000 1
  host_ok put disk.d64 hello.prg
  cp disk.d64 kept.d64
  chmod a-w disk.d64
  host put disk.d64 hello.prg
  expect_rc 1
  expect_plugin_says Copy 'The disk image was not changed:' \
    'It is read-only, or its folder lets no file be made beside it.'
  host delete disk.d64 HELLO
  expect_rc 1
  chmod u+w disk.d64
  expect_same_file "the read-only image" kept.d64 disk.d64
  finish
}

# A PC64 file: the header ("C64File", 0, the 16-byte name padded with 0, 0, the record
# length), then DATA's bytes.
make_pc64() {  # PATH NAME RECORD_LENGTH DATA
  {
    printf 'C64File\0%s' "$2"
    head -c $((17 - ${#2})) /dev/zero
    printf "\\$(printf '%03o' "$3")"
    cat "$4"
  } >"$1"
}

case_copy_between_two_images_keeps_names_and_types() {
  host_ok new a.d81 'SOURCE,S1'
  make_file hello.prg 1000 1
  make_file notes.seq 300 2
  make_file recs.bin 600 3
  make_pc64 recs.r00 RECS 20 recs.bin
  host_ok put a.d81 hello.prg notes.seq recs.r00
  host_ok new b.d64 'TARGET,T1'
  host_ok copy a.d81 b.d64
  expect_eq "copy prints" "$(printf 'b.d64:\nadded HELLO\nadded NOTES\nadded RECS')" "$OUT"
  rm -rf pc && mkdir pc
  (cd pc && cbmconvert -P -d "$W/b.d64" >/dev/null 2>&1) || fail "cbmconvert cannot read b.d64"
  expect_eq "RECS's record length (cbmconvert)" 20 "$(od -An -tu1 -j25 -N1 pc/recs.r00 | tr -d ' ')"
  tail -c +27 pc/recs.r00 >recs.back
  expect_same_file "cbmconvert's RECS" recs.bin recs.back
  tail -c +27 pc/notes.s00 >notes.back
  expect_same_file "cbmconvert's NOTES" notes.seq notes.back
  expect_eq "blocks free (cc1541)" $((664 - 4 - 2 - 4)) "$(cc1541_free b.d64)"
  # F6 of one file into a third image: it leaves the source once it is on the target.
  host_ok new c.d71 'THIRD,T3'
  host_ok --move copy b.d64 c.d71 NOTES
  expect_eq "move prints" "$(printf 'c.d71:\nadded NOTES\nb.d64:\nremoved NOTES')" "$OUT"
  finish
}

case_move_between_images_keeps_every_entry_unless_all_went_in() {
  host_ok new a.d64 'SOURCE,S1'
  make_file small.prg 100 1
  make_file big.prg 100000 2
  host_ok put a.d64 small.prg big.prg
  host_ok new b.d64 'TARGET,T1'
  make_file filler.prg 150000 3
  host_ok put b.d64 filler.prg
  host --move copy a.d64 b.d64
  expect_rc 1
  expect_plugin_says Copy 'This file was not put onto the disk: | BIG'
  expect_eq "move prints" "$(printf 'b.d64:\nadded SMALL\na.d64:')" "$OUT"
  host_ok list a.d64
  grep -q 'SMALL' <<<"$OUT" || fail "SMALL left the source, though BIG did not go in"
  finish
}

# Through a link the image itself is changed, beside itself: the link stays a link. A second
# name (a hard link) would be split from it by the replace: refused, both names kept as they
# were.
case_links_and_hard_links() {
  mkdir real links
  host_ok new real/disk.d64 'GAMES,01'
  ln -s "$W/real/disk.d64" links/disk.d64
  make_file hello.prg 1000 1
  host_ok put links/disk.d64 hello.prg
  expect_eq "put through the link prints" "added HELLO" "$OUT"
  [ -L links/disk.d64 ] || fail "the link was replaced by a file"
  expect_eq "what the links folder holds" "disk.d64" "$(ls -A links)"
  expect_eq "what the image's folder holds" "disk.d64" "$(ls -A real)"
  cbm_extract real/disk.d64 out
  expect_same_file "cbmconvert's HELLO from the linked image" hello.prg out/hello.prg
  ln real/disk.d64 other.d64
  cp real/disk.d64 kept.d64
  make_file two.prg 500 2
  host put other.d64 two.prg
  expect_rc 1
  expect_plugin_says Copy 'The disk image was not changed:' \
    'The disk image has other names (hard links) that a change would split; nothing was written.'
  expect_same_file "the image" kept.d64 real/disk.d64
  expect_same_file "its other name" kept.d64 other.d64
  finish
}

# The configuration's options are kept in the settings file and read again by the next run,
# as FAR keeps a plugin's settings: the lower and upper case set shows and puts names, and
# F8 asks nothing once asking is off; an option given again changes what is kept.
case_configuration_survives_a_restart_of_the_host() {
  host_ok new disk.d64 'GAMES,01'
  make_file hello.prg 500 1
  make_file Notes.seq 300 2
  host_ok --settings settings.txt --charset lower --ask-delete no put disk.d64 hello.prg
  host_ok --settings settings.txt put disk.d64 Notes.seq
  host_ok --settings settings.txt list disk.d64
  expect_eq "names in the lower and upper case set" "$(printf '     500  hello\n     300  Notes')" \
    "$(sed -n '2,3p' <<<"$OUT")"
  host_ok --settings settings.txt delete disk.d64 hello
  expect_eq "delete prints" "removed hello" "$OUT"
  host_ok --settings settings.txt --charset upper list disk.d64
  expect_eq "names in the upper case and graphics set" "     300  ╱OTES" "$(sed -n 2p <<<"$OUT")"
  host_ok --settings settings.txt list disk.d64
  expect_eq "the set kept last" "     300  ╱OTES" "$(sed -n 2p <<<"$OUT")"
  host --settings settings.txt --ask-delete yes delete disk.d64 ╱OTES
  expect_plugin_says Delete 'answered: Delete'
  finish
}

# With --language Russian the plugin's texts come from its Russian language file, as in a FAR
# set to Russian: the menu entry, a question and its buttons, the info panel's lines.
case_russian_texts_from_the_language_file() {
  host_ok --language Russian new disk.d64 'GAMES,01'
  make_file one.prg 500 1
  host_ok --language Russian put disk.d64 one.prg
  host_ok --language Russian list disk.d64
  expect_eq "the info panel's lines" \
    "$(printf -- '-- Диск --\nИмя: GAMES\nID: 01\nТип DOS: 2A\nФормат: 1541 (D64), дорожек: 35\nФайлы: 1\nЗанято блоков: 2\n662 BLOCKS FREE.')" \
    "$(sed -n '/^-- /,$p' <<<"$OUT")"
  host --language Russian delete disk.d64 ONE
  expect_rc 0
  expect_plugin_says Удаление 'Удалить "ONE" из disk.d64? | answered: Удалить'
  finish
}

# What the editor refuses for, the reader's size error and the check's findings are worded
# in the host's language, with their names, numbers and sectors in place: each command on
# a damaged image, and where the plugin says it (the check's report, or a message's title).
case_refusals_and_findings_in_russian() {
  make_file game.prg 1000 1
  host_ok new damaged.d64 'DAMAGED,01'
  host_ok put damaged.d64 game.prg
  cp damaged.d64 locked.d64
  cp damaged.d64 crossed.d64
  # Track 17's free count one more than its bitmap marks free.
  local bam
  bam=$(offset_of 18 0)
  set_bytes damaged.d64 $((bam + 4 * 17)) $(($(byte_at damaged.d64 $((bam + 4 * 17))) + 1))
  host attrib locked.d64 GAME --locked
  expect_rc 0
  # A second entry on GAME's chain: the two chains cross at each of its four sectors.
  make_file other.prg 10 2
  host_ok put crossed.d64 other.prg
  local pos
  pos=$(($(offset_of 18 1) + 32))
  set_bytes crossed.d64 $((pos + 3)) $(slot_start crossed.d64 1 0)
  head -c 1000 /dev/zero >short.d81
  local command where text reason
  while IFS='#' read -r command where text reason; do
    # shellcheck disable=SC2086
    host --language Russian $command
    expect_rc 1
    if [ "$where" = report ]; then
      grep -qF -- "  $text" <<<"$OUT" || fail "$command: the report lacks \"$text\": $OUT"
    else
      expect_plugin_says "$where" "$text" "$reason"
    fi
  done <<'EOF'
check damaged.d64#report#Число свободных секторов дорожки 17 в BAM (18) противоречит её битовой карте, где свободно секторов: 17.
delete damaged.d64 GAME#Удаление#Образ диска не изменён: | #damaged.d64 | Число свободных секторов дорожки 17 в BAM (18) противоречит её битовой карте, где свободно секторов: 17.
put damaged.d64 other.prg#Копирование#Образ диска не изменён: | #damaged.d64 | Число свободных секторов дорожки 17 в BAM (18)
rename locked.d64 GAME NEW#Переименование#Этот файл не переименован: | GAME | "GAME" защищён.#
list short.d81#Ошибка#Не удаётся прочитать образ диска | #short.d81 | Это не образ D81: размер образа D81 — 819,200 байт или 822,400 с таблицей ошибок, а у этого файла 1,000 байт.
check crossed.d64#report#Цепочки "GAME" и "OTHER" пересекаются в секторе 17/0 (и ещё секторов: 3).#
EOF
  finish
}

# The configuration's host names: by type (the default), always .prg, or PC64 files, which
# cbmconvert reads back onto a disk under the exact names and types; two files of one host
# name in one copy are .p00 and .p01.
case_host_names_follow_the_configuration() {
  host_ok new disk.d64 'NAMES,01'
  make_file game.prg 500 1
  make_file notes.seq 300 2
  host_ok put disk.d64 game.prg notes.seq
  for naming in type:GAME.prg,NOTES.seq prg:GAME.prg,NOTES.prg pc64:GAME.p00,NOTES.s00; do
    mkdir "out-${naming%%:*}"
    host_ok --host-names "${naming%%:*}" copy disk.d64 "out-${naming%%:*}"
    expect_eq "host names by ${naming%%:*}" "$(tr ',' '\n' <<<"${naming#*:}")" \
      "$(ls "out-${naming%%:*}")"
  done
  # cbmconvert takes the files' bytes (a name padded with 0, as the PC64 document has it,
  # it keeps padded on the disk); a put through the plugin takes the exact names and types.
  (cd out-pc64 && cbmconvert -D4 "$W/back.d64" -p GAME.p00 NOTES.s00 >/dev/null 2>&1) ||
    fail "cbmconvert cannot read the PC64 files"
  cbm_extract back.d64 back
  expect_same_file "GAME through PC64" game.prg back/game*.prg
  expect_same_file "NOTES through PC64" notes.seq back/notes*.seq
  host_ok new again.d64 'AGAIN,03'
  host_ok put again.d64 out-pc64/GAME.p00 out-pc64/NOTES.s00
  expect_eq "PC64 files put back" "$(printf 'added GAME\nadded NOTES')" "$OUT"
  cbm_extract again.d64 again
  expect_eq "their types" "$(printf 'game.prg\nnotes.seq')" "$(ls again)"
  # One host name for two disk names: the second is numbered.
  host_ok new two.d64 'TWO,02'
  make_file a_b.prg 10 3
  host_ok put two.d64 a_b.prg
  set_bytes two.d64 $(($(offset_of 18 1) + 5 + 1)) 42  # A_B becomes A*B on the disk
  host_ok put two.d64 a_b.prg
  mkdir out-two
  host_ok --host-names pc64 copy two.d64 out-two
  expect_eq "two names of one host name" "$(printf 'A_B.p00\nA_B.p01')" "$(ls out-two)"
  finish
}
