#!/usr/bin/env bash
# What a user sees and does in the tty front end on a dialog with more rows
# than the list shows, in tmux: a click in the scrolled list selects the row
# clicked; PageDown and PageUp move the selection; a message box ends with
# its own last character and breaks its lines at spaces, not inside words;
# tabs and line breaks in the edit box take the width they are drawn with;
# a terminal lost while a message box is open ends the run.
set -euo pipefail
runner=$1 host=$2 readme=$3
source "$(dirname "$0")/tty_lib.sh"

# Fifteen rows: a long English label first, the URL second, then 項目03 to 項目15.
words=(ab alpha bravo charlie delta echo foxtrot golf hotel india juliett kilo lima mike november oscar papa)
mkdir -p "$work/many/data"
{
  echo '<searchregist><name>S</name><cgiurl href="http://127.0.0.1/s" method="post"/><paramlist>'
  echo "<param name=\"long\" value=\"l\">${words[*]}</param><param name=\"url\" value=\"u\">URL</param>"
  for i in $(seq -w 3 15); do echo "<param name=\"f$i\" value=\"v$i\">項目$i</param>"; done
  echo '</paramlist></searchregist>'
} > "$work/many/data/s.xml"
many() { run_host --template "'$work/many'" "$@"; }

# The row the dialog has selected: its label is on the list and on the prompt.
selected_is() { [[ $(screen | grep -cF -- "$1") == 2 ]]; }
expect_selected() { eventually selected_is "$1" || fail "the selected row is not $1"; }
# A press and a release of the left button at a cell, as xterm reports them.
click() {
  local x=$1 y=$2
  keys -l $'\e[M '"$(printf "\\x$(printf %x $((33 + x)))\\x$(printf %x $((33 + y)))")"
  keys -l $'\e[M#'"$(printf "\\x$(printf %x $((33 + x)))\\x$(printf %x $((33 + y)))")"
}

# The dialog starts on the last row, so the list shows its end.
start 1 80 24 "$(many)"
expect_selected "項目15"
shows "項目03" && fail "the list shows its first rows, not its end"
# A click on the list's first shown row selects that row, not the list's first.
first=$(screen | grep -oE "項目[0-9]{2}" | head -1)
[[ $first != 項目03 ]] || fail "the list is not scrolled"
line=$(screen | grep -nF -- "$first" | head -1 | cut -d: -f1)
prefix=$(screen | sed -n "${line}p" | sed "s/$first.*//")
click "$(printf %s "$prefix" | wc -L)" $((line - 1))
expect_selected "$first"

# Home, then PageDown moves a page down and PageUp back.
keys Home
expect_selected "ab alpha bravo"
keys NPage
paged() { screen | grep -oE "項目[0-9]{2}" | sort | uniq -d | grep -q .; }
eventually paged || fail "PageDown selected no row further down"
selected_is "ab alpha bravo" && fail "PageDown left the first row selected"
keys PPage
expect_selected "ab alpha bravo"
keys Escape
wait_status >/dev/null

# A message box: OK with every row empty names the long first row; each
# word is whole on one line.
echo "echo \$\$ > '$work/pid'; exec $(many)" > "$work/many.sh"
HANGUP=ignored start 2 80 24 "sh '$work/many.sh'"
expect_selected "項目15"
keys Enter
wait_for "が入力されていません"
message=$(screen | sed -n '/「ab alpha/,/が入力されていません/p')
[[ $(printf '%s\n' "$message" | wc -l) -ge 2 ]] || fail "the long message is not on two lines or more"
for word in "${words[@]}"; do
  printf '%s\n' "$message" | grep -qw -- "$word" || fail "the message broke the word $word"
done
# A message that fits one line shows whole on it, its last character too.
keys Enter
eventually eval '! shows "が入力されていません"' || fail "OK did not close the message box"
keys Home Tab
keys -l "x"
keys Enter
wait_for "「URL」が入力されていません"
shows "「URL」が入力されていません。" || fail "the short message's last character is not shown"
# The terminal goes away while the box is open: the run ends, nothing published.
tmux -L "$socket" kill-server
gone() { ! kill -0 "$(cat "$work/pid")" 2>/dev/null; }
eventually gone || fail "the program still runs after its terminal went under a message box"
rm -f "$work/pid"
[[ ! -e $work/site/index.htm ]] || fail "a lost terminal published the site"

# Tabs and line breaks in the edit box are drawn one cell each, and the caret
# counts them so: from the start to the end of "a<TAB>b<LF>c" is five cells.
start 3 80 24 "$(many --url "'$(printf 'a\tb\nc')'")"
expect_selected "項目15"
keys Home Down
expect_selected "URL"
keys Tab
keys Home
eventually shows "a b c" || fail "the edit box does not show a b c"
home=$(cursor)
keys End
eventually eval '[[ $(cursor) != "$home" ]]' || fail "End did not move the caret"
end=$(cursor)
[[ ${end%,*} == $((${home%,*} + 5)) && ${end#*,} == "${home#*,}" ]] ||
  fail "the caret went from $home to $end over five cells"
line=$(screen | grep -nF "a b c" | tail -1 | cut -d: -f1)  # the list shows it first
[[ $((line - 1)) == "${home#*,}" ]] || fail "the caret is not on the edit box's line"
column=$(screen | sed -n "${line}p" | sed 's/a b c.*//' | wc -L)
[[ $column == "${home%,*}" ]] || fail "the caret starts at $home, the text at column $column"
keys Escape
wait_status >/dev/null
echo "tty screen: ok"
