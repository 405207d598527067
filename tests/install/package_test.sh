#!/usr/bin/env bash
# cpack -G DEB builds the package; its files are the installed tree under
# /usr and nothing else, its dependencies name the libraries it uses, and
# lintian finds nothing wrong with it.
set -euo pipefail
build=$1 source=$2 fortified=$3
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
  ./usr/lib/searchreg/searchreg-host.so
  ./usr/lib/searchreg/searchreg-tty.so
  ./usr/lib/searchreg/libhostsvc.so
  ./usr/lib/searchreg/libwinmfc.so
  ./usr/share/doc/searchreg/README.md
  ./usr/share/doc/searchreg/changelog.gz
  ./usr/share/doc/searchreg/doc/gui-dialog.png
  ./usr/share/lintian/overrides/searchreg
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
for library in libc6 libstdc++6 libxml2 libsqlite3-0 libncursesw6 libicu72; do
  [[ $depends == *"$library "* || $depends == *"$library," || $depends == *"$library" ]] || fail "Depends lacks $library"
done
[[ $depends != *libqt6* ]] || fail "searchreg depends on Qt, which only searchreg-gui needs"

# The window front end is a package of its own, which brings Qt.
gui=$(echo "$work"/searchreg-gui_*.deb)
[[ -f $gui ]] || fail "no searchreg-gui_*.deb in $(ls "$work")"
gui_files=$(dpkg-deb -c "$gui" | awk '$1 !~ /^d/ { print $6 }' | sort | tr '\n' ' ')
[[ $gui_files == "./usr/lib/searchreg/searchreg-gui.so ./usr/share/doc/searchreg-gui/changelog.gz ./usr/share/doc/searchreg-gui/copyright " ]] ||
  fail "searchreg-gui holds $gui_files"
gui_depends=$(dpkg-deb -f "$gui" Depends)
echo "searchreg-gui Depends: $gui_depends"
for dependency in "searchreg (= $(dpkg-deb -f "$deb" Version))" libqt6widgets6; do
  [[ $gui_depends == *"$dependency"* ]] || fail "searchreg-gui's Depends lacks $dependency"
done

for package in "$deb" "$gui"; do
  description=$(dpkg-deb -f "$package" Description)
  [[ $description != *";"* ]] || fail "the description of $(basename "$package") holds a ';': $description"
done

# Errors, warnings and pedantic tags fail unless overridden with a reason;
# so do the hardening tags, which lintian gives as information (of a build
# that is fortified, all of them).
status=0
lintian --pedantic --display-info --tag-display-limit 0 --fail-on error,warning "$deb" "$gui" > "$work/lintian" 2>&1 || status=$?
echo "lintian --pedantic:"
grep -v 'running with root privileges' "$work/lintian" || true
[[ $status -le 1 ]] || fail "lintian failed (status $status)"
faults=$(grep -E '^(E|W|P): |^I: [^ ]+ hardening-' "$work/lintian" || true)
[[ $fortified == yes ]] || faults=$(grep -v ' hardening-no-fortify-functions ' <<< "$faults" || true)
[[ -z $faults ]] || fail "lintian finds: $faults"
echo "package contents: ok"
