#!/usr/bin/env bash
# The tty front end as terminal users meet it, in tmux: a terminal that
# cannot show the dialog is said; Escape waits for the rest of a key over a
# slow link; a paste is text, and what is left to read when the dialog ends
# never reaches the shell; combining marks show with their letter; Ctrl-L
# redraws, Ctrl-Z and fg come back whole; an exception out of the dialog
# gives the terminal back before it is said; other terminals' keys work; the
# wheel scrolls the list and a button acts on release, the message box's
# OK too; a terminal without an alternate screen is cleared; the cursor
# shows the focus, and comes back after the terminal was too small for any
# control; a disabled button looks disabled without a dim attribute.
set -euo pipefail
runner=$1 host=$2 readme=$3
source "$(dirname "$0")/tty_lib.sh"

# Runs the command, then reads one line within two seconds and prints it:
# what the program left unread would reach a shell the same way.
cat > "$work/then-read" <<'SCRIPT'
#!/usr/bin/env bash
"$@"
status=$?
IFS= read -r -t 2 line
echo "left:$line"
exit $status
SCRIPT
chmod +x "$work/then-read"

# A terminal that cannot show the dialog: the reason, status 1, nothing shown.
cases=("env -u TERM|TERM is not set" "env TERM=|TERM is not set"
       "env TERM=dumb|the terminal dumb cannot show the dialog: it cannot move its cursor"
       "env TERM=no-such-type|the terminal no-such-type cannot show the dialog: this system has no terminfo")
infocmp xterm-kitty >/dev/null 2>&1 || cases+=("env TERM=xterm-kitty|the terminal xterm-kitty cannot show the dialog")
n=10
for case in "${cases[@]}"; do
  environment=${case%%|*} reason=${case#*|}
  start $((n++)) 80 24 "$environment $(run_host)"
  [[ $(wait_status) == 1 ]] || fail "$environment: ended with status $(cat "$out.status"): $(cat "$out")"
  grep -q "^searchreg-host: the terminal .*cannot show the dialog: " "$out" || fail "$environment: $(cat "$out")"
  grep -qF "$reason" "$out" || fail "$environment: $(cat "$out")"
  [[ ! -e $work/site/index.htm ]] || fail "$environment: published"
done
# No terminal at all: a session of its own, standard input not a terminal.
status=0
eval "setsid -w $(run_host --ui tty)" </dev/null >"$work/none" 2>&1 || status=$?
[[ $status == 1 ]] || { cat "$work/none" >&2; fail "without a terminal: status $status"; }
grep -q "^searchreg-host: the terminal cannot show the dialog: there is none" "$work/none" ||
  fail "without a terminal: $(cat "$work/none")"

# A slow link: the bytes of Down (the description's ESC O B, and the ESC [ B
# of other terminals) 300 ms apart move the selection; with ESCDELAY=100 and
# gaps of 600 ms the Escape is taken alone and cancels.
for sequence in O '['; do
  start $((n++)) 80 24 "'$runner'"
  wait_for "テスト ダイアログ"
  keys -l $'\e'; sleep 0.3; keys -l "$sequence"; sleep 0.3; keys -l B
  eventually focused "日本語" || fail "ESC $sequence B slowly did not select the first row"
  keys Enter
  wait_output result
  [[ $(cat "$out") == "result 1 name=" ]] || fail "ESC $sequence B slowly ended with: $(cat "$out")"
done
start $((n++)) 80 24 "env ESCDELAY=100 '$runner'"
wait_for "テスト ダイアログ"
keys -l $'\e'; sleep 0.6; keys -l O; sleep 0.6; keys -l B
wait_output result
[[ $(cat "$out") == "result 2 name=" ]] || fail "ESCDELAY=100 ended with: $(cat "$out")"

# A paste into the edit box keeps its first line and presses nothing; a
# paste into the message box does not close it.
start $((n++)) 80 24 "'$work/then-read' '$runner'"
wait_for "テスト ダイアログ"
keys Tab
tmux -L "$socket" set-buffer $'abc\necho INJECTED\n'
tmux -L "$socket" paste-buffer -p
keys -l d
wait_for "abcd"
keys Enter
wait_output "left:"
[[ $(cat "$out") == $'result 1 name=abcd\nleft:' ]] || fail "the paste ended with: $(cat "$out")"

# Keys typed after the one that ends the dialog are discarded.
start $((n++)) 80 24 "'$work/then-read' '$runner'"
wait_for "テスト ダイアログ"
keys -l $'\recho INJECTED\r'
wait_output "left:"
[[ $(cat "$out") == $'result 1 name=\nleft:' ]] || fail "what was typed after the end was left: $(cat "$out")"

start $((n++)) 80 24 "$(run_host)"
wait_for "http://"
keys Enter
wait_for "が入力されていません"
for pasted in ' ' $'\n'; do
  tmux -L "$socket" set-buffer "$pasted"
  tmux -L "$socket" paste-buffer -p
  sleep 0.5
  shows "が入力されていません" || fail "a pasted '$pasted' closed the message"
done
expect_cursor "38,12"  # on the message's OK, not on the dialog's focus behind it
keys Enter
eventually not_shows "が入力されていません" || fail "the message did not close"
shows "検索サイト登録" || fail "the dialog went with the message"
# Its OK, like a dialog's button, acts when pressed and released over it:
# pressed behind the box (the frame's corner), released over OK, nothing.
keys Enter
wait_for "が入力されていません"
keys -l $'\e[M !!'
keys -l $'\e[M#E-'
sleep 0.5
shows "が入力されていません" || fail "a release over the message's OK alone closed it"
keys -l $'\e[M E-'
keys -l $'\e[M#E-'
eventually not_shows "が入力されていません" || fail "a click on the message's OK did not close it"
keys Escape
wait_status >/dev/null
# Decomposed text keeps its marks on the screen; Left passes か and é as one
# character each.
start $((n++)) 80 24 "'$runner'"
wait_for "テスト ダイアログ"
keys Tab
keys -l $'Cafe\u0301 \u304b\u3099'
wait_for $'Cafe\u0301 \u304b\u3099'
expect_cursor "34,11"
keys Left Left Left
expect_cursor "30,11"
keys Escape
wait_output result

# Ctrl-L draws the screen again over what something else wrote on it.
start $((n++)) 80 24 "'$runner'"
wait_for "テスト ダイアログ"
printf 'NOISE NOISE NOISE' > "$(tmux -L "$socket" display -p '#{pane_tty}')"
wait_for "NOISE"
keys C-l
eventually not_shows "NOISE" || fail "Ctrl-L left what was written over the dialog"
keys Escape
wait_output result

# Ctrl-Z stops the dialog and gives the terminal back to the shell as it
# was; after fg the dialog is drawn whole and the first arrow key counts.
socket=searchreg-tty-$$-$((n++))
sockets+=("$socket")
out=$work/out-suspended
tmux -L "$socket" -f /dev/null new-session -d -x 80 -y 24 "env -i PATH=\"$PATH\" HOME=\"$work\" TERM=screen LC_ALL=C.UTF-8 PS1='shell\\$ ' bash --norc --noprofile -i"
wait_for "shell"
keys -l "'$runner' > '$out'"
keys Enter
wait_for "テスト ダイアログ"
keys C-z
wait_for "Stopped"
screen | grep -qF "テスト ダイアログ" && fail "the stopped dialog stayed on the screen"
keys -l "fg"
keys Enter
wait_for "テスト ダイアログ"
keys Down
eventually focused "日本語" || fail "after fg the first Down did not select the first row"
keys Enter
wait_output result
[[ $(cat "$out") == "result 1 name=" ]] || fail "after fg the dialog ended with: $(cat "$out")"

# An exception out of a message handler (はい's, here) gives the terminal back
# before the program says it: the message stays on the shell's screen, the
# alternate screen and mouse reporting are off, the modes are the shell's.
cat > "$work/then-stty" <<'SCRIPT'
#!/usr/bin/env bash
"$@" 2>/dev/tty
status=$?
stty -a
exit $status
SCRIPT
chmod +x "$work/then-stty"
start $((n++)) 80 24 "'$work/then-stty' '$runner' throw"
wait_for "テスト ダイアログ"
keys Tab Tab Space
[[ $(wait_status) == 1 ]] || fail "the exception ended the program with status $(cat "$out.status"): $(cat "$out")"
[[ $(tmux -L "$socket" display -p '#{alternate_on} #{mouse_any_flag} #{mouse_button_flag} #{mouse_standard_flag}') == "0 0 0 0" ]] ||
  fail "the alternate screen or mouse reporting was left on"
shows "dialog_runner: out of memory" || fail "the message was lost with the alternate screen"
not_shows "テスト ダイアログ" || fail "the dialog stayed on the screen"
for mode in icanon echo icrnl onlcr; do
  grep -qE "(^| )$mode( |;|$)" "$out" || fail "the terminal was left without $mode: $(cat "$out")"
done

# Other terminals' Home, End and Shift-Tab (xterm's and the Linux
# console's sequences, which the description of screen does not name).
start $((n++)) 80 24 "env TERM=xterm-256color '$runner' 3"
wait_for "テスト ダイアログ"
for step in $'\e[4~|row 4' $'\e[1~|日本語' $'\e[F|row 4' $'\e[H|日本語'; do
  keys -l "${step%%|*}"
  eventually focused "${step#*|}" || fail "the sequence for ${step#*|} did not select it"
done
keys -l $'\e[Z'
eventually focused "<キャンセル>" || fail "ESC [ Z did not go back to Cancel"
keys Escape
wait_output result

# The wheel over the list scrolls it, three rows a notch; a button pressed
# and released elsewhere does nothing, released over it acts. (X10 mouse
# reports: ESC [ M, 32 + the button, 33 + the column, 33 + the row.)
start $((n++)) 80 24 "'$runner' 10"
wait_for " 1-5/12 "
keys -l $'\e[Ma5\''
wait_for " 4-8/12 "
keys -l $'\e[M`5\''
wait_for " 1-5/12 "
keys -l $'\e[M X1'
keys -l $'\e[M#5/'
sleep 0.5
ended && fail "a button released away from it acted: $(cat "$out")"
keys -l $'\e[M X1'
keys -l $'\e[M#X1'
wait_output result
[[ $(cat "$out") == "result 2 name=" ]] || fail "Cancel by the mouse ended with: $(cat "$out")"

# Terminals without an alternate screen: the dialog is cleared at its end.
for type in vt100 linux; do
  start $((n++)) 80 24 "env TERM=$type '$runner'"
  wait_for "テスト ダイアログ"
  keys Escape
  wait_output result
  eventually not_shows "テスト ダイアログ" || fail "$type: the dialog stayed on the screen"
done

# The cursor is shown on the focused control: the list's heading, then the
# row Down selects, then OK's caption; vt100 has no dim: the disabled
# button has no brackets.
start $((n++)) 80 24 "env TERM=vt100 '$runner'"
wait_for "テスト ダイアログ"
[[ $(tmux -L "$socket" display -p '#{cursor_flag}') == 1 ]] || fail "the cursor is hidden"
expect_cursor "16,4"
keys Down
expect_cursor "16,5"
keys Tab Tab Tab Tab
expect_cursor "42,16"
shows "   無効   " || fail "the disabled button is not shown without brackets"
# 3 x 3, a frame with no room for any control, and back: the list, first
# in the tab order, has the focus again, the cursor on its selected row,
# and Down moves on from there.
tmux -L "$socket" resize-window -x 3 -y 3
wait_for "└─┘"
tmux -L "$socket" resize-window -x 80 -y 24
expect_cursor "16,5"
keys Down
expect_cursor "16,6"
keys Escape
wait_output result
echo "tty terminal: ok"
