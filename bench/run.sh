#!/usr/bin/env bash
# The benchmarks, every figure from one run of this script:
#
# 1. A scripted searchreg-host run (load every definition, fill every row,
#    OK, publish) against the peer on the same files: xmllint --noout over
#    the definition files plus a flat cp of the template folder's top-level
#    files, what the product copies. The two run in turn, A B A B ..., after
#    one warm-up each; the ratio is taken pair by pair, so that it holds
#    while the machine's speed drifts. Instructions (callgrind, which does
#    not wander with the machine's load) and peak resident memory from runs
#    of their own.
# 2. The dimensions beside the number of sites, each against its figure:
#    many dialog rows, many template files, a large navi.htm, the sample's
#    run, starting the program, and the hostile inputs of earlier rounds.
#    A case held to a ratio of two of its sizes runs them in turn, as above.
#
#   bench/run.sh [BUILD_FOLDER] [ROUNDS] [SIZES...]   (default: build 5 100 1000 10000 100000)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
rounds=${2:-5}
shift $(($# > 2 ? 2 : $#))
sizes=("${@:-100 1000 10000 100000}")
[[ ${#sizes[@]} -eq 1 ]] && read -r -a sizes <<< "${sizes[0]}"
for tool in xmllint sqlite3 valgrind /usr/bin/time; do
  command -v "$tool" > /dev/null || { echo "missing $tool: run scripts/install-deps.sh test" >&2; exit 1; }
done
host=$build/bin/searchreg-host

work=$(mktemp -d)
trap 'wait; rm -rf "$work"' EXIT

# Statistics over a file of numbers, one a line.
median() { sort -g "$1" | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
lowest() { sort -g "$1" | head -1; }
highest() { sort -g "$1" | tail -1; }
ms() { awk -v t="$1" 'BEGIN { printf "%.1f", t / 1000 }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
mb() { awk -v k="$1" 'BEGIN { printf "%.1f", k / 1024 }'; }
millions() { awk -v i="$(cat "$1")" 'BEGIN { printf "%.1f M", i / 1e6 }'; }
at_most() { awk -v v="$1" -v t="$2" 'BEGIN { print (v <= t) ? "yes" : "no" }'; }
now() { echo "${EPOCHREALTIME/./}"; }

# paired NAME PREP_A RUN_A PREP_B RUN_B: the two functions in turn, each
# after its preparation (not timed); µs in NAME.a and NAME.b, A/B of each
# pair in NAME.r.
paired() {
  local name=$work/$1 start a b
  : > "$name.a"
  : > "$name.b"
  : > "$name.r"
  "$2"; "$3"; "$4"; "$5"  # the warm-up
  for ((round = 0; round < rounds; round++)); do
    "$2"; start=$(now); "$3"; a=$(($(now) - start))
    "$4"; start=$(now); "$5"; b=$(($(now) - start))
    echo "$a" >> "$name.a"
    echo "$b" >> "$name.b"
    echo "$(ratio "$a" "$b")" >> "$name.r"
  done
}

# rss FILE COMMAND...: the command's peak resident memory (KB) into FILE.
rss() {
  local file=$1
  shift
  /usr/bin/time -f %M -o "$file" "$@" > /dev/null
}

# later COMMAND...: queued until every time is taken, then run six at a
# time (callgrind is slow, and would load the machine the times are taken on).
queued=()
later() { queued+=("$(printf '%q ' "$@")"); }
run_queued() {
  for job in "${queued[@]}"; do
    while (($(jobs -rp | wc -l) >= 6)); do wait -n; done
    eval "$job" &
  done
  wait
}

# instructions FILE COMMAND...: the instructions of the command and of every
# process it starts, into FILE.
instructions() {
  local file=$1 out
  shift
  out=$(mktemp -d "$work/callgrind.XXXXXX")
  valgrind --tool=callgrind --trace-children=yes --callgrind-out-file="$out/%p" "$@" > /dev/null 2> "$out/log"
  cat "$out"/[0-9]* | awk '/^summary:/ { s += $2 } END { printf "%.0f\n", s }' > "$file"
  rm -rf "$out"
}

# The same for a shell function, less what starting the shell takes.
declare_peer() { declare -f flat_copy peer copy_p; }
function_instructions() {
  local file=$1
  shift
  instructions "$file.shell" bash -c ':'
  instructions "$file.all" bash -c "$(declare_peer); $*"
  echo $(($(cat "$file.all") - $(cat "$file.shell"))) > "$file"
}

# host_in FOLDER COMMAND...: the command with, after it, a scripted run's
# arguments over FOLDER/templates with FOLDER/script.txt.
host_in() {
  local folder=$1
  shift
  "$@" "$host" --template "$folder/templates" --output "$folder/out" --registry "$folder/registry.sqlite3" \
    --ui script --script "$folder/script.txt" --open-with ''
}
fresh() { rm -rf "$dir/out" "$dir/registry.sqlite3"*; }
run_host() { host_in "$dir" > /dev/null; }
nothing() { :; }
fresh_in() {
  rm -rf "$1/out" "$1/registry.sqlite3"*
  shift
  "$@"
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
run_peer() { peer "$dir"; }

# A template folder with the sample's pages and one definition file made by
# awk from the program given.
one_site() {
  mkdir -p "$1/templates/data"
  cp templates/index.htm templates/navi.htm templates/regist.gif "$1/templates/"
  awk "BEGIN { $2 }" > "$1/templates/data/site.xml"
}
site_head='printf "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<searchregist>\n  <name href=\"https://search.example.com/\">検索サイト</name>\n  <cgiurl href=\"https://search.example.com/register\" method=\"post\"/>\n  <paramlist>\n"'
site_tail='printf "  </paramlist>\n</searchregist>\n"'
one_comment='printf "    <param name=\"comment\" value=\"c\">紹介文</param>\n"'

# The machine and its load, before and after.
machine() {
  echo "$(nproc) cores ($(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ *//')), $(free -g | awk '/^Mem:/ { print $2 }') GiB," \
    "$(uname -sr), $(. /etc/os-release && echo "$PRETTY_NAME"), libxml2 $(xmllint --version 2>&1 | head -1 | awk '{ print $NF }'), $rounds rounds"
}
load() { echo "load average $(cut -d' ' -f1-3 /proc/loadavg) at $(date -u +%H:%M) UTC"; }
echo "Machine: $(machine)"
echo "Load at the start: $(load)"
echo

# Every catalogue size: paired times, then memory and instructions.
echo '## Whole run against the peer'
echo
for n in "${sizes[@]}"; do
  dir=$work/$n
  "$build/bin/generate_catalogue" "$n" "$dir" templates > /dev/null
  paired "sites-$n" fresh run_host nothing run_peer
  fresh
  host_in "$dir" rss "$work/sites-$n.rss"
  later fresh_in "$dir" host_in "$dir" instructions "$work/sites-$n.ih"
  later function_instructions "$work/sites-$n.ip" peer "$dir"
done
# One definition of R fields of distinct names; the script selects every
# row and types into it, then presses OK.
rows_case() {
  dir=$work/rows-$1
  one_site "$dir" "$site_head; for (i = 0; i < $1; i++) printf \"    <param name=\\\"key%06d\\\" value=\\\"f%d\\\">項目 %d</param>\\n\", i, i, i; $site_tail"
  awk -v n="$1" 'BEGIN { for (i = 0; i < n; i++) printf "select %d\ntype value %d\n", i, i; print "click 1" }' > "$dir/script.txt"
}

# One site and N files of 4 KB beside the pages, against cp -p of them all.
files_case() {
  dir=$work/files-$1
  one_site "$dir" "$site_head; $one_comment; $site_tail"
  printf 'select 0\ntype a comment\nclick 1\n' > "$dir/script.txt"
  head -c 4096 /dev/urandom > "$work/block"
  for ((i = 0; i < $1; i++)); do cp "$work/block" "$dir/templates/file-$i.dat"; done
}
copy_p() {
  rm -rf "$1/copy"
  mkdir "$1/copy"
  find "$1/templates" -maxdepth 1 -type f -exec cp -p -t "$1/copy" {} +
}
run_copy_p() { copy_p "$dir"; }

# navi.htm of about MB megabytes: the sample's page with paragraphs of
# Japanese and ASCII before its table. Pages over 64 MB are refused.
navi_case() {
  dir=$work/navi-$1
  one_site "$dir" "$site_head; $one_comment; $site_tail"
  printf 'select 0\ntype a comment\nclick 1\n' > "$dir/script.txt"
  awk -v mb="$1" 'NR == FNR && /<TABLE/ { for (i = 0; i < mb * 1024 * 1024 / 128; i++)
      printf "<P>段落 %07d: 右の枠で、登録する検索サイトのボタンを押してください。 filler text</P>\n", i }
    { print }' templates/navi.htm > "$dir/templates/navi.htm"
}

# The sample site, every row filled.
sample_case() {
  dir=$work/sample
  mkdir -p "$dir"
  cp -r templates "$dir/templates"
  printf 'select 0\ntype https://www.example.org/\nselect 1\ntype 手作りの和菓子\nselect 2\ntype 和菓子の店です\n' > "$dir/script.txt"
  printf 'select 3\ntype shop@example.org\nselect 4\nclick 24022\nselect 5\ntype 和菓子 京都\nclick 1\n' >> "$dir/script.txt"
}

# One site of N params, each its own key, every key remembered: the script
# only presses OK. The store is one this version has written to (its
# user_version), whose index reads search.
params_case() {
  dir=$work/params-$1
  one_site "$dir" "$site_head; for (i = 0; i < $1; i++) printf \"    <param name=\\\"key%06d\\\" value=\\\"f%d\\\">項目 %d</param>\\n\", i, i, i; $site_tail"
  echo 'click 1' > "$dir/script.txt"
}
remembered() {
  local n=${dir##*-}
  rm -rf "$dir/out" "$dir/registry.sqlite3"*
  sqlite3 "$dir/registry.sqlite3" "PRAGMA user_version = 1; CREATE TABLE registry(key TEXT NOT NULL COLLATE NOCASE,
      name TEXT NOT NULL COLLATE NOCASE, value TEXT NOT NULL, PRIMARY KEY(key, name));
    WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < $n)
    INSERT INTO registry SELECT 'Software\\searchreg-host\\PageWizard\\searchReg', printf('key%06d', i), 'value ' || i FROM n;"
}

# One site of one text field; the script types KB kilobytes into it.
typing_case() {
  dir=$work/typing-$1
  one_site "$dir" "$site_head; $one_comment; $site_tail"
  { echo 'select 0'; printf 'type '; head -c $(($1 * 1024)) /dev/zero | tr '\0' 'a'; printf '\nclick 1\n'; } > "$dir/script.txt"
}

# One param of N attributes besides its own: a tag of more than 1,000 is
# passed over (libxml2 checks them against each other), so the dialog has
# no row and the script only closes it.
attributes_case() {
  dir=$work/attributes-$1
  one_site "$dir" "$site_head; printf \"    <param name=\\\"comment\\\" value=\\\"c\\\"\"; for (i = 0; i < $1; i++) printf \" a%06d=\\\"%d\\\"\", i, i; printf \">紹介文</param>\\n\"; $site_tail"
  : > "$dir/script.txt"
}
run_xmllint() { xmllint --noout "$dir/templates/data/site.xml"; }

# in_case FOLDER FUNCTION...: runs the functions with dir set to FOLDER.
in_case() {
  dir=$work/$1
  shift
  "$@"
}

# by_size NAME LARGE SMALL PREP: the host over the folders LARGE and SMALL
# in turn, each after PREP in its folder, so that the ratio of the two sizes
# is taken pair by pair, as the machine's speed drifts.
by_size() {
  large=$work/$2 small=$work/$3 prep=$4
  paired "$1" prep_large run_host prep_small run_host
}
prep_large() { dir=$large; "$prep"; }
prep_small() { dir=$small; "$prep"; }

rows_case 10000
rows_case 100000
by_size rows rows-100000 rows-10000 fresh
for r in 10000 100000; do
  later fresh_in "$work/rows-$r" host_in "$work/rows-$r" instructions "$work/rows-$r.i"
done
files_case 10000
in_case files-10000 paired files fresh run_host nothing run_copy_p
in_case files-10000 fresh
later fresh_in "$work/files-10000" host_in "$work/files-10000" instructions "$work/files.ih"
later function_instructions "$work/files.ip" copy_p "$work/files-10000"
navi_case 64
in_case navi-64 fresh
host_in "$work/navi-64" rss "$work/navi.rss"
navi_bytes=$(stat -c %s "$work/navi-64/templates/navi.htm")
rss "$work/navi.xmllint.rss" xmllint --html --noout "$work/navi-64/templates/navi.htm"
sample_case
in_case sample paired sample fresh run_host nothing run_peer
in_case sample fresh
later fresh_in "$work/sample" host_in "$work/sample" instructions "$work/sample.ih"
later function_instructions "$work/sample.ip" peer "$work/sample"
version() { "$host" --version > /dev/null; }
true_program() { /bin/true; }
paired version nothing version nothing true_program
later instructions "$work/version.ih" "$host" --version
later instructions "$work/version.ip" /bin/true
params_case 10000
params_case 100000
remembered_in() {
  dir=$1
  shift
  remembered
  "$@"
}
by_size params params-100000 params-10000 remembered
for p in 10000 100000; do
  later remembered_in "$work/params-$p" host_in "$work/params-$p" instructions "$work/params-$p.i"
done
for kb in 80 320; do typing_case "$kb"; done
by_size typing typing-320 typing-80 fresh
attributes_case 20000
in_case attributes-20000 paired attributes fresh run_host nothing run_xmllint
run_queued

# The peak memory each size is held to, in MB; none below 10,000 sites.
rss_target() { (($1 >= 100000)) && echo 300 || { (($1 >= 10000)) && echo 40 || echo ''; }; }
printf '| sites | searchreg-host (ms) | peer (ms) | ratio, median of pairs | ratio, lowest to highest | instructions, host / peer | ratio | peak RSS (MB) | met (1.2, 1.25, RSS) |\n'
printf '|---:|---:|---:|---:|---:|---:|---:|---:|---|\n'
for n in "${sizes[@]}"; do
  s=$work/sites-$n
  time_ratio=$(median "$s.r")
  instruction_ratio=$(ratio "$(cat "$s.ih")" "$(cat "$s.ip")")
  peak=$(mb "$(cat "$s.rss")")
  memory=$(rss_target "$n")
  met="$(at_most "$time_ratio" 1.2), $(at_most "$instruction_ratio" 1.25), $([[ -n $memory ]] && echo "$(at_most "$peak" "$memory") ($memory)" || echo -)"
  echo "| $n | $(ms "$(median "$s.a")") | $(ms "$(median "$s.b")") | $time_ratio | $(lowest "$s.r") to $(highest "$s.r")" \
    "| $(awk -v h="$(cat "$s.ih")" -v p="$(cat "$s.ip")" 'BEGIN { printf "%.0f M / %.0f M", h / 1e6, p / 1e6 }')" \
    "| $instruction_ratio | $peak | $met |"
done


echo
echo '## Every dimension against its figure'
echo
printf '| case | searchreg-host | against | ratio | target | met |\n|---|---:|---|---:|---:|---|\n'
# A row; an empty target, a figure shown beside another's target.
row() { echo "| $1 | $2 | $3 | $4 | ${5:--} | $([[ -n $5 ]] && at_most "$4" "$5" || echo -) |"; }
m() { ms "$(median "$work/$1")"; }
irows=$(ratio "$(cat "$work/rows-100000.i")" "$(cat "$work/rows-10000.i")")
row "100,000 dialog rows, each selected and typed, OK" "$(m rows.a) ms" "10,000 rows, $(m rows.b) ms" "$(median "$work/rows.r")" 11
row "the same in instructions" "$(millions "$work/rows-100000.i")" "$(millions "$work/rows-10000.i")" "$irows" 11
row "10,000 template files of 4 KB copied (one site)" "$(m files.a) ms" "cp -p, $(m files.b) ms" "$(median "$work/files.r")" 2
row "the same in instructions" "$(millions "$work/files.ih")" "$(millions "$work/files.ip")" "$(ratio "$(cat "$work/files.ih")" "$(cat "$work/files.ip")")" 2
row "navi.htm of $(mb $((navi_bytes / 1024))) MB, peak RSS" "$(mb "$(cat "$work/navi.rss")") MB" \
  "the page; xmllint --html $(mb "$(cat "$work/navi.xmllint.rss")") MB" "$(ratio "$(cat "$work/navi.rss")" $((navi_bytes / 1024)))" 4
row "the sample site (6 sites), every row filled" "$(m sample.a) ms" "peer, $(m sample.b) ms" "$(median "$work/sample.r")" 1
row "the same in instructions" "$(millions "$work/sample.ih")" "$(millions "$work/sample.ip")" "$(ratio "$(cat "$work/sample.ih")" "$(cat "$work/sample.ip")")" ""
row "searchreg-host --version" "$(m version.a) ms" "/bin/true, $(m version.b) ms" "$(median "$work/version.r")" 2
row "the same in instructions" "$(millions "$work/version.ih")" "$(millions "$work/version.ip")" "$(ratio "$(cat "$work/version.ih")" "$(cat "$work/version.ip")")" ""
row "one site of 100,000 params, remembered, OK" "$(m params.a) ms" "10,000 params, $(m params.b) ms" "$(median "$work/params.r")" 12
row "the same in instructions" "$(millions "$work/params-100000.i")" "$(millions "$work/params-10000.i")" \
  "$(ratio "$(cat "$work/params-100000.i")" "$(cat "$work/params-10000.i")")" 12
row "type 320 KB into the edit box" "$(m typing.a) ms" "80 KB, $(m typing.b) ms" "$(median "$work/typing.r")" 5
row "one param of 20,000 attributes (passed over)" "$(m attributes.a) ms" "xmllint --noout, $(m attributes.b) ms" "$(median "$work/attributes.r")" 2
echo
echo "Load at the end: $(load)"
