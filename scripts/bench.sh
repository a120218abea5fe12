#!/usr/bin/env bash
# Builds and runs the benchmark against the board simulator; prints every figure with its floor.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
"${ORVANE_BUILD_DIR:-build}/bin/orvane-bench"
