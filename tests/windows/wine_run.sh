#!/bin/sh
# Runs a Windows program under Wine, quietly and without a display, in the given Wine
# prefix. The prefix is made on first use, once, even when several tests start at the same
# time. The program's exit status is this script's.
# usage: wine_run.sh PREFIX PROGRAM [ARGUMENTS...]
#        wine_run.sh PREFIX --prepare     (only makes the prefix)
set -eu
WINEPREFIX=$1
shift
export WINEPREFIX
export WINEDEBUG="${WINEDEBUG:--all}"
# No Mono or Gecko: nothing here needs them, and Wine would offer to download them.
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
unset DISPLAY WAYLAND_DISPLAY
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  mkdir -p "$(dirname "$WINEPREFIX")"
  flock "$WINEPREFIX.lock" sh -c \
    '[ -f "$WINEPREFIX/system.reg" ] || { wineboot -i && wineserver -w; }' >/dev/null 2>&1 || {
    echo "wine_run.sh: cannot make the Wine prefix $WINEPREFIX" >&2
    exit 1
  }
fi
[ "${1:-}" = --prepare ] && exit 0
exec wine "$@"
