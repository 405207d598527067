#!/usr/bin/env bash
# Builds and runs every test: the normal build, the sanitizer build, and the
# fuzz targets (clang), each over its corpus and then a fixed number of
# inputs from a fixed seed. Every preset runs even when an earlier one
# fails, so that one failure does not hide another; the failed ones are
# named at the end.
set -uo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh test || exit

werror=OFF
[[ ${CI:-} == true ]] && werror=ON
jobs=$(nproc)
presets=(default asan fuzz)
failed=()
for preset in "${presets[@]}"; do
  echo "== preset $preset"
  if ! { cmake --preset "$preset" -DSEARCHREG_WERROR="$werror" &&
    cmake --build --preset "$preset" -j "$jobs" &&
    ctest --preset "$preset" -j "$jobs"; }; then
    failed+=("$preset")
    echo "== preset $preset failed" >&2
  fi
done
if [[ ${#failed[@]} -gt 0 ]]; then
  echo "failed presets: ${failed[*]} (of ${presets[*]})" >&2
  exit 1
fi
echo "every preset passed: ${presets[*]}"
