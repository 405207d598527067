#!/usr/bin/env bash
# The man page renders without a single warning, and tells of every option
# searchreg-host --help lists.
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
echo "man page: renders without warnings, every option described"
