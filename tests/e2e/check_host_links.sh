#!/usr/bin/env bash
# check_host_links.sh NM PROGRAM: tolvan-host holds none of the library's code. It reaches
# the plugin only through the exports of the file it loads, so it defines none of the
# export names and nothing of the library's namespace outside its own.
set -euo pipefail
nm=$1
program=$2
symbols=$("$nm" -C --defined-only "$program")
[ -n "$symbols" ] || { echo "no symbols in $program: the check would see nothing" >&2; exit 1; }
grep -q 'tolvan::host::' <<<"$symbols" || { echo "no tolvan::host symbols in $program" >&2; exit 1; }
found=$(grep -E 'tolvan::' <<<"$symbols" | grep -v 'tolvan::host::' || true)
# The exports by their plain C names (with the leading _ and @n of 32-bit Windows).
exports=$("$nm" --defined-only "$program" | awk '{print $NF}' |
  grep -E '^_?(SetStartupInfo|GetPluginInfo|OpenFilePlugin|OpenPlugin|GetOpenPluginInfo|GetFindData|FreeFindData|GetFiles|PutFiles|DeleteFiles)(@[0-9]+)?$' || true)
if [ -n "$found$exports" ]; then
  echo "tolvan-host holds library code:" >&2
  printf '%s\n' "$found" "$exports" | head -20 >&2
  exit 1
fi
