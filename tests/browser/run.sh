#!/usr/bin/env bash
# Installs playwright-core into the build tree (from the lock file, again
# whenever the lock file changes) and runs a browser test there: run.sh
# WORK [TEST.mjs ARGUMENTS...]; without a test it only installs.
# Exit status 77: skipped. playwright-core stays at 1.61, the last release
# that runs on Debian 12's Node.js 18.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
work=$1
shift
mkdir -p "$work"
cd "$work"
if ! cmp -s "$here/package-lock.json" installed-lock.json; then
  cp "$here/package.json" "$here/package-lock.json" .
  npm ci --no-audit --no-fund --loglevel=error
  cp package-lock.json installed-lock.json
fi
[ $# -eq 0 ] && exit 0
test=$1
shift
exec node "$here/$test" "$@"
