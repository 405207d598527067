#!/usr/bin/env bash
# Drives the tty front end through tmux: the dialog appears with its caption
# and controls, Tab moves the focus, typed text shows in the edit box (a
# Japanese character two columns wide), Escape ends it with IDCANCEL.
set -euo pipefail
runner=$1
command -v tmux >/dev/null || { echo "tmux is missing: scripts/install-deps.sh installs it" >&2; exit 1; }

out=$(mktemp)
trap 'for s in searchreg-tty-$$-1 searchreg-tty-$$-2; do tmux -L "$s" kill-server 2>/dev/null || true; done; rm -f "$out"' EXIT
# Runs the dialog in a terminal of that size, on a tmux server of its own.
start() {
  socket=searchreg-tty-$$-$1
  tmux -L "$socket" -f /dev/null new-session -d -x "$2" -y "$3" \
    "env LANG=C.UTF-8 LC_ALL=C.UTF-8 TERM=screen '$runner' > '$out'; sleep 60"
}
start 1 80 24

screen() { tmux -L "$socket" capture-pane -p; }
cursor() { tmux -L "$socket" display -p '#{cursor_x},#{cursor_y}'; }
fail() { echo "FAIL: $*" >&2; screen >&2; exit 1; }
wait_for() {
  for _ in $(seq 100); do screen | grep -qF -- "$1" && return 0; sleep 0.05; done
  fail "never showed: $1"
}
expect_cursor() {
  for _ in $(seq 100); do [[ $(cursor) == "$1" ]] && return 0; sleep 0.05; done
  fail "cursor at $(cursor), expected $1"
}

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
tmux -L "$socket" send-keys Tab
expect_cursor "27,11"
tmux -L "$socket" send-keys -l "ab"
wait_for "ab"
expect_cursor "29,11"
tmux -L "$socket" send-keys -l "日本"
wait_for "ab日本"
expect_cursor "33,11"
tmux -L "$socket" send-keys Escape
for _ in $(seq 100); do grep -q result "$out" && break; sleep 0.05; done
[[ $(cat "$out") == "result 2 name=" ]] || fail "ended with: $(cat "$out")"

# A terminal far too small: the dialog is cut off with a hint and still works.
: > "$out"
start 2 30 8
wait_for "terminal too small"
tmux -L "$socket" send-keys Tab
tmux -L "$socket" send-keys -l "ok"
tmux -L "$socket" send-keys Enter
for _ in $(seq 100); do grep -q result "$out" && break; sleep 0.05; done
[[ $(cat "$out") == "result 1 name=ok" ]] || fail "small terminal ended with: $(cat "$out")"
echo "tty front end: ok"
