#!/usr/bin/env bash
# Drives the tty front end through tmux, first on the test dialog: it
# appears with its caption and controls, under the C locale too; Tab moves
# the focus, typed text shows in the edit box (a Japanese character two
# columns wide), Shift-Left selects; Alt and unknown sequences neither
# cancel nor type; Escape ends it with IDCANCEL; a terminal that goes away
# ends it too. Then on the plug-in's own dialog, run by searchreg-host: at
# 80 x 24 its screen is the README's picture, Tab into the edit box selects
# its text, Help answers, Enter on Cancel cancels; at 60 x 20 nothing runs
# past the frame, and the button that cannot be shown loses the focus and
# is passed over by Tab.
set -euo pipefail
runner=$1 host=$2 readme=$3
source "$(dirname "$0")/tty_lib.sh"

start 1 80 24 "'$runner'"
wait_for "テスト ダイアログ"
for text in "名前:" "< OK >" "[キャンセル]" "( ) はい" "( ) いいえ" "項目" "abcdef" "注意："; do
  wait_for "$text"
done
# The value column starts at the same place after a wide and a narrow label.
row_x=$(screen | grep -F "日本語" | head -1)
row_y=$(screen | grep -F "abcdef" | head -1)
prefix_x=${row_x%%x*}
prefix_y=${row_y%%y*}
[[ $(printf %s "$prefix_x" | wc -L) == $(printf %s "$prefix_y" | wc -L) ]] || fail "columns misaligned"

# The 200 x 120 dialog is 52 x 17 cells centred in 80 x 24: the edit box
# (x 50, y 60) starts at column 27 of row 11.
keys Tab
expect_cursor "27,11"
keys -l "ab"
wait_for "ab"
expect_cursor "29,11"
keys -l "日本"
wait_for "ab日本"
expect_cursor "33,11"
# Alt with a key, and a sequence no terminal description names.
keys M-x
keys -l $'\e[99~'
keys -l "c"
wait_for "ab日本c"
keys Escape
wait_output result
[[ $(cat "$out") == "result 2 name=" ]] || fail "ended with: $(cat "$out")"

# The C locale cannot write the text: the dialog shows it all the same.
LOCALE=C start 2 80 24 "'$runner'"
for text in "テスト ダイアログ" "┌" "[キャンセル]" "注意："; do wait_for "$text"; done
keys Escape
wait_output result

# A terminal too small: the dialog is cut off with a hint and still works;
# Shift-Left selects what the next character replaces.
start 3 30 8 "'$runner'"
wait_for "too small: needs 52 x 17"
keys Tab
keys -l "okay"
keys S-Left S-Left
keys -l "!"
keys Enter
wait_output result
[[ $(cat "$out") == "result 1 name=ok!" ]] || fail "small terminal ended with: $(cat "$out")"

# The terminal goes away under a dialog that ignores hang-ups: it is
# cancelled and the program ends, instead of waiting on a dead terminal.
# The pane's shell outlives the terminal too: were it to die, the program's
# process group would be orphaned, and the kernel's SIGCONT to such a group
# can undo the stop by which the sanitizer build's leak check reads the
# exiting program, leaving that check waiting for ever.
HANGUP=ignored start 4 80 24 "sh -c 'echo \$\$ > $work/pid; exec $runner'"
wait_for "テスト ダイアログ"
tmux -L "$socket" kill-server
eventually printed result || fail "a lost terminal left the dialog open: $(cat "$out")"
[[ $(cat "$out") == "result 2 name=" ]] || fail "a lost terminal left the dialog with: $(cat "$out")"
gone() { ! kill -0 "$(cat "$work/pid")" 2>/dev/null; }
eventually gone || fail "the program still runs after its terminal went"
rm -f "$work/pid"


# 80 x 24: the README's picture, with the third row selected.
start 5 80 24 "$(run_host --url https://www.example.org/ --comment 手作りの和菓子の店です)"
wait_for "検索サイト登録"
keys Home Down Down
wait_for "手作りの和菓子の店です                                                 │"
picture=$(awk '/In a terminal the dialog looks like/ { found = 1; next }
               found && /^```/ { if (shown) exit; shown = 1; next }
               shown { print }' "$readme")
[[ -n $picture ]] || fail "the README has no picture of the dialog"
against_picture() { diff <(printf '%s\n' "$picture" | sed 's/ *$//') <(screen | sed 's/ *$//'); }
eventually against_picture >/dev/null || { against_picture >&2; fail "the screen is not the README's picture"; }
# Help, from the button: the host explains the dialog; OK closes the box.
keys Tab Tab Tab Tab
keys Enter
wait_for "検索サイト登録の使い方"
keys Enter
# Enter on Cancel, Shift-Tab away from Help: the dialog ends, nothing published.
keys BTab Enter
[[ $(wait_status) == 0 ]] || fail "Cancel ended with: $(cat "$out")"
[[ ! -e $work/site/index.htm ]] || fail "Cancel published the site"

# Tab into the URL row's edit box selects its http://, so typing replaces it.
start 6 80 24 "$(run_host)"
wait_for "http://"
keys Home Tab
keys -l "https://www.example.org/"
wait_for "サイトのURL            https://www.example.org/"
screen | grep -qF "http://https" && fail "typing went after the selected http://"
keys Escape
wait_status >/dev/null

# 60 x 20, reached by shrinking the terminal while Help has the focus: the
# frame whole, nothing past it; Help, which no longer fits, has given the
# focus up to the list and Tab passes over it: Tab four times comes back to
# the list, where Enter presses OK (whose message names the first empty row).
start 7 80 24 "$(run_host --url https://www.example.org/)"
wait_for "ヘルプ"
keys BTab
eventually focused "< ヘルプ >" || fail "Shift-Tab did not focus Help"
tmux -L "$socket" resize-window -x 60 -y 20
wait_for "terminal too small"
frame=$(screen | head -19)
[[ $(printf '%s\n' "$frame" | head -1) == ┌*┐ ]] || fail "the frame's top is not whole"
[[ $(printf '%s\n' "$frame" | tail -1) == └*┘ ]] || fail "the frame's bottom is not whole"
printf '%s\n' "$frame" | sed '1d;$d' | grep -v '^│.*│$' >&2 && fail "a line runs past the frame"
screen | grep -qF "ヘルプ" && fail "the Help button was drawn although it does not fit"
keys Tab Tab Tab Tab Enter
wait_for "が入力されていません"
screen | grep -qF "検索サイト登録の使い方" && fail "Tab reached the Help button"
keys Enter Escape
wait_status >/dev/null
echo "tty front end: ok"
