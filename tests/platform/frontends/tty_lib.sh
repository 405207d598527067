# What the tests of the tty front end share: each runs programs in tmux
# terminals and reads their screens. Sourced with runner, host and readme set.
# tmux, grep and wc measure the screen's characters in UTF-8 whatever the
# caller's locale.
export LC_ALL=C.UTF-8
command -v tmux >/dev/null || { echo "tmux is missing: scripts/install-deps.sh installs it" >&2; exit 1; }

work=$(mktemp -d)
out=$work/out
sockets=()
cleanup() {
  for s in "${sockets[@]}"; do tmux -L "$s" kill-server 2>/dev/null || true; done
  for pid in "$work/pid" "$work/shell"; do [[ -s $pid ]] && kill "$(cat "$pid")" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
trap 'echo "FAIL: line $LINENO: $BASH_COMMAND" >&2' ERR

# Runs a command in a terminal of that size, on a tmux server of its own;
# the locale is C.UTF-8 unless LOCALE says otherwise. The pane's shell
# stays a minute after the command, so that its screen can still be read;
# with HANGUP=ignored it and the command ignore hang-ups. Each command has
# an output file of its own: the shell of the one before may still be
# writing its status.
start() {
  socket=searchreg-tty-$$-$1
  sockets+=("$socket")
  out=$work/out-$1
  : > "$out"
  rm -f "$out.status"
  local shell=""
  [[ ${HANGUP:-} == ignored ]] && shell="trap '' HUP; echo \$\$ > '$work/shell'; "
  tmux -L "$socket" -f /dev/null new-session -d -x "$2" -y "$3" \
    "${shell}env LANG=${LOCALE:-C.UTF-8} LC_ALL=${LOCALE:-C.UTF-8} TERM=screen $4 > '$out' 2>&1; echo \$? > '$out.status'; exec sleep 60"
}

screen() { tmux -L "$socket" capture-pane -p; }
cursor() { tmux -L "$socket" display -p '#{cursor_x},#{cursor_y}'; }
keys() { tmux -L "$socket" send-keys "$@"; }
fail() { echo "FAIL: $*" >&2; screen >&2 || true; exit 1; }
# Retries the command until it succeeds: a loaded machine, or the sanitizer
# build, can take seconds to draw or to end, so a minute passes before the
# test gives up.
eventually() {
  local deadline=$((SECONDS + 60))
  until "$@"; do
    ((SECONDS < deadline)) || return 1
    sleep 0.05
  done
}
shows() { screen | grep -qF -- "$1"; }
not_shows() { ! shows "$1"; }
# A focused button is drawn in reverse video.
focused() { tmux -L "$socket" capture-pane -p -e | grep -qF -- $'\e[7m'"$1"; }
cursor_at() { [[ $(cursor) == "$1" ]]; }
printed() { grep -q "$1" "$out"; }
ended() { [[ -s $out.status ]]; }
wait_for() { eventually shows "$1" || fail "never showed: $1"; }
expect_cursor() { eventually cursor_at "$1" || fail "cursor at $(cursor), expected $1"; }
wait_output() { eventually printed "$1" || fail "the program never printed $1: $(cat "$out")"; }
# The exit status of the program, once it has ended.
wait_status() {
  eventually ended || fail "the program never ended: $(cat "$out")"
  cat "$out.status"
}

# The plug-in's dialog, through searchreg-host, on a copy of the sample
# site: a fault must not reach the checkout's.
run_host() {
  [[ -d $work/templates ]] || cp -R "$(dirname "$readme")/templates" "$work/templates"
  echo "'$host' --template '$work/templates' --output '$work/site' --registry '$work/registry.sqlite3' --open-with '' $*"
}
