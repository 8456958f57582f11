# Helpers of the end-to-end cases: running the host, making files and images, and the
# checks. A case runs in a subshell in its own folder $W; it fails when any check fails
# (each check prints what it saw) or when it exits non-zero.

# Marks the case failed and says why; the case goes on with its other checks.
fail() {
  echo "  $CASE: $*" >&2
  CASE_FAILED=1
}

# Every case function ends with this, so a failed check fails the case.
finish() { return "$CASE_FAILED"; }

# Runs the host; sets RC, OUT and ERR. Carriage returns (Windows line ends) are dropped,
# and so is anything Wine itself says on stderr. A host that takes over a minute hangs.
host() {
  timeout 60 "${HOST[@]}" "$@" >"$W/.out" 2>"$W/.err"
  RC=$?
  OUT=$(tr -d '\r' <"$W/.out")
  ERR=$(tr -d '\r' <"$W/.err" | grep -av '^wine: ' || true)
  if [ "$RC" -eq 124 ]; then fail "tolvan-host $* did not finish within a minute"; fi
  if [ "$RC" -gt 128 ]; then fail "tolvan-host $* died (status $RC): $ERR"; fi
}

# The FAR 3 plugin asks before it replaces a host file, and tolvan-host answers Overwrite
# and says so on stderr, one line each; the FAR 1.x plugin asks nothing. Checks that the
# last host run was asked about exactly the host files NAMES (in that order, for FAR 3),
# and takes those lines out of ERR.
expect_asked_overwrite() {  # NAME...
  local question='tolvan-host: the plugin says (Warning): The file already exists: | '
  local asked=() line path
  while IFS= read -r line; do
    [[ $line == "$question"* ]] || continue
    [[ $line == *' | answered: Overwrite' ]] || fail "not answered Overwrite: $line"
    path=${line#"$question"}
    path=${path%% | *}
    asked+=("${path##*[/\\]}")
  done <<<"$ERR"
  local expected=()
  [ "$INTERFACE" = far3 ] && expected=("$@")
  expect_eq "host files the plugin asked about" "$(printf '%s\n' "${expected[@]}")" \
    "$(printf '%s\n' "${asked[@]}")"
  ERR=$(grep -avF -- "$question" <<<"$ERR" || true)
}

# What the FAR 3 plugin told the user through its Message, as tolvan-host prints it: one
# line "tolvan-host: the plugin says (TITLE): LINE | LINE ...". Checks that the last host
# run printed such a line under TITLE holding every TEXT; for the FAR 1.x plugin, which
# tells nothing, that it printed none at all.
expect_plugin_says() {  # TITLE TEXT...
  local prefix="tolvan-host: the plugin says ($1): " title=$1 said text
  shift
  if [ "$INTERFACE" != far3 ]; then
    said=$(grep -aF 'tolvan-host: the plugin says' <<<"$ERR" || true)
    if [ -n "$said" ]; then fail "a FAR 1.x plugin said: $said"; fi
    return
  fi
  said=$(grep -aF -- "$prefix" <<<"$ERR" || true)
  if [ -z "$said" ]; then
    fail "the plugin said nothing under \"$title\"; stderr: $ERR"
    return
  fi
  for text in "$@"; do
    grep -aqF -- "$text" <<<"$said" || fail "what the plugin said lacks \"$text\": $said"
  done
}

# host, expecting success and a silent stderr.
host_ok() {
  host "$@"
  if [ "$RC" -ne 0 ]; then fail "tolvan-host $* exited with $RC: $ERR"; fi
  if [ -n "$ERR" ]; then fail "tolvan-host $* said on stderr: $ERR"; fi
}

expect_eq() {  # WHAT EXPECTED ACTUAL
  if [ "$2" != "$3" ]; then
    fail "$1 differs (- expected, + actual):"
    diff <(printf '%s\n' "$2") <(printf '%s\n' "$3") | sed 's/^/    /' >&2
  fi
}

expect_rc() {  # STATUS: of the last host run
  if [ "$RC" -ne "$1" ]; then fail "exit status $RC, expected $1 (stderr: $ERR)"; fi
}

expect_err() {  # TEXT: that the last host run's stderr holds
  if ! grep -aqF -- "$1" <<<"$ERR"; then fail "stderr lacks \"$1\"; it was: $ERR"; fi
}

# That the last host run said of no file that it holds no data and was not written: the
# FAR 3 plugin writes files of 0 bytes as any other.
expect_no_note_of_no_data() {
  local said
  said=$(grep -aF ' holds no data' <<<"$ERR" || true)
  if [ -n "$said" ]; then fail "the host said: $said"; fi
}

# --- What differs between the two plugin interfaces -----------------------------------
#
# The cases write names as the FAR 1.x plugin prints them: its bytes, those outside
# printable ASCII (and the backslash) as \xHH. The FAR 3 plugin shows each byte as a C64
# shows it, one Unicode character each, which the host prints as UTF-8: the same for
# letters, digits and most punctuation, graphics for the rest.

# What the C64's upper case and graphics character set shows for the bytes the cases use
# that are not shown as themselves.
declare -A C64_SHOWS=(
  [01]='¤'  # a control code: a stand-in
  [5C]='£'
  [7C]='░'  # a graphic, like 0xDC
  [7F]='◥'
  [C3]='─'  # shifted C
  [CD]='╲'  # shifted M
  [D3]='♥'  # shifted S
  [FF]='π'
)

# The character for byte HEX; a byte the table lacks fails the case.
c64_shows() {  # HEX
  if [ -z "${C64_SHOWS[$1]+set}" ]; then
    echo "  $CASE: lib.sh knows no character for byte 0x$1" >&2
    printf '<%s>' "$1"
  else
    printf '%s' "${C64_SHOWS[$1]}"
  fi
}

# TEXT as the interface under test prints it. For FAR 3 each \xHH, and each of ` { | } ~
# (which a C64 shows as graphics), becomes its character; any other backslash stays with
# the character after it, and so does a \uHHHH escape, which is in the FAR 3 form already.
# Lower-case letters stay: the listings here never hold them (cc1541 writes names in upper
# case), and typed they are Latin letters to either plugin.
shown() {  # TEXT
  local text=$1 out='' match hex
  if [ "$INTERFACE" != far3 ]; then
    printf '%s' "$text"
    return
  fi
  local pattern='\\x[0-9A-Fa-f]{2}|\\u[0-9A-Fa-f]{4}|\\.|[`{|}~]'
  while [[ $text =~ $pattern ]]; do
    match=${BASH_REMATCH[0]}
    out+=${text%%"$match"*}
    text=${text#*"$match"}
    if [[ $match == '\x'?? ]]; then
      hex=${match:2:2}
      out+=$(c64_shows "${hex^^}")
    elif [[ $match == '\'* ]]; then
      out+=$match
    else
      out+=$(c64_shows "$(printf '%02X' "'$match")")
    fi
  done
  printf '%s' "$out$text"
}

# The first value for the FAR 1.x plugin, the second for the FAR 3 one.
per_interface() {  # FAR1_VALUE FAR3_VALUE
  if [ "$INTERFACE" = far3 ]; then printf '%s' "$2"; else printf '%s' "$1"; fi
}

# SIZE bytes that differ from file to file (by SEED) and from line to line: first all 256
# byte values, so that no byte may be changed on the way (line ends included), then
# numbered lines.
make_file() {  # PATH SIZE SEED
  {
    printf "$(printf '\\%03o' {0..255})"
    seq -f "$3 %07g" 1 $(($2 / 8 + 1))
  } >"$1"
  truncate -s "$2" "$1"
}

size_of() { stat -c %s "$1"; }

# Makes an image with cc1541 from files in $W; -q and -m (no loader hash checks) added.
make_image() {  # IMAGE CC1541_ARGS...
  local image=$1
  shift
  if ! cc1541 -q -m "$@" "$image" >"$W/.cc1541" 2>&1; then
    fail "cc1541 $* $image failed: $(cat "$W/.cc1541")"
    return 1
  fi
}

# The listing of IMAGE must be exactly TITLE, then one line per "SIZE|NAME" entry (NAME as
# the FAR 1.x plugin prints it, escapes included: see shown), then the totals; for FAR 3
# the info panel's lines after them, as info_lines gives them.
expect_listing() {  # IMAGE TITLE ENTRIES...
  local image=$1 raw_title=$2 title
  title=$(shown "$2")
  shift 2
  local expected=$title total=0 entry
  for entry in "$@"; do
    expected+=$'\n'$(printf '%8d  %s' "${entry%%|*}" "$(shown "${entry#*|}")")
    total=$((total + ${entry%%|*}))
  done
  local files="$# files"
  [ $# -eq 1 ] && files="1 file"
  local bytes="$total bytes"
  [ $total -eq 1 ] && bytes="1 byte"
  expected+=$'\n'"$files, $bytes"
  if [ "$INTERFACE" = far3 ]; then expected+=$'\n'$(info_lines "$image" "$raw_title" $#); fi
  host_ok list "$image"
  expect_eq "listing of $(basename "$image")" "$expected" "$OUT"
}

# Copies out of IMAGE into a fresh folder DEST (the names as the FAR 1.x plugin prints them,
# see shown, or every file when none is given), then checks that DEST holds exactly the
# "HOSTNAME|SOURCE" pairs, each host file equal to its source, and that the host printed
# each one. ASKED names, space-separated, the host files the FAR 3 plugin asks about
# replacing (see expect_asked_overwrite): where two entries give one host name.
expect_copy() {  # IMAGE DEST "HOSTNAME|SOURCE"... [-- NAME...]
  local image=$1 dest=$2
  shift 2
  local pairs=() names=()
  while [ $# -gt 0 ] && [ "$1" != "--" ]; do
    pairs+=("$1")
    shift
  done
  [ $# -gt 0 ] && shift
  local name
  for name in "$@"; do names+=("$(shown "$name")"); done
  mkdir -p "$dest"
  host copy "$image" "$dest" "${names[@]}"
  if [ "$RC" -ne 0 ]; then fail "tolvan-host copy $image exited with $RC: $ERR"; fi
  # shellcheck disable=SC2086
  expect_asked_overwrite ${ASKED:-}
  # Notes on files without data are expected where such files are selected.
  local said
  said=$(grep -v ' holds no data: no host file written$' <<<"$ERR" || true)
  if [ -n "$said" ]; then fail "tolvan-host copy $image said on stderr: $said"; fi
  local pair expected_names=() printed
  for pair in "${pairs[@]}"; do
    local name=${pair%%|*} source=${pair#*|}
    expected_names+=("$name")
    if [ ! -f "$dest/$name" ]; then
      fail "no host file $name"
    elif ! cmp -s "$dest/$name" "$source"; then
      fail "host file $name ($(size_of "$dest/$name") bytes) differs from $source ($(size_of "$source") bytes)"
    fi
  done
  local want have
  want=$(printf '%s\n' "${expected_names[@]}" | LC_ALL=C sort)
  have=$(cd "$dest" && find . -mindepth 1 -maxdepth 1 -printf '%P\n' | LC_ALL=C sort)
  expect_eq "files in $(basename "$dest")" "$want" "$have"
  # The host prints DEST, its separator and the name; under Wine the separator is "\".
  printed=$(sed 's#\\#/#g' <<<"$OUT" | LC_ALL=C sort)
  want=$(for name in "${expected_names[@]}"; do printf '%s\n' "$dest/$name"; done | LC_ALL=C sort)
  expect_eq "host files printed" "$want" "$printed"
}

# --- The image's bytes, read without the library --------------------------------------

sectors_on() {  # TRACK
  if [ "$1" -le 17 ]; then echo 21; elif [ "$1" -le 24 ]; then echo 19
  elif [ "$1" -le 30 ]; then echo 18; else echo 17; fi
}

offset_of() {  # TRACK SECTOR: byte position in the image
  local t=1 pos=0
  while [ "$t" -lt "$1" ]; do
    pos=$((pos + 256 * $(sectors_on "$t")))
    t=$((t + 1))
  done
  echo $((pos + 256 * $2))
}

byte_at() {  # IMAGE POSITION
  od -An -tu1 -j "$2" -N1 "$1" | tr -d ' '
}

set_bytes() {  # IMAGE POSITION BYTE...: overwrites bytes in place
  local image=$1 pos=$2
  shift 2
  local b
  for b in "$@"; do
    printf "$(printf '\\%03o' "$b")" | dd of="$image" bs=1 seek="$pos" conv=notrunc status=none
    pos=$((pos + 1))
  done
}

# The first sector of directory slot K (0..7) of directory sector 18/SECTOR, "TRACK SECTOR".
slot_start() {  # IMAGE SECTOR K
  local pos=$(($(offset_of 18 "$2") + 32 * $3))
  echo "$(byte_at "$1" $((pos + 3))) $(byte_at "$1" $((pos + 4)))"
}

# The sectors of an intact chain, one "TRACK SECTOR POSITION" line each.
chain_of() {  # IMAGE TRACK SECTOR
  local image=$1 t=$2 s=$3 pos n=0
  while [ "$t" -ne 0 ] && [ $n -lt 800 ]; do
    pos=$(offset_of "$t" "$s")
    echo "$t $s $pos"
    t=$(byte_at "$image" "$pos")
    s=$(byte_at "$image" $((pos + 1)))
    n=$((n + 1))
  done
}

# The bytes of sector TRACK/SECTOR of IMAGE as decimal numbers, fewer where the image ends.
sector_bytes() {  # IMAGE TRACK SECTOR
  od -An -tu1 -v -j "$(offset_of "$2" "$3")" -N 256 "$1"
}

# --- The FAR 3 plugin's info panel, worked out from the image's bytes ------------------

# "ENTRIES BLOCKS": the directory's used slots and the sum of their block counts, from the
# chain on track 18 that the header starts, each sector read once.
directory_blocks() {  # IMAGE
  local image=$1 sector=0 seen=' ' entries=0 blocks=0 bytes t s k
  while :; do
    read -ra bytes < <(sector_bytes "$image" 18 "$sector" | tr '\n' ' ')
    t=${bytes[0]:-0} s=${bytes[1]:-255}
    # The header is never read as a directory sector: a link to it goes to the first one.
    if [ "$t" -eq 18 ] && [ "$s" -eq 0 ]; then s=1; fi
    if [ "$t" -ne 18 ] || [ "$s" -eq 255 ] || [[ $seen == *" $s "* ]]; then break; fi
    seen+="$s "
    sector=$s
    read -ra bytes < <(sector_bytes "$image" 18 "$sector" | tr '\n' ' ')
    for k in 0 1 2 3 4 5 6 7; do
      [ "${bytes[$((32 * k + 2))]:-0}" -ne 0 ] || continue
      entries=$((entries + 1))
      blocks=$((blocks + ${bytes[$((32 * k + 30))]} + 256 * ${bytes[$((32 * k + 31))]}))
    done
  done
  echo "$entries $blocks"
}

# The free counts of tracks 36 to 40 kept at BYTE of 18/0 (SpeedDOS 192, DolphinDOS 172),
# added up, when each entry is one the DOS writes: a count of at most 17 that equals the
# 1 bits among the 17 sectors' bits, the bits above them 0; nothing for an area of zeros.
extended_free() {  # BYTE 18/0's bytes...
  local at=$1 t count bits ones sum=0 nonzero=0 k
  shift
  local -a bytes=("$@")
  for t in 0 1 2 3 4; do
    k=$((at + 4 * t))
    count=${bytes[$k]}
    bits=$((bytes[k + 1] | bytes[k + 2] << 8 | bytes[k + 3] << 16))
    [ "$count" -le 17 ] && [ $((bits >> 17)) -eq 0 ] || return 0
    ones=0
    while [ "$bits" -ne 0 ]; do ones=$((ones + (bits & 1))); bits=$((bits >> 1)); done
    [ "$ones" -eq "$count" ] || return 0
    [ $((count + bytes[k + 1] + bytes[k + 2] + bytes[k + 3])) -eq 0 ] || nonzero=1
    sum=$((sum + count))
  done
  [ "$nonzero" -eq 1 ] && echo "$sum"
}

# The blocks free of the BAM as the drive's BLOCKS FREE line counts them: tracks 1 to 35
# but the directory track, and on a 40-track image tracks 36 to 40 where one SpeedDOS or
# DolphinDOS area holds them (none where GEOS signs the disk at 0xAD). Nothing when a
# track claims more free sectors than it has.
bam_free() {  # IMAGE
  local bytes t count free=0 speed='' dolphin=''
  read -ra bytes < <(sector_bytes "$1" 18 0 | tr '\n' ' ')
  for t in $(seq 1 35); do
    [ "$t" -ne 18 ] || continue
    count=${bytes[$((4 * t))]}
    [ "$count" -le "$(sectors_on "$t")" ] || return 0
    free=$((free + count))
  done
  if [ "$(wc -c <"$1")" -ge 196608 ]; then
    speed=$(extended_free 192 "${bytes[@]}")
    # "GEOS format" at 0xAD.
    if [ "${bytes[*]:173:4}" != "71 69 79 83" ]; then dolphin=$(extended_free 172 "${bytes[@]}"); fi
    if [ -n "$speed" ] && [ -z "$dolphin" ]; then free=$((free + speed)); fi
    if [ -z "$speed" ] && [ -n "$dolphin" ]; then free=$((free + dolphin)); fi
  fi
  echo "$free"
}

# The header's DOS type (0xA5, two bytes) as the FAR 1.x plugin would print a name: up to
# a 0 byte, shifted spaces as spaces, trimmed; bytes outside printable ASCII as \xHH.
dos_type() {  # IMAGE
  local bytes b text=''
  read -ra bytes < <(od -An -tu1 -v -j $(($(offset_of 18 0) + 0xA5)) -N 2 "$1" | tr '\n' ' ')
  for b in "${bytes[@]}"; do
    [ "$b" -ne 0 ] || break
    if [ "$b" -eq 160 ]; then
      text+=' '
    elif [ "$b" -ge 32 ] && [ "$b" -lt 127 ] && [ "$b" -ne 92 ]; then
      text+=$(printf "\\$(printf '%03o' "$b")")
    else
      text+=$(printf '\\x%02X' "$b")
    fi
  done
  text=${text#"${text%%[! ]*}"}
  printf '%s' "${text%"${text##*[! ]}"}"
}

# The format line of a D64: the tracks its size holds whole, 42 at most.
d64_format() {  # IMAGE
  local size tracks=0 end=0
  size=$(wc -c <"$1")
  while [ "$tracks" -lt 42 ]; do
    end=$((end + 256 * $(sectors_on $((tracks + 1)))))
    [ "$end" -le "$size" ] || break
    tracks=$((tracks + 1))
  done
  printf 'Format: 1541 (D64), %s tracks' "$tracks"
}

# One fact as tolvan-host prints it: "LABEL: VALUE", or "LABEL:" for no value.
fact_line() {  # LABEL VALUE
  if [ -n "$2" ]; then printf '%s: %s' "$1" "$2"; else printf '%s:' "$1"; fi
}

# What tolvan-host prints after the totals of a FAR 3 listing of IMAGE, whose TITLE is
# "NAME [ID]" (as the FAR 1.x plugin prints it) and whose directory lists FILES entries:
# the disk's name, ID, DOS type and format, the files and their blocks, and "N BLOCKS
# FREE." when the BAM gives a figure.
info_lines() {  # IMAGE TITLE FILES
  local name=${2% \[*} id=${2##* \[} used free
  id=${id%]}
  used=$(directory_blocks "$1")
  [ "${used% *}" -eq "$3" ] ||
    fail "the directory of $(basename "$1") holds ${used% *} entries; the case lists $3"
  free=$(bam_free "$1")
  printf -- '-- Disk --\n%s\n%s\n%s\n%s\n%s\n%s' "$(fact_line Name "$(shown "$name")")" \
    "$(fact_line ID "$(shown "$id")")" "$(fact_line 'DOS type' "$(shown "$(dos_type "$1")")")" \
    "$(d64_format "$1")" "$(fact_line Files "$3")" "$(fact_line 'Blocks used' "${used#* }")"
  if [ -n "$free" ]; then printf '\n%s BLOCKS FREE.' "$free"; fi
}
