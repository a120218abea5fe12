#!/usr/bin/env bash
# Renders the main window headless, as it looks after Done against the simulated board, into
# docs/main-window.png, and the alarm history window with sample events into
# docs/history-window.png (or the files given).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
build_dir=${ORVANE_BUILD_DIR:-build}
QT_QPA_PLATFORM=offscreen "$build_dir/bin/orvane-screenshot" "${1:-docs/main-window.png}" \
  "${2:-docs/history-window.png}"
