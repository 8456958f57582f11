#!/bin/sh
# Runs a Windows program under Wine, quietly and without a display, in the given Wine
# prefix. The prefix is made on first use, once, even when several tests start at the same
# time. The program's exit status is this script's.
# usage: wine_run.sh PREFIX PROGRAM [ARGUMENTS...]
#        wine_run.sh PREFIX --prepare     (only makes the prefix)
#   TOLVAN_WINE_TEMPLATE: a made prefix of the same user's to make the prefix from (see
#   copy_template), in a second where wineboot takes twenty. Unset, or not a made prefix of
#   this user's, the prefix is made with wineboot.
set -eu
WINEPREFIX=$1
shift
export WINEPREFIX
export WINEDEBUG="${WINEDEBUG:--all}"
# No Mono or Gecko: nothing here needs them, and Wine would offer to download them.
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
unset DISPLAY WAYLAND_DISPLAY
# Links the template's files into a new folder beside the prefix, copies those Wine may
# write in place (the registry and everything but its program files), and puts the folder
# in the prefix's place without the file that names the template's own server folder.
copy_template() {
  copy=$WINEPREFIX.copy
  rm -rf "$copy" || return 1
  if cp -al "$1" "$copy" 2>/dev/null; then
    find "$copy" -type f ! -iname '*.dll' ! -iname '*.exe' ! -iname '*.drv' ! -iname '*.sys' \
      ! -iname '*.ocx' ! -iname '*.cpl' ! -iname '*.acm' ! -iname '*.ax' ! -iname '*.tlb' \
      ! -iname '*.nls' ! -iname '*.ds' ! -iname '*.vxd' ! -iname '*.com' \
      -exec sh -c 'for f; do cp -p "$f" "$f.new" && mv -f "$f.new" "$f" || exit 1; done' sh {} + ||
      return 1
  else
    { rm -rf "$copy" && cp -a "$1" "$copy"; } || return 1
  fi
  rm -f "$copy/wineserver" || return 1
  rmdir "$WINEPREFIX" 2>/dev/null || true
  mv "$copy" "$WINEPREFIX"
}

if [ ! -f "$WINEPREFIX/system.reg" ]; then
  mkdir -p "$(dirname "$WINEPREFIX")"
  # From the template only into a folder that is not there yet, or empty.
  template=${TOLVAN_WINE_TEMPLATE:-}
  if [ -z "$template" ] || [ ! -f "$template/system.reg" ] || [ ! -O "$template/system.reg" ] ||
     { [ -e "$WINEPREFIX" ] && [ -n "$(ls -A "$WINEPREFIX")" ]; }; then
    template=
  fi
  (
    flock 9
    [ -f "$WINEPREFIX/system.reg" ] && exit 0
    if [ -n "$template" ]; then
      copy_template "$template"
    else
      wineboot -i && wineserver -w
    fi
  ) 9>"$WINEPREFIX.lock" >/dev/null 2>&1 || {
    echo "wine_run.sh: cannot make the Wine prefix $WINEPREFIX" >&2
    exit 1
  }
fi
[ "${1:-}" = --prepare ] && exit 0
exec wine "$@"
