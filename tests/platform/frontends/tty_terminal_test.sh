#!/usr/bin/env bash
# The tty front end as terminal users meet it, in tmux: a terminal that
# cannot show the dialog is said; Escape waits for the rest of a key over a
# slow link; a paste is text, and what is left to read when the dialog ends
# never reaches the shell.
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
# of other terminals) 300 ms apart move the selection; with ESCDELAY=100
# the Escape is taken alone and cancels.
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
keys -l $'\e'; sleep 0.4; keys -l O; sleep 0.4; keys -l B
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
keys Enter "echo INJECTED" Enter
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
keys Enter
eventually shows "検索サイト登録" || fail "the message did not close"
screen | grep -qF "が入力されていません" && fail "the message is still shown"
keys Escape
wait_status >/dev/null
echo "tty terminal: ok"
