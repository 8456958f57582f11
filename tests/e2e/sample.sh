# The bundled sample image: made by its script alone, listed and copied out whole.

case_sample_is_made_by_its_script() {
  "$TOLVAN_SOURCE_DIR/samples/make_sample.sh" "$W/made.d64" "$W/sources" ||
    { fail "samples/make_sample.sh failed"; return 1; }
  cmp -s "$W/made.d64" "$TOLVAN_SOURCE_DIR/samples/sample.d64" ||
    fail "samples/sample.d64 is not what samples/make_sample.sh makes"
  finish
}

case_sample_lists_and_copies() {
  local sample=$TOLVAN_SOURCE_DIR/samples/sample.d64
  "$TOLVAN_SOURCE_DIR/samples/make_sample.sh" "$W/made.d64" "$W/src" ||
    { fail "samples/make_sample.sh failed"; return 1; }
  expect_listing "$sample" 'TOLVAN SAMPLE [TV]' '30|HELLO' '359|README' '1000|TWO PARTS' \
    '4321|SOUND:FX' '254|\xCDIXED \xC3ASE' '70000|LONG FILE'
  # The FAR 3 plugin's info panel, as the figures of the committed image are: cc1541 writes
  # no DOS type unless asked to.
  if [ "$INTERFACE" = far3 ]; then
    expect_eq "the sample's info lines" "-- Disk --
Name: TOLVAN SAMPLE
ID: TV
DOS type:
Format: 1541 (D64), 35 tracks
Files: 6
Blocks used: 302
362 BLOCKS FREE." "$(tail -n 8 <<<"$OUT")"
  fi
  expect_copy "$sample" "$W/all" 'HELLO.prg|src/hello.prg' "$(per_interface README.prg README.seq)|src/readme.seq" \
    'TWO PARTS.prg|src/parts.bin' 'SOUND_FX.prg|src/sound.bin' '_IXED _ASE.prg|src/mixed.bin' \
    'LONG FILE.prg|src/long.bin'
  finish
}
