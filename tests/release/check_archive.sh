#!/bin/sh
# Fails unless the release archive holds exactly the text and the three plugin DLLs, each
# in its Plugins/tolvan folder under a folder named by host and processor, with the FAR 3
# plugin's language and help files beside each FAR 3 DLL, and each DLL is the plugin for that
# host (by its exports), built for that processor, stripped, and needs no DLL but the
# system's.
# usage: check_archive.sh ARCHIVE OBJDUMP   (ARCHIVE: .../tolvan-VERSION-windows.zip;
#        OBJDUMP: one that reads both pei-i386 and pei-x86-64, as x86_64-w64-mingw32's does)
set -eu
archive=$1
objdump=$2
top=$(basename "$archive" -windows.zip)
fail=0

files=$(unzip -Z1 "$archive" | grep -v '/$' | sort | tr '\n' ' ')
texts="tolvan_eng.hlf tolvan_eng.lng tolvan_rus.hlf tolvan_rus.lng"
expected="$top/INSTALL.txt $top/far1-x86/Plugins/tolvan/tolvan.dll"
for folder in far3-x64 far3-x86; do
  expected="$expected $top/$folder/Plugins/tolvan/tolvan.dll"
  for text in $texts; do expected="$expected $top/$folder/Plugins/tolvan/$text"; done
done
expected="$(echo $expected | tr ' ' '\n' | sort | tr '\n' ' ')"
if [ "$files" != "$expected" ]; then
  echo "$archive holds: $files"
  echo "expected:        $expected"
  exit 1
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
unzip -q "$archive" -d "$work"
for folder in far1-x86 far3-x86 far3-x64; do
  dll=$work/$top/$folder/Plugins/tolvan/tolvan.dll
  case $folder in
    *-x86) format=pei-i386 ;;
    *-x64) format=pei-x86-64 ;;
  esac
  # A name only that host's plugin exports.
  case $folder in
    far1-*) export_name=OpenPlugin ;;
    far3-*) export_name=GetGlobalInfoW ;;
  esac
  actual=$("$objdump" -f "$dll" | sed -n 's/.*file format //p')
  if [ "$actual" != "$format" ]; then
    echo "$folder/Plugins/tolvan/tolvan.dll is $actual, expected $format"
    fail=1
  fi
  dump=$("$objdump" -p "$dll")
  if ! printf '%s\n' "$dump" | grep -Eq "^[[:space:]]*\[ *[0-9]+\] $export_name\$"; then
    echo "$folder/Plugins/tolvan/tolvan.dll does not export $export_name: not that host's plugin"
    fail=1
  fi
  if "$objdump" -h "$dll" | grep -q ' \.debug'; then
    echo "$folder/Plugins/tolvan/tolvan.dll is not stripped"
    fail=1
  fi
  for import in $(printf '%s\n' "$dump" | sed -n 's/^[[:space:]]*DLL Name: //p'); do
    case $(echo "$import" | tr '[:upper:]' '[:lower:]') in
      kernel32.dll | msvcrt.dll | user32.dll | advapi32.dll | ntdll.dll | api-ms-win-*) ;;
      *)
        echo "$folder/Plugins/tolvan/tolvan.dll needs $import, which is not part of Windows"
        fail=1
        ;;
    esac
  done
done
[ "$fail" -eq 0 ] || exit 1
# Each language and help file as the host reads it: UTF-8 with a byte order mark, its language
# named in its header.
for folder in far3-x86 far3-x64; do
  for text in $texts; do
    file=$work/$top/$folder/Plugins/tolvan/$text
    case $text in *_eng.*) language=English ;; *) language=Russian ;; esac
    if [ "$(head -c 3 "$file" | od -An -tx1 | tr -d ' ')" != efbbbf ] ||
       ! grep -q "\.Language=$language," "$file"; then
      echo "$folder/Plugins/tolvan/$text is no $language file with a byte order mark"
      fail=1
    fi
  done
done
# The install text says, in English and in Russian, that those files go beside the DLL.
for text in $texts; do
  if [ "$(grep -c "$text" "$work/$top/INSTALL.txt")" -lt 2 ]; then
    echo "INSTALL.txt does not name $text in both languages"
    fail=1
  fi
done
grep -q "Для установки" "$work/$top/INSTALL.txt" || { echo "INSTALL.txt has no Russian part"; fail=1; }
[ "$fail" -eq 0 ] || exit 1
echo "$(basename "$archive"): INSTALL.txt and far1-x86, far3-x86, far3-x64 Plugins/tolvan/tolvan.dll, each for its host and processor, stripped, system imports only; the FAR 3 language and help files beside theirs"
