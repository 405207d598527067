#!/usr/bin/env bash
# Installs playwright-core into the build tree (from the lock file, again
# whenever the lock file changes) and runs the browser test there.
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
exec node "$here/registration.mjs" "$@"
