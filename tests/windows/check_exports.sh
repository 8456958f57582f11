#!/bin/sh
# Fails unless the DLL's export table, as i686-w64-mingw32-objdump -p shows it, holds exactly
# the ten plugin functions under their plain names (no ordinal-only entries), names the
# library tolvan.dll, and the DLL needs no DLL but the system's: no C++ or GCC runtime DLL,
# since the one file is all a user copies.
# usage: check_exports.sh OBJDUMP DLL
set -eu
objdump=$1
dll=$2
expected="DeleteFiles FreeFindData GetFiles GetFindData GetOpenPluginInfo GetPluginInfo OpenFilePlugin OpenPlugin PutFiles SetStartupInfo"
dump=$("$objdump" -p "$dll")
fail=0

names=$(printf '%s\n' "$dump" |
  sed -n '/^\[Ordinal\/Name Pointer\] Table/,/^$/p' |
  sed -n 's/^[[:space:]]*\[ *[0-9]*\] //p' | sort | tr '\n' ' ' | sed 's/ $//')
if [ "$names" != "$expected" ]; then
  echo "exported names of $dll:"
  echo "  expected: $expected"
  echo "  actual:   $names"
  fail=1
fi

# The first such line is the count ("Number in:"), the second the table's address.
addresses=$(printf '%s\n' "$dump" |
  sed -n 's/^[[:space:]]*Export Address Table[[:space:]]*\([0-9a-f]*\)$/\1/p' | head -n 1)
if [ "$addresses" != "0000000a" ]; then
  echo "export address table of $dll has ${addresses:-no} entries in hex, expected 0000000a"
  fail=1
fi

library=$(printf '%s\n' "$dump" | sed -n 's/^Name[[:space:]]*[0-9a-f]* \(.*\)$/\1/p')
if [ "$library" != "tolvan.dll" ] || [ "$(basename "$dll")" != "tolvan.dll" ]; then
  echo "the library is $(basename "$dll"), its export table names it '$library': expected tolvan.dll"
  fail=1
fi

imports=$(printf '%s\n' "$dump" | sed -n 's/^[[:space:]]*DLL Name: //p')
for import in $imports; do
  case $(echo "$import" | tr '[:upper:]' '[:lower:]') in
    kernel32.dll | msvcrt.dll | user32.dll | advapi32.dll | ntdll.dll | api-ms-win-*) ;;
    *)
      echo "$dll needs $import, which is not part of Windows"
      fail=1
      ;;
  esac
done

[ "$fail" -eq 0 ] || exit 1
echo "tolvan.dll: exactly the ten exports; imports only $(echo $imports)"
