#!/usr/bin/env bash
# The test command's fuzz step for one target: every corpus input once, then
# RUNS inputs mutated from them with a fixed seed. Nothing is bounded by time
# and nothing is written to the corpus, so a commit passes or fails the same
# way each time. A mutated input found failing is written to ARTIFACTS.
# Usage: replay_and_fuzz.sh FUZZER CORPUS ARTIFACTS RUNS
set -euo pipefail
fuzzer=$1 corpus=$2 artifacts=$3 runs=$4
rm -rf "$artifacts"
mkdir -p "$artifacts"
mapfile -t inputs < <(find "$corpus" -type f | LC_ALL=C sort)  # one order on every machine
options=(-timeout=60 -rss_limit_mb=2048 -artifact_prefix="$artifacts/")
# Coverage, and so the inputs that follow, must not depend on where memory
# lies nor on values compared at run time.
fixed=(setarch "$(uname -m)" -R)

for input in "${inputs[@]}"; do
  if ! "${fixed[@]}" "$fuzzer" "${options[@]}" "$input"; then
    echo "The corpus input $input fails. Reproduce: $fuzzer $input" >&2
    exit 1
  fi
done
if ! "${fixed[@]}" "$fuzzer" "${options[@]}" -runs="$runs" -seed=1 -shuffle=0 -use_cmp=0 -print_final_stats=1 \
  -seed_inputs="$(IFS=,; echo "${inputs[*]}")"; then
  echo "An input mutated from the corpus fails. Reproduce: $fuzzer FILE. Once fixed, keep it as a regression input:" >&2
  find "$artifacts" -type f -printf "  cp %p $corpus/<what-it-shows>\n" >&2
  exit 1
fi
