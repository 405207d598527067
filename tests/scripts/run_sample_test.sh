#!/usr/bin/env bash
# scripts/run-sample.sh, run with the real script from a folder outside the
# project, on a small project whose searchreg-host tells where it runs and
# with what: it builds every module a run may load, the window front end
# too, and the program runs in the caller's folder with the arguments as
# given, so relative paths mean what they would to searchreg-host.
set -euo pipefail
source=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "run-sample.sh: $*" >&2
  exit 1
}

mkdir -p "$work/project/scripts" "$work/caller"
cp "$source/scripts/run-sample.sh" "$source/scripts/install-deps.sh" "$work/project/scripts/"
cat > "$work/project/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.25)
project(sample NONE)
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/bin ${CMAKE_BINARY_DIR}/built)
add_custom_target(searchreg-host COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/tell.sh bin/searchreg-host
                  WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
foreach(module searchreg searchreg-gui)
  add_custom_target(${module} COMMAND ${CMAKE_COMMAND} -E touch built/${module} WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
endforeach()
CMAKE
printf '%s\n' '#!/bin/sh' 'pwd' 'printf "%s\n" "$@"' > "$work/project/tell.sh"
chmod +x "$work/project/tell.sh"
cat > "$work/project/CMakePresets.json" <<'JSON'
{
  "version": 6,
  "configurePresets": [{"name": "default", "generator": "Ninja", "binaryDir": "${sourceDir}/build"}],
  "buildPresets": [{"name": "default", "configurePreset": "default"}]
}
JSON

(cd "$work/caller" && "$work/project/scripts/run-sample.sh" --template 'my site' --output out --script actions) \
  > "$work/out" 2> "$work/err" || fail "exit status $?: $(cat "$work/err")"
for module in searchreg searchreg-gui; do
  [[ -e $work/project/build/built/$module ]] || fail "$module was not built"
done
ran=$(tail -n 7 "$work/out")
[[ $ran == "$(printf '%s\n' "$work/caller" --template 'my site' --output out --script actions)" ]] ||
  fail "searchreg-host ran as (folder, then arguments): $ran"
echo "run-sample.sh: every module built, the program run in the caller's folder with its arguments"
