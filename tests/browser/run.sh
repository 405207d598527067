#!/usr/bin/env bash
# Installs playwright-core into the build tree (from the lock file) and runs
# the browser test there. Exit status 77: skipped.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
work=$1
shift
mkdir -p "$work"
cp "$here/package.json" "$here/package-lock.json" "$work/"
cd "$work"
if [[ ! -d node_modules/playwright-core ]]; then
  npm ci --no-audit --no-fund --loglevel=error
fi
exec node "$here/registration.mjs" "$@"
