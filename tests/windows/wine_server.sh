#!/bin/sh
# Keeps one wineserver running for a Wine prefix while many short Wine runs come and go in it.
# The server that Wine starts by itself ends once its last program has gone (Debian's
# wineserver runs with -p0: at once, after telling the prefix's services to quit), and a
# program that connects while it shuts down dies with "wine client error:0: recvmsg:
# Connection reset by peer" before it has done anything. A persistent server never shuts
# down by itself, so no run can meet one that is going away.
#
# usage: wine_server.sh start PREFIX [WINE]
#        wine_server.sh stop PREFIX [WINE]
#   start: the prefix must be made already (wine_run.sh PREFIX --prepare): making one waits
#   for its server to end, which a persistent server never does. A server still running for
#   the prefix is ended first, since it may be one that is about to go. The prefix's
#   services then start from a program of this script's, with nothing for input and
#   output: they live as long as the server, and had a test's program started them, they
#   would hold that test's output open and ctest would wait for it until the stage ends.
#   stop: ends the prefix's server and any program still running in it. Nothing to end is
#   no error.
#   WINE: the Wine loader the prefix's programs run with (default wine); the server is the
#   wineserver installed beside it, as Wine's own loader would choose.
# Without a persistent server, Wine runs start their own as before.
set -eu
action=$1
WINEPREFIX=$2
wine=${3:-wine}
export WINEPREFIX
# The services keep the environment they start with: the one wine_run.sh gives the tests.
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
unset DISPLAY WAYLAND_DISPLAY

loader=$(command -v "$wine") || {
  echo "wine_server.sh: no $wine" >&2
  exit 1
}
server=$(dirname "$loader")/wineserver
[ -x "$server" ] || server=wineserver

case $action in
start)
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    echo "wine_server.sh: the Wine prefix $WINEPREFIX is not made yet" >&2
    exit 1
  fi
  # -p exits with 2 when a server for the prefix is already there: one that another run
  # started between the two steps. End it and try again.
  started=0
  for _ in 1 2 3; do
    "$server" -k >/dev/null 2>&1 || true
    if "$server" -p </dev/null >/dev/null 2>&1; then
      started=1
      break
    fi
  done
  if [ "$started" -eq 0 ]; then
    echo "wine_server.sh: cannot start a persistent wineserver for $WINEPREFIX" >&2
    exit 1
  fi
  if ! "$loader" cmd.exe /c exit </dev/null >/dev/null 2>&1; then
    "$server" -k >/dev/null 2>&1 || true
    echo "wine_server.sh: cannot run a program in the Wine prefix $WINEPREFIX" >&2
    exit 1
  fi
  ;;
stop)
  # -k returns once the server has gone; it exits with 1 when there was none.
  "$server" -k >/dev/null 2>&1 || true
  ;;
*)
  echo "usage: wine_server.sh start|stop PREFIX [WINE]" >&2
  exit 2
  ;;
esac
