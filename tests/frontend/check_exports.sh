#!/bin/sh
# Fails unless the plugin's dynamic symbol table defines exactly the ten exports.
set -eu
expected="DeleteFiles FreeFindData GetFiles GetFindData GetOpenPluginInfo GetPluginInfo OpenFilePlugin OpenPlugin PutFiles SetStartupInfo"
actual=$(nm -D --defined-only "$1" | awk '{print $NF}' | sort | tr '\n' ' ' | sed 's/ $//')
if [ "$actual" != "$expected" ]; then
  echo "exports of $1:"
  echo "  expected: $expected"
  echo "  actual:   $actual"
  exit 1
fi
echo "exactly the ten exports"
