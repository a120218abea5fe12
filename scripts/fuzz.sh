#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs each for the given seconds (default 600) from the
# seed corpus in fuzz/corpus. New inputs go to a scratch folder; a crash leaves its input in
# build-fuzz/findings/ and fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-600}
scripts/install-deps.sh
CC=clang-14 CXX=clang++-14 cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVANE_FUZZ=ON >/dev/null
cmake --build build-fuzz --parallel
mkdir -p build-fuzz/findings
for target in setupfile settingsfile staterecord alarmreport numerictext; do
  scratch=$(mktemp -d)
  echo "fuzz_$target: ${seconds} s"
  if ! build-fuzz/bin/fuzz_$target "$scratch" "fuzz/corpus/$target" -max_total_time="$seconds" \
      -max_len=4096 -artifact_prefix=build-fuzz/findings/"$target"- -print_final_stats=1 \
      >"build-fuzz/fuzz_$target.log" 2>&1; then
    tail -n 40 "build-fuzz/fuzz_$target.log"
    rm -rf "$scratch"
    echo "fuzz_$target found a failing input: see build-fuzz/findings/"
    exit 1
  fi
  grep -E "stat::number_of_executed_units" "build-fuzz/fuzz_$target.log" || true
  rm -rf "$scratch"
done
