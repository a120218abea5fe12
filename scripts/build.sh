#!/usr/bin/env bash
# Configures and builds the project into build/ (or $ORVANE_BUILD_DIR): every target, or only
# those named as arguments. ORVANE_TESTS=OFF leaves the tests, the benchmark and the
# screenshot tool out of the configuration; extra CMake options come from $ORVANE_CMAKE_ARGS.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${ORVANE_BUILD_DIR:-build}
# shellcheck disable=SC2086
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVANE_WERROR=ON \
  -DORVANE_TESTS="${ORVANE_TESTS:-ON}" ${ORVANE_CMAKE_ARGS:-} >/dev/null
targets=()
[ $# -eq 0 ] || targets=(--target "$@")
cmake --build "$build_dir" --parallel "${targets[@]}"
