#!/usr/bin/env bash
# Installs the Debian packages that are missing from one of two sets:
#   build  what building and running searchreg need (the default)
#   test   that, and the tools the tests use
set -euo pipefail

set_name=${1:-build}
# Configuring the default build also finds GoogleTest and Google Benchmark,
# so their libraries belong to building.
packages=(
  cmake ninja-build g++ pkg-config
  libxml2-dev libsqlite3-dev libncurses-dev libicu-dev qt6-base-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  binutils-mingw-w64-x86-64
)
case $set_name in
  build) ;;
  test)
    packages+=(
      clang clang-tidy libclang-rt-14-dev valgrind tmux chromium
      sqlite3 libxml2-utils time groff-base dpkg-dev file locales lintian
      xvfb xauth fonts-ipafont-gothic
    )
    # Node.js may come from elsewhere than Debian: only a missing one is installed.
    command -v node >/dev/null || packages+=(nodejs)
    command -v npm >/dev/null || packages+=(npm)
    ;;
  *)
    echo "usage: $0 [build|test]" >&2
    exit 2
    ;;
esac

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ $status == "install ok installed" ]] || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

sudo=()
if [[ $(id -u) -ne 0 ]]; then
  if ! command -v sudo >/dev/null; then
    echo "$0: installing ${missing[*]} needs root, and sudo is not installed: run $0 ${set_name} as root" >&2
    exit 1
  fi
  sudo=(sudo)
fi
echo "installing: ${missing[*]}"
"${sudo[@]}" apt-get update -qq
# Through env: sudo's env_reset would drop a variable set before it.
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
