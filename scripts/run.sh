#!/usr/bin/env bash
# Installs what running needs, builds the controller and the simulator, and starts the
# controller. With no arguments it runs against the simulated board on every COM port; with
# arguments they go to the controller (set ORVANE_COM1..4 to real devices and pass none to use
# hardware, see the README).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh run
ORVANE_TESTS=OFF ORVANE_BUILD_QUIET=1 scripts/build.sh orvane-controller orvane-board-sim
build_dir=${ORVANE_BUILD_DIR:-build}
if [ $# -eq 0 ] && [ -z "${ORVANE_COM1:-}${ORVANE_COM2:-}${ORVANE_COM3:-}${ORVANE_COM4:-}" ]; then
  set -- --demo
fi
exec "$build_dir/bin/orvane-controller" "$@"
