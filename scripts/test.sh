#!/usr/bin/env bash
# Builds and runs every test: the normal build, the sanitizer build, and the
# fuzz targets (clang), each over its corpus and then a fixed number of
# inputs from a fixed seed.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh test

werror=OFF
[[ ${CI:-} == true ]] && werror=ON
jobs=$(nproc)
for preset in default asan fuzz; do
  cmake --preset "$preset" -DSEARCHREG_WERROR="$werror"
  cmake --build --preset "$preset" -j "$jobs"
  ctest --preset "$preset" -j "$jobs"
done
