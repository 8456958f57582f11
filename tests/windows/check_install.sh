#!/bin/sh
# Installs a Windows build into a fresh folder and fails unless that gives exactly the
# plugin's folder, Plugins/tolvan/tolvan.dll, and the installed DLL (stripped as the README
# installs it) still passes its export table check.
# usage: check_install.sh CMAKE BUILD_DIR CHECK_EXPORTS [ARGUMENTS...]
#   runs CHECK_EXPORTS ARGUMENTS... INSTALLED_DLL
set -eu
cmake=$1
build=$2
shift 2
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
"$cmake" --install "$build" --prefix "$prefix" --strip >/dev/null
files=$(cd "$prefix" && find . -type f | sort | tr '\n' ' ')
if [ "$files" != "./Plugins/tolvan/tolvan.dll " ]; then
  echo "installed: $files"
  echo "expected:  ./Plugins/tolvan/tolvan.dll"
  exit 1
fi
"$@" "$prefix/Plugins/tolvan/tolvan.dll"
