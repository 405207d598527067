#!/usr/bin/env bash
# The definition format's schema, as the build lays it out: every bundled
# catalogue validates against it with xmllint, and each mistake an author
# makes, which the loader would pass over, fails it.
set -euo pipefail
schema=$1 source=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=()

validate() { xmllint --noout --relaxng "$schema" "$1" 2> "$work/complaint" >/dev/null; }

for file in "$source"/templates/data/*.xml "$source"/catalogues/*/data/*.xml; do
  validate "$file" || failures+=("${file#"$source"/} does not validate: $(cat "$work/complaint")")
done

# A site with each part once; each case changes one thing of it.
site() {
  local params=${1-'<param name="url" value="u">URL</param><param name="kind" value="k" type="radio" select="A:a,B:b">Kind</param>'}
  local head=${2-'<name href="https://s.example/" img="b.gif">S</name><cgiurl href="https://s.example/add" method="POST"/>'}
  printf '<?xml version="1.0"?>\n<searchregist>%s<agreement href="/terms">Terms</agreement><paramlist>%s</paramlist></searchregist>\n' "$head" "$params"
}
site > "$work/good.xml"
validate "$work/good.xml" || failures+=("the good site does not validate: $(cat "$work/complaint")")

head='<name>S</name><cgiurl href="a" method="get"/>'
bad_cases=(
  "misspelt paramlist|$(site | sed 's/paramlist>/paramlst>/g')"
  "misspelt param|$(site '<parm name="a" value="a">A</parm>')"
  "misspelt hidden|$(site '<param name="a" value="a" hiden="yes">A</param>')"
  "misspelt radio|$(site '<param name="a" value="a" type="radoi" select="A:a,B:b">A</param>')"
  "upper-case attribute|$(site '<param NAME="a" value="a">A</param>')"
  "param without name|$(site '<param value="a">A</param>')"
  "param without value|$(site '<param name="a">A</param>')"
  "empty name|$(site '<param name="" value="a">A</param>')"
  "select with a full-width comma|$(site '<param name="a" value="a" type="radio" select="個人:p，企業:b">A</param>')"
  "select with a semicolon|$(site '<param name="a" value="a" type="radio" select="personal;business">A</param>')"
  "select with one choice|$(site '<param name="a" value="a" type="radio" select="A:a">A</param>')"
  "two-choice field without select|$(site '<param name="a" value="a" type="radio">A</param>')"
  "hidden that means nothing|$(site '<param name="a" value="a" hidden="1">A</param>')"
  "cgiurl without href|$(site '' '<name>S</name><cgiurl method="get"/>')"
  "cgiurl without method|$(site '' '<name>S</name><cgiurl href="a"/>')"
  "method neither get nor post|$(site '' '<name>S</name><cgiurl href="a" method="put"/>')"
  "method with a space, which browsers send by get|$(site '' '<name>S</name><cgiurl href="a" method=" post"/>')"
  "no cgiurl|$(site '' '<name>S</name>')"
  "no name|$(site '' '<cgiurl href="a" method="get"/>')"
  "empty name text|$(site '' '<name></name><cgiurl href="a" method="get"/>')"
  "two names|$(site '' "$head<name>T</name>")"
  "javascript address|$(site '' '<name href="javascript:alert(1)">S</name><cgiurl href="a" method="get"/>')"
  "data address|$(site '' '<name img="data:image/gif;base64,R0l">S</name><cgiurl href="a" method="get"/>')"
  "unknown element in the root|$(site '' "$head<banner/>")"
  "element in a cgiurl|$(site '' '<name>S</name><cgiurl href="a" method="get"><x/></cgiurl>')"
)
for case in "${bad_cases[@]}"; do
  what=${case%%|*}
  printf '%s' "${case#*|}" > "$work/bad.xml"
  ! validate "$work/bad.xml" || failures+=("$what validates: $(cat "$work/bad.xml")")
done

if [[ ${#failures[@]} -gt 0 ]]; then
  printf 'schema: %s\n' "${failures[@]}" >&2
  exit 1
fi
echo "schema: the catalogues validate, every mistake fails"
