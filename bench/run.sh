#!/usr/bin/env bash
# The whole-run benchmark: a scripted searchreg-host run (load every
# definition, fill every row, OK, publish) against the peer on the same
# files, xmllint --noout over the definition files plus cp of the template
# folder, interleaved, at each catalogue size. Prints the medians, their
# ratio and the host's peak resident memory.
#
#   bench/run.sh [BUILD_FOLDER] [ROUNDS] [SIZES...]     (default: build 5 100 1000 10000)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
rounds=${2:-5}
shift $(( $# > 2 ? 2 : $# ))
sizes=("${@:-100 1000 10000}")
[[ ${#sizes[@]} -eq 1 ]] && read -r -a sizes <<< "${sizes[0]}"
for tool in xmllint /usr/bin/time; do command -v "$tool" >/dev/null || { echo "missing $tool: run scripts/install-deps.sh" >&2; exit 1; }; done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
now() { date +%s%N; }
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

printf '| sites | searchreg-host (ms) | xmllint + cp (ms) | ratio | peak RSS (MB) |\n|---:|---:|---:|---:|---:|\n'
for n in "${sizes[@]}"; do
  "$build/bin/generate_catalogue" "$n" "$work/$n" templates > /dev/null
  : > "$work/host.times"
  : > "$work/peer.times"
  : > "$work/rss"
  for ((round = 0; round < rounds; round++)); do
    rm -rf "$work/$n/out" "$work/$n/registry.sqlite3"* "$work/$n/copy"
    start=$(now)
    /usr/bin/time -f %M -o "$work/rss.one" "$build/bin/searchreg-host" --template "$work/$n/templates" \
      --output "$work/$n/out" --registry "$work/$n/registry.sqlite3" --ui script --script "$work/$n/script.txt" \
      --open-with '' > /dev/null
    echo $(( ($(now) - start) / 1000 )) >> "$work/host.times"
    cat "$work/rss.one" >> "$work/rss"

    start=$(now)
    find "$work/$n/templates/data" -name '*.xml' -print0 | xargs -0 xmllint --noout
    mkdir "$work/$n/copy"
    cp -r "$work/$n/templates/." "$work/$n/copy/"
    echo $(( ($(now) - start) / 1000 )) >> "$work/peer.times"
  done
  host=$(median < "$work/host.times")
  peer=$(median < "$work/peer.times")
  rss=$(sort -n "$work/rss" | tail -1)
  awk -v n="$n" -v h="$host" -v p="$peer" -v r="$rss" \
    'BEGIN { printf "| %d | %.1f | %.1f | %.2f | %.1f |\n", n, h / 1000, p / 1000, h / p, r / 1024 }'
done
