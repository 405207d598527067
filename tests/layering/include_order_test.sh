#!/usr/bin/env bash
# The include order the targets' include paths give, held where a path
# could step around it: no quoted include climbs out of its piece, and the
# plug-in's folders include nothing of the stand-ins' own (standin/), only
# what Windows, the class library and the host offer.
set -euo pipefail
cd "$1"

# The piece a file of the project belongs to: each folder of the plug-in,
# the host's declarations, libraries and program, the platform, the tests.
piece() {
  case $1 in
    host/*) echo "$1" | cut -d/ -f1-2 ;;
    *) echo "${1%%/*}" ;;
  esac
}

status=0
complain() {
  echo "$1" >&2
  status=1
}

sources=$(git ls-files --cached --others --exclude-standard -- '*.h' '*.cpp' '*.c' '*.inc' '*.rc' 2> /dev/null ||
  find . -path ./build\* -prune -o -type f \( -name '*.h' -o -name '*.cpp' -o -name '*.c' -o -name '*.inc' -o -name '*.rc' \) -print | sed 's|^\./||')
while IFS= read -r file; do
  while IFS=: read -r line included; do
    target=$(realpath -m --relative-to=. "$(dirname "$file")/$included")
    [[ $(piece "$target") == "$(piece "$file")" ]] ||
      complain "$file:$line: #include \"$included\" reaches into $(piece "$target")/"
  done < <(grep -n -o -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*"\.\.[^"]*"' "$file" | sed -E 's/^([0-9]+):.*"(.*)"/\1:\2/')
done <<< "$sources"

for folder in plugin definitions dialog publish base format; do
  while IFS= read -r found; do
    complain "$found: the plug-in includes a header of the stand-ins' own"
  done < <(grep -rn -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]standin/' "$folder" || true)
done
exit $status
