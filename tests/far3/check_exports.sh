#!/bin/sh
# Fails unless the FAR 3 plugin exports exactly its functions under their plain
# names. For a DLL (pe, read with the cross binutils' objdump -p): no ordinal-only entries,
# the library named tolvan.dll, and no DLL needed but the system's (no C++ or GCC runtime
# DLL: the one file is all a user copies). For the native build (elf, read with nm -D): the
# dynamic symbol table defines exactly those names.
# usage: check_exports.sh pe OBJDUMP DLL | check_exports.sh elf NM SO
set -eu
kind=$1
tool=$2
file=$3
expected="AnalyseW CloseAnalyseW ClosePanelW ConfigureW DeleteFilesW FreeFindDataW GetFilesW GetFindDataW GetGlobalInfoW GetOpenPanelInfoW GetPluginInfoW MakeDirectoryW OpenW ProcessPanelInputW PutFilesW SetDirectoryW SetStartupInfoW"
fail=0

if [ "$kind" = elf ]; then
  names=$("$tool" -D --defined-only "$file" | awk '{print $NF}' | sort | tr '\n' ' ' | sed 's/ $//')
else
  dump=$("$tool" -p "$file")
  names=$(printf '%s\n' "$dump" |
    sed -n '/^\[Ordinal\/Name Pointer\] Table/,/^$/p' |
    sed -n 's/^[[:space:]]*\[ *[0-9]*\] //p' | sort | tr '\n' ' ' | sed 's/ $//')
fi
if [ "$names" != "$expected" ]; then
  echo "exported names of $file:"
  echo "  expected: $expected"
  echo "  actual:   $names"
  fail=1
fi
if [ "$kind" = elf ]; then
  [ "$fail" -eq 0 ] || exit 1
  echo "$(basename "$file"): exactly its exports"
  exit 0
fi

# The first such line is the count ("Number in:"), the second the table's address.
addresses=$(printf '%s\n' "$dump" |
  sed -n 's/^[[:space:]]*Export Address Table[[:space:]]*\([0-9a-f]*\)$/\1/p' | head -n 1)
count=$(printf '%08x' "$(echo $expected | wc -w)")
if [ "$addresses" != "$count" ]; then
  echo "export address table of $file has ${addresses:-no} entries in hex, expected $count"
  fail=1
fi

library=$(printf '%s\n' "$dump" | sed -n 's/^Name[[:space:]]*[0-9a-f]* \(.*\)$/\1/p')
if [ "$library" != "tolvan.dll" ] || [ "$(basename "$file")" != "tolvan.dll" ]; then
  echo "the library is $(basename "$file"), its export table names it '$library': expected tolvan.dll"
  fail=1
fi

imports=$(printf '%s\n' "$dump" | sed -n 's/^[[:space:]]*DLL Name: //p')
for import in $imports; do
  case $(echo "$import" | tr '[:upper:]' '[:lower:]') in
    kernel32.dll | msvcrt.dll | user32.dll | advapi32.dll | ntdll.dll | api-ms-win-*) ;;
    *)
      echo "$file needs $import, which is not part of Windows"
      fail=1
      ;;
  esac
done

[ "$fail" -eq 0 ] || exit 1
echo "tolvan.dll: exactly its exports; imports only $(echo $imports)"
