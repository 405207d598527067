#!/usr/bin/env bash
# Builds and runs every test, in the normal and in the sanitizer build.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh

werror=OFF
[[ ${CI:-} == true ]] && werror=ON
jobs=$(nproc)
for preset in default asan; do
  cmake --preset "$preset" -DSEARCHREG_WERROR="$werror"
  cmake --build --preset "$preset" -j "$jobs"
  ctest --preset "$preset" -j "$jobs"
done
