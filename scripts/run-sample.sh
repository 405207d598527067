#!/usr/bin/env bash
# Builds searchreg-host and the plug-in and runs them on the bundled sample
# site; arguments go to searchreg-host (see --help).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh build
cmake --preset default >/dev/null
cmake --build --preset default -j "$(nproc)" --target searchreg-host searchreg
exec build/bin/searchreg-host "$@"
