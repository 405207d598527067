#!/usr/bin/env bash
# cmake --install into a DESTDIR, and the tree then moved elsewhere: the
# installed program runs the installed sample site with its own plug-in and
# libraries, from wherever it lies, and publishes the pages.
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "installed run: $*" >&2
  exit 1
}

DESTDIR="$work/stage" cmake --install "$build" --prefix /opt/searchreg >/dev/null
mv "$work/stage/opt/searchreg" "$work/moved"
prefix=$work/moved
for file in bin/searchreg-host lib/searchreg/searchreg-host.so lib/searchreg/searchreg.so lib/searchreg/searchreg-tty.so \
  lib/searchreg/libhostsvc.so lib/searchreg/libwinmfc.so \
  share/man/man1/searchreg-host.1.gz share/doc/searchreg/README.md share/doc/searchreg/copyright \
  share/doc/searchreg/changelog.gz share/searchreg/searchregist.rng share/searchreg/templates/index.htm \
  share/searchreg/catalogues/indexnow/data/indexnow.xml; do
  [[ -f $prefix/$file ]] || fail "$file is not installed"
done
# What the installed README links to (a picture) is installed beside it.
docs=$prefix/share/doc/searchreg
for link in $(grep -o '](\([^)#:]*\))' "$docs/README.md" | sed 's/^](//; s/)$//'); do
  [[ -f $docs/$link ]] || fail "the installed README links to $link, which is not installed"
done

printf '%s\n' 'select 0' 'type https://www.example.org/' 'select 1' 'type 私のサイト' 'select 2' 'type 紹介です' \
  'select 3' 'type me@example.org' 'select 4' 'click 24023' 'select 5' 'type 和菓子 店' 'click 1' > "$work/script"
# No --template, no --plugin: the program finds both beside itself.
LD_DEBUG=files LD_DEBUG_OUTPUT="$work/loaded" "$prefix/bin/searchreg-host" --output "$work/out" \
  --registry "$work/registry.sqlite3" --ui script --script "$work/script" --open-with '' > "$work/printed"
[[ $(cat "$work/printed") == $'end\t1\nopen: '"$work/out/index.htm" ]] || fail "printed: $(cat "$work/printed")"

# The program, the plug-in and both libraries came from the moved tree,
# nothing from the build; a scripted run loads no terminal front end.
sed -n 's/.*calling init: //p' "$work"/loaded.* | xargs realpath > "$work/initialised"
for object in searchreg-host.so searchreg.so libhostsvc.so libwinmfc.so; do
  grep -qx "$(realpath "$prefix")/lib/searchreg/$object" "$work/initialised" || fail "$object was not loaded from $prefix"
done
! grep -q "^$(realpath "$build")/" "$work/initialised" || fail "something was loaded from the build tree"
! grep -q -e '/searchreg-tty\.so$' -e '/libncursesw\.so' "$work/initialised" || fail "a scripted run loaded the terminal front end"

for file in index.htm regist.gif; do
  cmp -s "$prefix/share/searchreg/templates/$file" "$work/out/$file" || fail "$file is not the sample's"
done
[[ $(grep -o '<FORM' "$work/out/regist.htm" | wc -l) == 6 ]] || fail "regist.htm has not one form per sample site"
grep -q '<INPUT name="site_url" value="https://www.example.org/" type="hidden">' "$work/out/regist.htm" ||
  fail "regist.htm does not send the URL"
grep -q '<TD>私のサイト</TD>' "$work/out/navi.htm" || fail "navi.htm does not sum up the values"
echo "installed run from a moved prefix: ok"
