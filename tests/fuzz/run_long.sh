#!/usr/bin/env bash
# Runs every fuzz target at once, one process (one core) each, for SECONDS.
# A crash, leak or timeout is saved and the target goes on fuzzing, so one
# run finds all it can; each target's log ends with its execution count.
# Usage: run_long.sh BIN_DIR SEED_CORPUS_DIR WORK_DIR SECONDS TARGET...
set -euo pipefail
bin=$1 seeds=$2 work=$3 seconds=$4
shift 4
for name in "$@"; do
  mkdir -p "$work/corpus/$name" "$work/artifacts/$name"
  "$bin/fuzz_$name" -fork=1 -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1 -max_total_time="$seconds" \
    -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$work/artifacts/$name/" \
    "$work/corpus/$name" "$seeds/$name" >"$work/$name.log" 2>&1 &
done
failed=0
for job in $(jobs -p); do wait "$job" || failed=1; done
for name in "$@"; do
  echo "fuzz_$name: $(grep -E '^#[0-9]+' "$work/$name.log" | tail -1)"
  find "$work/artifacts/$name" -type f -printf '  found %p\n'
done
exit $failed
