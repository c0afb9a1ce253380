#!/usr/bin/env bash
# The live demo: a simulated receiver plays the bundled route on one end of a fresh
# pseudo-terminal pair, and the monitor runs the component on the other end for about 15
# seconds, showing the fix as it moves, a waypoint and a route going up to the receiver, and
# the connection closing. Nothing is left running afterwards.
set -euo pipefail
cd "$(dirname "$0")/.."
SECONDS_TO_RUN=${TAVGPS_DEMO_SECONDS:-15}

./scripts/install-deps.sh
echo "== building the native tree (build/native, Release) =="
cmake -S . -B build/native -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build build/native -j"$(nproc 2>/dev/null || echo 2)" --target tavgps >/dev/null
tool=build/native/tools/tavgps/tavgps

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# shellcheck source=scripts/pty-pair.sh
source scripts/pty-pair.sh
pty_pair_start "$work" receiver host || exit 1
pids+=("$PTY_PAIR_PID")

echo "== simulated receiver on $(readlink -f "$work/receiver"), monitor on $(readlink -f "$work/host") as COM1 =="
"$tool" simulate "$work/receiver" --loop >"$work/simulate.log" 2>&1 &
pids+=($!)

"$tool" monitor COM1 --device "$work/host" --seconds "$SECONDS_TO_RUN" \
  --upload-waypoint HOME,48.1173,11.5166667 --upload-route WPT1,WPT2

echo "== what the simulated receiver heard from the host =="
sleep 0.2
grep '^host> ' "$work/simulate.log" || echo "(nothing)"
