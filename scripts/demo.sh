#!/usr/bin/env bash
# The live demo: a simulated receiver plays the bundled route on one end of a fresh
# pseudo-terminal pair, and the monitor runs the component on the other end for about 15
# seconds, showing the fix as it moves (labelled, with hemisphere letters and units), a waypoint
# and a route going up to the receiver, and the connection closing. Every process it starts has
# ended when it returns.
set -euo pipefail
cd "$(dirname "$0")/.."
SECONDS_TO_RUN=${TAVGPS_DEMO_SECONDS:-15}
JOBS=$(nproc 2>/dev/null || echo 2)
if [ "$JOBS" -gt 6 ]; then JOBS=6; fi

echo "== checking the packages the build needs (installs what is missing) =="
./scripts/install-deps.sh
tool=build/native/tools/tavgps/tavgps
if [ -x "$tool" ]; then
  echo "== bringing build/native up to date (Release) =="
else
  echo "== building the native tree in build/native (Release): the first run takes about a minute =="
fi
cmake -S . -B build/native -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build build/native -j"$JOBS" --target tavgps >/dev/null
echo "   built $tool ($("$tool" --version))"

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
echo "== making a pseudo-terminal pair (socat) =="
pty_pair_start "$work" receiver host || exit 1
pids+=("$PTY_PAIR_PID")

receiver_dev=$(readlink -f "$work/receiver")
host_dev=$(readlink -f "$work/host")
echo "== simulated receiver on $receiver_dev (data/sample_route.nmea at its own pace, looping) =="
"$tool" simulate "$receiver_dev" --loop >"$work/simulate.log" 2>&1 &
pids+=($!)

echo "== tavgps monitor on $host_dev for $SECONDS_TO_RUN s: UTC, fix kind and age, lat/lon with N/S E/W, m, km/h, deg =="
status=0
"$tool" monitor "$host_dev" --seconds "$SECONDS_TO_RUN" \
  --upload-waypoint HOME,48.1173,11.5166667 --upload-route WPT1,WPT2 || status=$?

echo "== what the simulated receiver heard from the host =="
sleep 0.2
grep '^host> ' "$work/simulate.log" || echo "(nothing)"
echo "== stopping the simulator and the pty pair =="
exit $status
