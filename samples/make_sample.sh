#!/usr/bin/env bash
# Makes samples/sample.d64, the disk image the demo lists and copies out: it writes a few
# files of its own and puts them on a fresh disk with Debian's cc1541.
#
#   samples/make_sample.sh [OUTPUT [SOURCES]]
#
# OUTPUT defaults to sample.d64 beside this script; SOURCES, when given, is a folder that
# receives the files the disk was made from.
# The same cc1541 gives the same image byte for byte; a test checks the committed one.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
out=${1:-$here/sample.d64}
sources=${2:-}
case $out in /*) ;; *) out=$PWD/$out ;; esac
case $sources in /* | '') ;; *) sources=$PWD/$sources ;; esac
command -v cc1541 >/dev/null || { echo "make_sample.sh: cc1541 is missing (scripts/setup.sh installs it)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

# A one-line BASIC program, as the C64 saves it: load address $0801, the line
# 10 PRINT "HELLO FROM TOLVAN", then the end of the program.
printf '\x01\x08\x1b\x08\x0a\x00\x99\x20\x22HELLO FROM TOLVAN\x22\x00\x00\x00' > hello.prg

# A text file with the C64's line ends (carriage returns).
{
  echo "THIS DISK WAS MADE BY TOLVAN'S OWN SAMPLE SCRIPT."
  echo "EVERY FILE ON IT IS LISTED WITH ITS EXACT LENGTH IN BYTES,"
  echo "AND COPIES OUT AS A .PRG FILE OF EXACTLY THOSE BYTES."
  echo "\"TWO PARTS\" HAS A SHIFTED SPACE (\$A0) INSIDE ITS NAME;"
  echo "\"SOUND:FX\" IS COPIED AS SOUND_FX.PRG, AS A COLON CANNOT BE IN A HOST NAME;"
  echo "THE MIXED-CASE NAME HOLDS SHIFTED LETTERS, SHOWN ESCAPED AS \\XHH."
} | tr '\n' '\r' > readme.seq

# Data files of several sizes, numbered lines cut to length; the longest runs past
# 65,535 bytes.
lines() {  # FILE SIZE FORMAT COUNT
  seq -f "$3" 1 "$4" > "$1"
  truncate -s "$2" "$1"
}
lines parts.bin 1000 'two parts, line %04g' 200
lines sound.bin 4321 'sound effect %05g' 2000
lines mixed.bin 254 'mixed case %05g' 200
lines long.bin 70000 'the long file, line %06g of many' 3000

cc1541 -q -n 'tolvan sample' -i 'tv' \
  -f 'hello' -w hello.prg \
  -T SEQ -f 'readme' -w readme.seq \
  -f 'two#a0parts' -w parts.bin \
  -f 'sound:fx' -w sound.bin \
  -f 'Mixed Case' -w mixed.bin \
  -f 'long file' -w long.bin \
  sample.d64 >/dev/null
mv sample.d64 "$out"
if [ -n "$sources" ]; then
  mkdir -p "$sources"
  cp hello.prg readme.seq parts.bin sound.bin mixed.bin long.bin "$sources"
fi
