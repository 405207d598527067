#!/usr/bin/env bash
# Every command of the man page's EXAMPLES, and every command block of the
# README that presses OK, run as written from a fresh folder, with the
# build's program first on PATH (the README's build/bin and /usr/share
# paths stand for the build tree's): each does what its text says.
set -euo pipefail
build=$1 source=$2 page=$3
work=$(mktemp -d)
trap 'tmux -L "docs$$" kill-server 2>/dev/null || true; rm -rf "$work"' EXIT
failures=()
fail() { failures+=("$*"); }

# A copy of the sample with the mistakes the documented output is of.
mistaken_sample() { # folder, with the full-width comma (yes/no)
  cp -r "$source/templates" "$1"
  sed -i 's/ hidden="true"/ hiden="true"/' "$1/data/bluebird.xml"
  [[ $2 == no ]] || sed -i 's/個人のサイト:personal,/個人のサイト:personal，/' "$1/data/bluebird.xml"
  sed -i 's/paramlist>/paramlst>/g' "$1/data/komorebi.xml"
}

# The commands of the EXAMPLES section as a reader types them.
man_commands() {
  sed -n '/^\.SH EXAMPLES/,/^\.SH /p' "$page" | awk '/^\.EX/ { on = 1; block = ""; next }
    /^\.EE/ { on = 0; printf "%s%c", block, 0; next }
    on { block = block $0 "\n" }' |
    sed -z 's/\\-/-/g; s/\\(aq/'"'"'/g; s/\\e/\\/g'
}

# The README's sh blocks that run searchreg-host and press OK.
readme_commands() {
  awk '/^```sh$/ { on = 1; block = ""; next } /^```$/ && on { on = 0; printf "%s%c", block, 0; next }
    on { block = block $0 "\n" }' "$source/README.md" |
    while IFS= read -r -d '' block; do
      [[ $block == *searchreg-host* && $block == *"click 1"* ]] && printf '%s\0' "$block"
    done
}

# A fresh folder to run in, with its own home and the build first on PATH.
run_in() { # folder, command; sets status, and out and err files in the folder
  mkdir -p "$1/home"
  ln -sfn "$build" "$1/build"
  local command=${2//\/usr\/share\/searchreg/$build\/share\/searchreg}
  status=0
  (cd "$1" && env -u DISPLAY -u WAYLAND_DISPLAY HOME="$1/home" XDG_CONFIG_HOME="$1/home/.config" \
    PATH="$build/bin:$PATH" bash -c "$command" < /dev/null > "$1/out" 2> "$1/err") || status=$?
}

published() { # folder: the run pressed OK and published the pages there
  local folder=$1 command=$2
  [[ $status -eq 0 ]] || { fail "exit status $status of: $command $(cat "$folder/err")"; return; }
  grep -qx $'end\t1' "$folder/out" || fail "OK did not close the dialog: $command: $(cat "$folder/out")"
  grep -qx "open: $folder/searchreg-site/index.htm" "$folder/out" || fail "no start page printed: $command"
  grep -q '<FORM' "$folder/searchreg-site/regist.htm" 2> /dev/null || fail "nothing published: $command"
}

# The terminal example, in a terminal: the dialog shows the URL; Escape ends it.
run_in_terminal() { # folder, command
  mkdir -p "$1/home"
  set -- "$1" "${2%$'\n'}"
  tmux -L "docs$$" new-session -d -x 80 -y 24 "cd '$1' && env -u DISPLAY -u WAYLAND_DISPLAY HOME='$1/home' \
    XDG_CONFIG_HOME='$1/home/.config' PATH='$build/bin:$PATH' $2; echo \$? > '$1/status'; sleep 60"
  local shown=no
  for _ in $(seq 100); do
    if tmux -L "docs$$" capture-pane -p | grep -q 'https://www.example.org/'; then shown=yes; break; fi
    sleep 0.1
  done
  [[ $shown == yes ]] || fail "the terminal example does not show its URL: $(tmux -L "docs$$" capture-pane -p)"
  tmux -L "docs$$" send-keys Escape
  for _ in $(seq 100); do [[ -s $1/status ]] && break; sleep 0.1; done
  [[ $(cat "$1/status" 2> /dev/null) == 0 ]] || fail "the terminal example did not end with status 0 after Escape"
  [[ ! -e $1/searchreg-site/regist.htm ]] || fail "the terminal example published after Escape"
  tmux -L "docs$$" kill-server 2> /dev/null || true
}

count=0
while IFS= read -r -d '' command; do
  count=$((count + 1))
  folder=$work/man$count
  mkdir -p "$folder"
  case $command in
    searchreg-host*--check*)
      cp -r "$source/templates" "$folder/mysites"
      run_in "$folder" "$command"
      [[ $status -eq 0 ]] || fail "--check on the sample: status $status: $(cat "$folder/out")"
      grep -qx "0 errors and 0 warnings in 6 definition files of mysites" "$folder/out" ||
        fail "--check on the sample printed: $(cat "$folder/out")"
      rm -rf "$folder/mysites"
      mistaken_sample "$folder/mysites" no
      run_in "$folder" "$command"
      [[ $status -eq 1 ]] || fail "--check on the mistaken sample: status $status"
      expected=$(man_commands | tr '\0' '\n' | sed -n '/^mysites\/data\//,/definition files of mysites/p' |
        sed -z 's/\n  / /g')
      [[ $(cat "$folder/out") == "$expected" ]] || fail "--check prints: $(cat "$folder/out") where the man page shows: $expected"
      [[ ! -e $folder/searchreg-site ]] || fail "--check published"
      ;;
    searchreg-host*--verbose*)
      cp -r "$source/templates" "$folder/mysites"
      run_in "$folder" "$command"
      [[ $status -eq 0 ]] || fail "--verbose: status $status"
      for file in "$source"/templates/data/*.xml; do
        grep -q "^mysites/data/${file##*/}: loaded \"" "$folder/err" || fail "--verbose does not say ${file##*/} loaded"
      done
      [[ ! -e $folder/searchreg-site/regist.htm ]] || fail "--verbose with an empty script published"
      ;;
    *"click 1"*)
      run_in "$folder" "$command"
      published "$folder" "$command"
      ;;
    searchreg-host*)
      run_in_terminal "$folder" "$command"
      ;;
    mysites/*) ;; # the output shown for --check
    *) fail "an example the test does not know: $command" ;;
  esac
done < <(man_commands)

while IFS= read -r -d '' command; do
  count=$((count + 1))
  folder=$work/readme$count
  mkdir -p "$folder"
  run_in "$folder" "$command"
  published "$folder" "$command"
done < <(readme_commands)

# The README's --check output, of the sample with its three mistakes.
folder=$work/readme-check
mkdir -p "$folder"
mistaken_sample "$folder/mysites" yes
run_in "$folder" "searchreg-host --check --template mysites"
# The block after the command's own: the second fence after it opens it.
expected=$(awk 'seen && /^```$/ { fences++; next } fences == 2 { print } fences == 3 { exit }
  /^searchreg-host --check --template mysites$/ { seen = 1 }' "$source/README.md")
[[ $(cat "$folder/out") == "$expected" ]] || fail "--check prints: $(cat "$folder/out") where the README shows: $expected"

if [[ ${#failures[@]} -gt 0 ]]; then
  printf 'documented examples: %s\n' "${failures[@]}" >&2
  exit 1
fi
echo "documented examples: every one does what its text says"
