#!/usr/bin/env bash
# scripts/test.sh runs every preset even when one fails: a small project
# whose default preset has a failing test and whose other presets pass is
# run with the real script; every preset is built and tested, the failed
# one is named, and the status is not 0.
set -euo pipefail
source=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "test.sh presets: $*" >&2
  exit 1
}

mkdir -p "$work/project/scripts"
cp "$source/scripts/test.sh" "$source/scripts/install-deps.sh" "$work/project/scripts/"
cat > "$work/project/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.25)
project(presets NONE)
enable_testing()
add_test(NAME ${PRESET_RESULT} COMMAND ${PRESET_RESULT})
CMAKE
preset() { # name, the test's command (true or false)
  printf '{"name": "%s", "generator": "Ninja", "binaryDir": "${sourceDir}/build-%s", "cacheVariables": {"PRESET_RESULT": "%s"}}' "$1" "$1" "$2"
}
cat > "$work/project/CMakePresets.json" <<JSON
{
  "version": 6,
  "configurePresets": [$(preset default false), $(preset asan true), $(preset fuzz true)],
  "buildPresets": [{"name": "default", "configurePreset": "default"}, {"name": "asan", "configurePreset": "asan"},
                   {"name": "fuzz", "configurePreset": "fuzz"}],
  "testPresets": [{"name": "default", "configurePreset": "default"}, {"name": "asan", "configurePreset": "asan"},
                  {"name": "fuzz", "configurePreset": "fuzz"}]
}
JSON

status=0
"$work/project/scripts/test.sh" > "$work/out" 2> "$work/err" || status=$?
[[ $status -ne 0 ]] || fail "exit status 0 although the default preset failed"
for built in asan fuzz; do
  [[ -f $work/project/build-$built/CTestTestfile.cmake ]] || fail "preset $built did not run after default failed"
done
[[ $(grep -c "100% tests passed" "$work/out") -eq 2 ]] || fail "the passing presets' tests did not run: $(cat "$work/out")"
grep -qx "failed presets: default (of default asan fuzz)" "$work/err" || fail "the failed preset is not named: $(cat "$work/err")"
echo "test.sh presets: every preset ran, default named as failed, status $status"
