#!/usr/bin/env bash
# The scripted end-to-end run on the sample site under valgrind: no invalid
# access, no definite or indirect leak.
set -euo pipefail
host=$1 plugin=$2 templates=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The run works on a copy: a fault must not reach the checkout's sample site.
cp -R "$templates" "$work/templates"
printf '%s\n' 'select 0' 'type https://www.example.org/' 'select 1' 'type 私のサイト' 'select 2' 'type 紹介です' \
  'select 3' 'type me@example.org' 'select 4' 'click 24023' 'select 5' 'type 和菓子 店' 'click 1' > "$work/script"
# glibc's AVX2 string functions read whole vectors past the end of a string,
# within the page; valgrind takes that for an invalid read.
GLIBC_TUNABLES=glibc.cpu.hwcaps=-AVX2,-AVX512F,-EVEX,-AVX512BW,-AVX512VL \
valgrind --quiet --error-exitcode=99 --suppressions="$(dirname "$0")/valgrind.supp" --leak-check=full --show-leak-kinds=definite,indirect \
  --errors-for-leak-kinds=definite,indirect \
  "$host" --plugin "$plugin" --template "$work/templates" --output "$work/out" --registry "$work/registry.sqlite3" \
  --ui script --script "$work/script" --open-with '' > "$work/printed"
grep -q "^end	1$" "$work/printed"
for page in index.htm navi.htm regist.htm regist.gif; do [[ -f $work/out/$page ]]; done
echo "valgrind end-to-end: ok"
