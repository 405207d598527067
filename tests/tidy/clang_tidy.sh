#!/usr/bin/env bash
# clang-tidy over the project's own sources, with the checks of .clang-tidy,
# every warning an error.
set -euo pipefail
source=$1 build=$2
command -v run-clang-tidy >/dev/null || { echo "run-clang-tidy is missing: scripts/install-deps.sh installs it" >&2; exit 1; }
run-clang-tidy -quiet -p "$build" -j "$(nproc)" \
  "^$source/(platform|host|base|plugin|definitions|dialog|publish)/.*\.cpp$" > "$build/clang-tidy.log" 2>&1 || {
  grep -E "(warning|error):" "$build/clang-tidy.log" >&2 || tail -20 "$build/clang-tidy.log" >&2
  exit 1
}
echo "clang-tidy: ok"
