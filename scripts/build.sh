#!/usr/bin/env bash
# Configures and builds the project into build/ (or $ORVANE_BUILD_DIR): every target, or only
# those named as arguments. ORVANE_TESTS=OFF leaves the tests, the benchmark and the
# screenshot tool out of the configuration; extra CMake options come from $ORVANE_CMAKE_ARGS.
# ORVANE_BUILD_QUIET=1 prints one line when there is something to build and the build's own
# output only if it fails.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${ORVANE_BUILD_DIR:-build}
# shellcheck disable=SC2086
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVANE_WERROR=ON \
  -DORVANE_TESTS="${ORVANE_TESTS:-ON}" ${ORVANE_CMAKE_ARGS:-} >/dev/null
targets=()
[ $# -eq 0 ] || targets=(--target "$@")
if [ "${ORVANE_BUILD_QUIET:-0}" != 1 ]; then
  exec cmake --build "$build_dir" --parallel "${targets[@]}"
fi
# A dry run tells whether anything is out of date.
plan=$(cmake --build "$build_dir" "${targets[@]}" -- -n)
if grep -q '^\[' <<<"$plan"; then
  echo "Building into $build_dir/ (the first build takes several minutes)..."
  log=$(mktemp "${TMPDIR:-/tmp}/orvane-build.XXXXXX.log")
  if ! cmake --build "$build_dir" --parallel "${targets[@]}" >"$log" 2>&1; then
    cat "$log" >&2
    echo "The build failed (the output above is also in $log)." >&2
    exit 1
  fi
  rm -f "$log"
fi
