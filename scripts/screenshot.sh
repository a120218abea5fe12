#!/usr/bin/env bash
# Renders the main window headless, as it looks after Done against the simulated board, into
# docs/main-window.png, the same window grown by the operator into docs/main-window-grown.png,
# both again on a desktop scaled twice (docs/*@2x.png), and the alarm history window with
# sample events into docs/history-window.png (or the files given).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
build_dir=${ORVANE_BUILD_DIR:-build}
main=${1:-docs/main-window.png}
QT_QPA_PLATFORM=offscreen "$build_dir/bin/orvane-screenshot" --grown "${main%.png}-grown.png" \
  "$main" "${2:-docs/history-window.png}"
QT_QPA_PLATFORM=offscreen QT_SCALE_FACTOR=2 "$build_dir/bin/orvane-screenshot" \
  --grown "${main%.png}-grown@2x.png" "${main%.png}@2x.png"
