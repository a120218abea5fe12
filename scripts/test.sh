#!/usr/bin/env bash
# Installs what is needed, fails on any include cycle among the sources, builds, and runs every
# test suite headless; builds the Debian package and checks it (lintian, desktop-file-validate,
# appstreamcli); runs each fuzz target briefly; then runs every suite again under
# AddressSanitizer and UndefinedBehaviorSanitizer (any report fails).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
python3 scripts/include-cycles.py
export QT_QPA_PLATFORM=offscreen

scripts/build.sh
ctest --test-dir "${ORVANE_BUILD_DIR:-build}" --output-on-failure --timeout 300

ORVANE_TESTS=ON scripts/package.sh

scripts/fuzz.sh "${ORVANE_FUZZ_SECONDS:-5}"

ORVANE_BUILD_DIR=build-asan ORVANE_CMAKE_ARGS="-DORVANE_SANITIZE=ON" scripts/build.sh
ASAN_OPTIONS=detect_leaks=0:abort_on_error=1:quarantine_size_mb=8 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-asan --output-on-failure --timeout 300
