#!/usr/bin/env bash
# The benchmark catalogue works end to end: generated, loaded, every row
# filled by its script, published with one form per site.
set -euo pipefail
generator=$1 host=$2 plugin=$3 templates=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
[[ $("$generator" 50 "$work" "$templates") == "50 sites, 20 rows" ]]
[[ $(ls "$work/templates/data" | wc -l) == 50 ]]
for file in "$work"/templates/data/*.xml; do xmllint --noout "$file"; done
"$host" --plugin "$plugin" --template "$work/templates" --output "$work/out" --registry "$work/registry.sqlite3" \
  --ui script --script "$work/script.txt" --open-with '' > "$work/printed"
grep -q '^end	1$' "$work/printed"
[[ $(grep -o '<FORM' "$work/out/regist.htm" | wc -l) == 50 ]]
[[ $(grep -o '<TR><TD width="150">' "$work/out/navi.htm" | wc -l) == 20 ]]
echo "generator: ok"
