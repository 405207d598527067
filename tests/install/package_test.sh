#!/usr/bin/env bash
# cpack -G DEB builds the package; its files are the installed tree under
# /usr and nothing else, its dependencies name the libraries it uses, and
# lintian finds nothing wrong with it.
set -euo pipefail
build=$1 source=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "package: $*" >&2
  exit 1
}

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work" > "$work/log" 2>&1 || fail "cpack failed: $(cat "$work/log")"
deb=$(echo "$work"/searchreg_*.deb)
[[ -f $deb ]] || fail "no searchreg_*.deb in $(ls "$work")"

dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $6 }' | sort > "$work/files"
echo "files of $(basename "$deb"):"
cat "$work/files"
expected=(
  ./usr/bin/searchreg-host
  ./usr/lib/searchreg/searchreg.so
  ./usr/lib/searchreg/libhostsvc.so
  ./usr/lib/searchreg/libwinmfc.so
  ./usr/share/doc/searchreg/README.md
  ./usr/share/doc/searchreg/changelog.gz
  ./usr/share/doc/searchreg/copyright
  ./usr/share/man/man1/searchreg-host.1.gz
  ./usr/share/searchreg/catalogues/indexnow/data/indexnow.xml
  ./usr/share/searchreg/catalogues/indexnow/index.htm
  ./usr/share/searchreg/catalogues/indexnow/navi.htm
  ./usr/share/searchreg/catalogues/indexnow/regist.gif
  ./usr/share/searchreg/searchregist.rng
  ./usr/share/searchreg/templates/index.htm
  ./usr/share/searchreg/templates/navi.htm
  ./usr/share/searchreg/templates/regist.gif
)
for sample in "$source"/templates/data/*.xml; do expected+=("./usr/share/searchreg/templates/data/${sample##*/}"); done
diff <(printf '%s\n' "${expected[@]}" | sort) "$work/files" || fail "the files differ from the installed tree (< expected, > packaged)"

depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for library in libc6 libstdc++6 libxml2 libsqlite3-0 libncursesw6; do
  [[ $depends == *"$library "* || $depends == *"$library," || $depends == *"$library" ]] || fail "Depends lacks $library"
done
description=$(dpkg-deb -f "$deb" Description)
[[ $description != *";"* ]] || fail "the description holds a ';': $description"

# Errors and warnings fail unless overridden with a reason; so do the
# hardening tags, which lintian gives as information.
status=0
lintian --pedantic --info --tag-display-limit 0 --fail-on error,warning "$deb" > "$work/lintian" 2>&1 || status=$?
echo "lintian --pedantic:"
grep -v 'running with root privileges' "$work/lintian" || true
[[ $status -le 1 ]] || fail "lintian failed (status $status)"
! grep -E '^(E|W): |^I: [^ ]+ hardening-' "$work/lintian" >/dev/null || fail "lintian finds the faults above"
echo "package contents: ok"
