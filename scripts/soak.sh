#!/usr/bin/env bash
# A long reliability run: `./scripts/soak.sh MINUTES [SESSION_MINUTES]`.
# 1. orvane-soak drives the whole program against orvane-board-sim for MINUTES with random
#    operator actions and prints its figures (memory, CPU, event-loop delays, saves).
# 2. The property-based operator sessions run with fresh seeds for SESSION_MINUTES (default:
#    a tenth of MINUTES, at least 1); a broken rule prints its replay script and ends the run.
# Exit code 0 when both passed.
set -euo pipefail
cd "$(dirname "$0")/.."
minutes=${1:?usage: scripts/soak.sh MINUTES [SESSION_MINUTES]}
session_minutes=${2:-$(awk -v m="$minutes" 'BEGIN { s = m / 10; print (s < 1 ? 1 : s) }')}
build_dir=${ORVANE_BUILD_DIR:-build}

./scripts/install-deps.sh
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build_dir" --parallel --target orvane-soak orvane-board-sim tst_operatorsessions

export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
status=0
echo "== soak: ${minutes} min against the simulator"
"$build_dir/bin/orvane-soak" "$minutes" || status=1

echo "== operator sessions: ${session_minutes} min of fresh seeds"
end=$(( $(date +%s) + $(awk -v m="$session_minutes" 'BEGIN { printf "%d", m * 60 }') ))
runs=0
while [ "$(date +%s)" -lt "$end" ]; do
  seed=$(od -An -N4 -tu4 /dev/urandom | tr -d ' ')
  runs=$((runs + 1))
  if ! RC_PARAMS="seed=$seed max_success=200 max_size=80" \
      "$build_dir/bin/tst_operatorsessions" -silent randomSessionsKeepTheInvariants; then
    echo "operator sessions: a rule broke with seed $seed (replay script above)"
    status=1
    break
  fi
done
echo "operator sessions: $runs runs of 200 sessions"
exit $status
