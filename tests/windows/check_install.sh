#!/bin/sh
# Installs a Windows build into a fresh folder and fails unless that gives exactly the
# plugin's folder, Plugins/tolvan/tolvan.dll (and beside it the files --beside names: the
# FAR 3 plugin's language and help files), and the installed DLL (stripped as the
# developer's guide installs it) still passes its export table check.
# usage: check_install.sh [--beside "FILE..."] CMAKE BUILD_DIR CHECK_EXPORTS [ARGUMENTS...]
#   runs CHECK_EXPORTS ARGUMENTS... INSTALLED_DLL
set -eu
beside=
if [ "$1" = --beside ]; then
  beside=$2
  shift 2
fi
cmake=$1
build=$2
shift 2
expected=$(for f in tolvan.dll $beside; do echo "./Plugins/tolvan/$f"; done | sort | tr '\n' ' ')
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
"$cmake" --install "$build" --prefix "$prefix" --strip >/dev/null
files=$(cd "$prefix" && find . -type f | sort | tr '\n' ' ')
if [ "$files" != "$expected" ]; then
  echo "installed: $files"
  echo "expected:  $expected"
  exit 1
fi
"$@" "$prefix/Plugins/tolvan/tolvan.dll"
