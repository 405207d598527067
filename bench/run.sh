#!/usr/bin/env bash
# The benchmarks of a whole run, every figure from one run of this script:
#
# 1. A scripted searchreg-host run (load every definition, fill every row,
#    OK, publish) against the peer on the same files: xmllint --noout over
#    the definition files plus a flat cp of the template folder's top-level
#    files, what the product copies. Interleaved, at each catalogue size.
# 2. Hostile but plausible inputs, whose times must grow linearly: one
#    definition file of many params with every value already remembered;
#    long text typed into the edit box; one param of many attributes,
#    against xmllint --noout on the same file.
#
#   bench/run.sh [BUILD_FOLDER] [ROUNDS] [SIZES...]     (default: build 5 100 1000 10000)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
rounds=${2:-5}
shift $(( $# > 2 ? 2 : $# ))
sizes=("${@:-100 1000 10000}")
[[ ${#sizes[@]} -eq 1 ]] && read -r -a sizes <<< "${sizes[0]}"
for tool in xmllint sqlite3 /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "missing $tool: run scripts/install-deps.sh" >&2; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
now() { date +%s%N; }
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# host FOLDER: one scripted run over FOLDER/templates with FOLDER/script.txt;
# appends its time (µs) to FOLDER/host.times and its peak RSS (KB) to FOLDER/rss.
host() {
  rm -rf "$1/out"
  local start
  start=$(now)
  /usr/bin/time -f %M -o "$1/rss.one" "$build/bin/searchreg-host" --template "$1/templates" --output "$1/out" \
    --registry "$1/registry.sqlite3" --ui script --script "$1/script.txt" --open-with '' > /dev/null
  echo $(( ($(now) - start) / 1000 )) >> "$1/host.times"
  cat "$1/rss.one" >> "$1/rss"
}

# timed FILE COMMAND...: runs the command, appends its time (µs) to FILE.
timed() {
  local file=$1 start
  shift
  start=$(now)
  "$@"
  echo $(( ($(now) - start) / 1000 )) >> "$file"
}

flat_copy() {
  rm -rf "$1/copy"
  mkdir "$1/copy"
  find "$1/templates" -maxdepth 1 -type f -exec cp -t "$1/copy" {} +
}

peer() {
  find "$1/templates/data" -name '*.xml' -print0 | xargs -0 xmllint --noout
  flat_copy "$1"
}

ms() { awk -v t="$1" 'BEGIN { printf "%.1f", t / 1000 }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

# A template folder with the sample's pages and one definition file made by
# awk from the program given.
one_site() {
  mkdir -p "$1/templates/data"
  cp templates/index.htm templates/navi.htm templates/regist.gif "$1/templates/"
  awk "BEGIN { $2 }" > "$1/templates/data/site.xml"
  : > "$1/host.times"
  : > "$1/rss"
}
site_head='printf "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<searchregist>\n  <name href=\"https://search.example.com/\">検索サイト</name>\n  <cgiurl href=\"https://search.example.com/register\" method=\"post\"/>\n  <paramlist>\n"'
site_tail='printf "  </paramlist>\n</searchregist>\n"'

echo '## Whole run against the peer'
echo
printf '| sites | searchreg-host (ms) | xmllint + flat cp (ms) | ratio | peak RSS (MB) |\n|---:|---:|---:|---:|---:|\n'
for n in "${sizes[@]}"; do
  dir=$work/$n
  "$build/bin/generate_catalogue" "$n" "$dir" templates > /dev/null
  : > "$dir/host.times"
  : > "$dir/peer.times"
  : > "$dir/rss"
  for ((round = 0; round < rounds; round++)); do
    rm -f "$dir/registry.sqlite3"*
    host "$dir"
    timed "$dir/peer.times" peer "$dir"
  done
  h=$(median < "$dir/host.times")
  p=$(median < "$dir/peer.times")
  rss=$(sort -n "$dir/rss" | tail -1)
  echo "| $n | $(ms "$h") | $(ms "$p") | $(ratio "$h" "$p") | $(awk -v r="$rss" 'BEGIN { printf "%.1f", r / 1024 }') |"
done

# One site of N params, each its own key, every key remembered: the script
# only presses OK. The store is one this version has written to (its
# user_version), whose index reads search.
params_case() {
  local dir=$work/params-$1
  one_site "$dir" "$site_head; for (i = 0; i < $1; i++) printf \"    <param name=\\\"key%06d\\\" value=\\\"f%d\\\">項目 %d</param>\\n\", i, i, i; $site_tail"
  echo 'click 1' > "$dir/script.txt"
  rm -f "$dir/registry.sqlite3"*
  sqlite3 "$dir/registry.sqlite3" "PRAGMA user_version = 1; CREATE TABLE registry(key TEXT NOT NULL COLLATE NOCASE,
      name TEXT NOT NULL COLLATE NOCASE, value TEXT NOT NULL, PRIMARY KEY(key, name));
    WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < $1)
    INSERT INTO registry SELECT 'Software\\searchreg-host\\PageWizard\\searchReg', printf('key%06d', i), 'value ' || i FROM n;"
}

# One site of one text field; the script types KB kilobytes into it and presses OK.
typing_case() {
  local dir=$work/typing-$1
  one_site "$dir" "$site_head; printf \"    <param name=\\\"comment\\\" value=\\\"c\\\">紹介文</param>\\n\"; $site_tail"
  { echo 'select 0'; printf 'type '; head -c $(( $1 * 1024 )) /dev/zero | tr '\0' 'a'; printf '\nclick 1\n'; } > "$dir/script.txt"
}

# One param of N attributes besides its own.
attributes_case() {
  local dir=$work/attributes-$1
  one_site "$dir" "$site_head; printf \"    <param name=\\\"comment\\\" value=\\\"c\\\"\"; for (i = 0; i < $1; i++) printf \" a%06d=\\\"%d\\\"\", i, i; printf \">紹介文</param>\\n\"; $site_tail"
  printf 'select 0\ntype a comment\nclick 1\n' > "$dir/script.txt"
  : > "$dir/peer.times"
}

params_case 10000
params_case 100000
for kb in 20 80 320; do typing_case "$kb"; done
attributes_case 100000
for ((round = 0; round < rounds; round++)); do
  for dir in "$work"/params-* "$work"/typing-* "$work"/attributes-*; do host "$dir"; done
  timed "$work/attributes-100000/peer.times" xmllint --noout "$work/attributes-100000/templates/data/site.xml"
done
t() { median < "$work/$1/host.times"; }

echo
echo '## Hostile sizes'
echo
printf '| input | searchreg-host (ms) | against | ratio | target |\n|---|---:|---|---:|---:|\n'
echo "| one site of 10,000 params, remembered, OK | $(ms "$(t params-10000)") | | | |"
echo "| one site of 100,000 params, remembered, OK | $(ms "$(t params-100000)") | 10,000 params | $(ratio "$(t params-100000)" "$(t params-10000)") | 12 |"
echo "| type 20 KB into the edit box | $(ms "$(t typing-20)") | | | |"
echo "| type 80 KB | $(ms "$(t typing-80)") | | | |"
echo "| type 320 KB | $(ms "$(t typing-320)") | 80 KB | $(ratio "$(t typing-320)" "$(t typing-80)") | 5 |"
p=$(median < "$work/attributes-100000/peer.times")
echo "| one param of 100,000 attributes | $(ms "$(t attributes-100000)") | xmllint --noout, $(ms "$p") ms | $(ratio "$(t attributes-100000)" "$p") | 2 |"
