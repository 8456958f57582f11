# End-to-end cases on damaged images: a cc1541 image cut short or patched byte by byte.
# The listing must be right, with "[BADFILE] " before each file whose chain breaks off or
# loops, copying must give exactly the bytes that chain holds, and nothing may hang.

# The data bytes of the intact chain's sectors up to CUT, as the reader counts them: a
# sector counts while its link and its whole chunk lie before CUT.
length_before_cut() {  # IMAGE TRACK SECTOR CUT
  local total=0 t s pos next_t next_s chunk
  while read -r t s pos; do
    [ $((pos + 2)) -le "$4" ] || break
    next_t=$(byte_at "$1" "$pos")
    next_s=$(byte_at "$1" $((pos + 1)))
    if [ "$next_t" -ne 0 ]; then chunk=254; elif [ "$next_s" -ge 2 ]; then chunk=$((next_s - 1)); else chunk=0; fi
    [ $((pos + 2 + chunk)) -le "$4" ] || break
    total=$((total + chunk))
  done < <(chain_of "$1" "$2" "$3")
  echo "$total"
}

case_truncated_image() {
  make_file first.bin 2000 first
  make_file tail.bin 10000 tail
  make_image whole.d64 -n 'cut short' -i 'cs' -f 'first' -w first.bin -r 30 -f 'tail' \
    -w tail.bin || return 1
  local start cut length
  start=$(slot_start whole.d64 1 1)
  # Cut at a sector's start and inside a sector, both on the tail's tracks.
  for cut in $(offset_of 31 0) $(($(offset_of 31 0) + 100)); do
    cp whole.d64 "cut$cut.d64"
    truncate -s "$cut" "cut$cut.d64"
    # shellcheck disable=SC2086
    length=$(length_before_cut whole.d64 $start "$cut")
    if [ "$length" -le 0 ] || [ "$length" -ge 10000 ]; then
      fail "a cut at $cut leaves $length bytes of TAIL: the case tests nothing"
    fi
    head -c "$length" tail.bin >"tail$cut.bin"
    expect_listing "cut$cut.d64" 'CUT SHORT [CS]' '2000|FIRST' "$length|[BADFILE] TAIL"
    expect_copy "cut$cut.d64" "$W/all$cut" 'FIRST.prg|first.bin' \
      "[BADFILE] TAIL.prg|tail$cut.bin"
    expect_copy "cut$cut.d64" "$W/named$cut" "[BADFILE] TAIL.prg|tail$cut.bin" \
      -- '[BADFILE] TAIL'
  done

  # Cut inside the directory: the panel does not open and nothing is written.
  cp whole.d64 nodir.d64
  truncate -s $(($(offset_of 18 1) + 100)) nodir.d64
  host list nodir.d64
  expect_rc 1
  expect_err 'cannot read the disk image nodir.d64'
  expect_plugin_says Error 'Cannot read the disk image | ' \
    'nodir.d64 | It ends inside its header or directory'
  expect_eq "listing of an image without its directory" "" "$OUT"
  mkdir -p "$W/none"
  host copy nodir.d64 "$W/none"
  expect_rc 1
  expect_err 'cannot read the disk image nodir.d64'
  expect_plugin_says Error 'Cannot read the disk image | ' \
    'nodir.d64 | It ends inside its header or directory'
  expect_eq "files copied from an image without its directory" "" "$(ls -A "$W/none")"
  finish
}

# A chain that comes back to its first sector, one that links to itself, and one that
# links past track 40.
case_looping_file_chain() {
  make_file loop.bin 1200 loop
  make_file self.bin 100 self
  make_file far.bin 800 far
  make_file fine.bin 600 fine
  make_image loops.d64 -n 'loops' -i 'lp' -f 'loop' -w loop.bin -f 'self' -w self.bin \
    -f 'far' -w far.bin -f 'fine' -w fine.bin || return 1
  local loop_chain self_chain far_chain first last
  mapfile -t loop_chain < <(chain_of loops.d64 $(slot_start loops.d64 1 0))
  mapfile -t self_chain < <(chain_of loops.d64 $(slot_start loops.d64 1 1))
  mapfile -t far_chain < <(chain_of loops.d64 $(slot_start loops.d64 1 2))
  expect_eq "sectors of LOOP, SELF and FAR" "5 1 4" \
    "${#loop_chain[@]} ${#self_chain[@]} ${#far_chain[@]}"

  # LOOP: the last sector links back to the first, so every sector gives 254 bytes once.
  read -r first_t first_s _ <<<"${loop_chain[0]}"
  last=${loop_chain[4]##* }
  set_bytes loops.d64 "$last" "$first_t" "$first_s"
  { head -c 1016 loop.bin; dd if=loops.d64 bs=1 skip=$((last + 2)) count=254 status=none; } \
    >loop.expected
  # SELF: its one sector links to itself.
  read -r first_t first_s first <<<"${self_chain[0]}"
  set_bytes loops.d64 "$first" "$first_t" "$first_s"
  dd if=loops.d64 bs=1 skip=$((first + 2)) count=254 status=none >self.expected
  # FAR: the third of its four sectors links to track 41.
  last=${far_chain[2]##* }
  set_bytes loops.d64 "$last" 41 0
  head -c 762 far.bin >far.expected

  expect_listing loops.d64 'LOOPS [LP]' '1270|[BADFILE] LOOP' '254|[BADFILE] SELF' \
    '762|[BADFILE] FAR' '600|FINE'
  expect_copy loops.d64 "$W/all" '[BADFILE] LOOP.prg|loop.expected' \
    '[BADFILE] SELF.prg|self.expected' '[BADFILE] FAR.prg|far.expected' 'FINE.prg|fine.bin'
  expect_copy loops.d64 "$W/named" '[BADFILE] SELF.prg|self.expected' -- '[BADFILE] SELF'
  finish
}

# A directory of three sectors whose chain loops: back to its first sector, to the
# header (which the walk takes as its first sector), and its first sector to itself.
case_looping_directory() {
  local args=() listing=() i size
  for i in $(seq 1 20); do
    size=$((i * 50))
    make_file "d$i.bin" "$size" "dir$i"
    args+=(-f "entry $i" -w "d$i.bin")
    listing+=("$size|ENTRY $i")
  done
  make_image dir.d64 -n 'round dir' -i 'rd' "${args[@]}" || return 1
  local dir_chain
  mapfile -t dir_chain < <(chain_of dir.d64 18 1)
  expect_eq "directory sectors" 3 "${#dir_chain[@]}"
  local last=${dir_chain[2]##* } first=${dir_chain[0]##* }

  cp dir.d64 back.d64
  set_bytes back.d64 "$last" 18 1
  expect_listing back.d64 'ROUND DIR [RD]' "${listing[@]}"
  cp dir.d64 header.d64
  set_bytes header.d64 "$last" 18 0
  expect_listing header.d64 'ROUND DIR [RD]' "${listing[@]}"
  cp dir.d64 self.d64
  set_bytes self.d64 "$first" 18 1
  expect_listing self.d64 'ROUND DIR [RD]' "${listing[@]:0:8}"

  local copies=()
  for i in $(seq 1 20); do copies+=("ENTRY $i.prg|d$i.bin"); done
  expect_copy back.d64 "$W/all" "${copies[@]}"
  finish
}

# The BAM's figure as cc1541 writes it, patched to a full disk, and damaged: a track that
# claims more free sectors than it has gives no figure, and the listing and the copies
# stay as they were. The FAR 1.x plugin shows no figure at all.
case_bam_full_and_damaged() {
  make_file one.bin 1000 one
  make_image bam.d64 -n 'bam' -i 'bm 2a' -f 'one' -w one.bin || return 1
  local bam t
  bam=$(offset_of 18 0)
  expect_listing bam.d64 'BAM [BM]' '1000|ONE'
  if [ "$INTERFACE" = far3 ]; then
    expect_eq "the info lines as made" "-- Disk --
Name: BAM
ID: BM
DOS type: 2A
Format: 1541 (D64), 35 tracks
Files: 1
Blocks used: 4
660 BLOCKS FREE." "$(tail -n 8 <<<"$OUT")"
  fi

  cp bam.d64 full.d64
  for t in $(seq 1 35); do set_bytes full.d64 $((bam + 4 * t)) 0; done
  expect_listing full.d64 'BAM [BM]' '1000|ONE'
  if [ "$INTERFACE" = far3 ]; then
    expect_eq "the last line of a full disk" "0 BLOCKS FREE." "$(tail -n 1 <<<"$OUT")"
  fi

  cp bam.d64 damaged.d64
  set_bytes damaged.d64 $((bam + 4 * 20)) 20  # track 20 has 19 sectors
  expect_listing damaged.d64 'BAM [BM]' '1000|ONE'
  if [ "$INTERFACE" = far3 ]; then
    expect_eq "the last line without a figure" "Blocks used: 4" "$(tail -n 1 <<<"$OUT")"
  fi
  expect_copy damaged.d64 "$W/all" 'ONE.prg|one.bin'
  expect_copy damaged.d64 "$W/named" 'ONE.prg|one.bin' -- 'ONE'
  finish
}
