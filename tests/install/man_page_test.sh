#!/usr/bin/env bash
# The man page renders without a single warning, and tells of every option
# searchreg-host --help lists and of every module it loads.
set -euo pipefail
page=$1 host=$2
warnings=$(groff -ww -z -man "$page" 2>&1) || true
if [[ -n $warnings ]] || ! groff -ww -z -man "$page" 2>/dev/null; then
  echo "man page: groff warns: $warnings" >&2
  exit 1
fi
# Wide lines and no hyphenation, so that no option is broken across lines.
text=$(groff -man -Tascii -P-cbou -rLL=300n -rHY=0 "$page")
missing=()
for option in $("$host" --help | grep -o -- '--[a-z-]*' | sort -u); do
  grep -q -- "$option" <<< "$text" || missing+=("$option")
done
[[ ${#missing[@]} -eq 0 ]] || {
  echo "man page: not described: ${missing[*]}" >&2
  exit 1
}
# So does every module of the program under FILES.
for module in "$(dirname "$host")"/../lib/searchreg/searchreg*.so; do
  grep -q -- "lib/searchreg/${module##*/}" <<< "$text" || missing+=("${module##*/}")
done
[[ ${#missing[@]} -eq 0 ]] || {
  echo "man page: FILES does not name: ${missing[*]}" >&2
  exit 1
}
# Key sequences show with the backslash a reader types, and the footer has a date.
grep -qF '\e[Z' <<< "$text" || {
  echo "man page: Shift-Tab's sequence does not show as \\e[Z: $(grep -F '[Z' <<< "$text")" >&2
  exit 1
}
grep -Eq '^searchreg [^ ]+ +[0-9]{4}-[0-9]{2}-[0-9]{2} +SEARCHREG-HOST\(1\)$' <<< "$text" || {
  echo "man page: the footer has no date: $(tail -1 <<< "$text")" >&2
  exit 1
}
echo "man page: renders without warnings, every option and module described, dated"
