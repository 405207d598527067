#!/usr/bin/env bash
# No ELF file of the build tree or of an installed tree looks for libraries
# in the current folder: every run path entry is absolute or starts at
# $ORIGIN. An empty entry, ".", or any other relative one names the folder
# the program is started from.
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

DESTDIR="$work/stage" cmake --install "$build" --prefix /usr >/dev/null

checked=0
bad=()
while IFS= read -r -d '' file; do
  [[ $(head -c 4 "$file" | od -An -tx1 | tr -d ' ') == 7f454c46 ]] || continue
  checked=$((checked + 1))
  while IFS= read -r path; do
    if [[ -z $path || $path == :* || $path == *: || $path == *::* ]]; then
      bad+=("$file: [$path] has an empty entry")
    fi
    IFS=: read -r -a entries <<< "$path"
    for entry in "${entries[@]}"; do
      [[ -z $entry || $entry == /* || $entry == '$ORIGIN' || $entry == '$ORIGIN/'* ]] ||
        bad+=("$file: [$path] holds the relative entry $entry")
    done
  done < <(readelf -d "$file" 2>/dev/null | sed -n 's/.*(R\(UN\)\{0,1\}PATH).*path: \[\(.*\)\]$/\2/p')
done < <(find "$build" "$work/stage" -type f -print0)

[[ $checked -gt 0 ]] || { echo "run path: no ELF file found under $build" >&2; exit 1; }
if [[ ${#bad[@]} -gt 0 ]]; then
  printf 'run path: %s\n' "${bad[@]}" >&2
  exit 1
fi
