#!/bin/sh
# Installs the FAR 3 Windows build into a fresh folder and fails unless that gives exactly
# the plugin's folder, Plugins/tolvan/tolvan.dll, and the installed DLL (stripped as the
# README installs it) still passes the export table check.
# usage: check_install.sh CMAKE BUILD_DIR OBJDUMP
set -eu
cmake=$1
build=$2
objdump=$3
here=$(cd "$(dirname "$0")" && pwd)
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
"$cmake" --install "$build" --prefix "$prefix" --strip >/dev/null
files=$(cd "$prefix" && find . -type f | sort | tr '\n' ' ')
if [ "$files" != "./Plugins/tolvan/tolvan.dll " ]; then
  echo "installed: $files"
  echo "expected:  ./Plugins/tolvan/tolvan.dll"
  exit 1
fi
"$here/check_exports.sh" pe "$objdump" "$prefix/Plugins/tolvan/tolvan.dll"
