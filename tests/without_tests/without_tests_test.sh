#!/usr/bin/env bash
# A build without tests (BUILD_TESTING=OFF) configures on a machine that has
# neither GoogleTest nor Google Benchmark.
set -euo pipefail
source=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cmake -S "$source" -B "$work" -G Ninja -DBUILD_TESTING=OFF \
  -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON > "$work/configure.log" 2>&1 || {
  cat "$work/configure.log" >&2
  exit 1
}
echo "configured without tests: ok"
