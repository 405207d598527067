#!/usr/bin/env bash
# Builds searchreg-host and runs it on the bundled sample site; arguments go
# to searchreg-host (see --help).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default -j "$(nproc)"
exec build/bin/searchreg-host "$@"
