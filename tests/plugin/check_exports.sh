#!/bin/sh
# The module exports DllMain and FSetFunctionAddress and no other function.
set -eu
functions=$(nm -D --defined-only "$1" | awk '$2 ~ /^[TtWiu]$/ { print $3 }' | sort | tr '\n' ' ')
if [ "$functions" != "DllMain FSetFunctionAddress " ]; then
  echo "exported functions: $functions" >&2
  exit 1
fi
