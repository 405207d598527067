#!/usr/bin/env bash
# Builds searchreg-host (with the terminal front end), the plug-in and the
# window front end, and runs them on the bundled sample site. Arguments go
# to searchreg-host (see --help) and mean what they mean to it: relative
# paths are taken from the folder this is run in, where ./searchreg-site is
# published too.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh" build
(
  cd "$root"
  cmake --preset default >/dev/null
  cmake --build --preset default -j "$(nproc)" --target searchreg-host searchreg searchreg-gui
)
exec "$root/build/bin/searchreg-host" "$@"
