#!/usr/bin/env bash
# check_host_links.sh NM PROGRAM: tolvan-host holds none of the library's code. It reaches
# the plugin only through the exports of the file it loads, so it defines none of the
# export names of either interface and nothing of the library's namespaces outside its own.
# The front ends' records may appear in the host's own symbols (a std::vector of them),
# never as symbols of their own.
set -euo pipefail
nm=$1
program=$2
symbols=$("$nm" -C --defined-only "$program")
[ -n "$symbols" ] || { echo "no symbols in $program: the check would see nothing" >&2; exit 1; }
grep -q 'tolvan::host::' <<<"$symbols" || { echo "no tolvan::host symbols in $program" >&2; exit 1; }
# A symbol is the library's when its own name, the last word before its argument list and
# outside any template's <...>, lies in tolvan:: but not in tolvan::host:: (the records of
# the front ends' headers may appear in its template arguments or its return type).
# Constants of those headers are local data (r, b, d), made from the header in the host
# itself; code, and data the library shares, are not.
found=$(awk '$2 !~ /^[rbd]$/ {
  name = $0; sub(/^[[:xdigit:]]* *[[:alpha:]] /, "", name)
  depth = 0; cut = length(name) + 1
  for (i = 1; i <= length(name); i++) {
    c = substr(name, i, 1)
    if (c == "<") depth++
    else if (c == ">") depth--
    else if (c == "(" && depth == 0) { cut = i; break }
  }
  head = substr(name, 1, cut - 1)
  depth = 0; from = 1
  for (i = 1; i <= length(head); i++) {
    c = substr(head, i, 1)
    if (c == "<") depth++
    else if (c == ">") depth--
    else if (c == " " && depth == 0) from = i + 1
  }
  own = substr(head, from)
  if (own ~ /^tolvan::/ && own !~ /^tolvan::host::/) print name
}' <<<"$symbols")
# The exports by their plain C names (with the leading _ and @n of 32-bit Windows).
far1='SetStartupInfo|GetPluginInfo|OpenFilePlugin|OpenPlugin|GetOpenPluginInfo|GetFindData|FreeFindData|GetFiles|PutFiles|DeleteFiles'
far3='GetGlobalInfoW|SetStartupInfoW|GetPluginInfoW|AnalyseW|CloseAnalyseW|OpenW|GetOpenPanelInfoW|GetFindDataW|FreeFindDataW|GetFilesW|PutFilesW|DeleteFilesW|ClosePanelW'
exports=$("$nm" --defined-only "$program" | awk '{print $NF}' |
  grep -E "^_?($far1|$far3)(@[0-9]+)?\$" || true)
if [ -n "$found$exports" ]; then
  echo "tolvan-host holds library code:" >&2
  printf '%s\n' "$found" "$exports" | head -20 >&2
  exit 1
fi
