#!/usr/bin/env bash
# Delivery latency (Delay 1000, with and without prompt delivery) and the CPU time of an idle
# open port, on a socat pty pair: natively from build/rel, or with "wine" from build/win32
# (the COM ports of its prefix linked to the pair). Under Wine the latency is measured twice: on
# the component beneath the control (the probe), and through the registered control itself,
# an event client stamping OnReceive against the writer's clock (PromptDelivery_test, 100 ms
# between sentences): the control's figure is the one hosts see. Figures, not a test.
#   scripts/measure-delivery.sh [native|wine] [sentences] [idle seconds]
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
where=${1:-native}
count=${2:-300}
idle=${3:-10}
# CPU time (user + system) of a command and its children, in milliseconds.
cpu_ms() {
  python3 -c 'import resource, subprocess, sys
subprocess.run(sys.argv[1:], check=False, stdin=subprocess.DEVNULL)
r = resource.getrusage(resource.RUSAGE_CHILDREN)
print("%.1f" % ((r.ru_utime + r.ru_stime) * 1000))' "$@"
}
if [ "$where" = native ]; then
  cmake -S . -B build/rel -DBUILD_TESTING=OFF >/dev/null
  cmake --build build/rel --target latency_probe -j"$(nproc)" >/dev/null
  probe=$ROOT/build/rel/bench/latency_probe
  # shellcheck source=scripts/pty-pair.sh
  source "$ROOT/scripts/pty-pair.sh"
  dir=$(mktemp -d)
  trap 'kill "$PTY_PAIR_PID" 2>/dev/null || true; rm -rf "$dir"' EXIT
  pty_pair_start "$dir" a b
  "$probe" "$dir/a" "$dir/b" "$count" both
  base=$(cpu_ms "$probe" "$dir/a" idle 0)
  open=$(cpu_ms "$probe" "$dir/a" idle "$idle")
else
  source "$ROOT/scripts/wine-env.sh" build/win32
  cmake --build build/win32 --target latency_probe -j"$(nproc)" >/dev/null
  wine_prefix_init
  probe=$ROOT/build/win32/bench/latency_probe.exe
  harness=$ROOT/tests/serial/run_wine_pty.sh
  echo "-- the component beneath the control (bench/LatencyProbe)"
  bash "$harness" "$probe" '\\.\COM5' '\\.\COM6' "$count" both
  echo "-- through the registered control (OnReceive in an event client)"
  cmake --build build/win32 --target PromptDelivery_test -j"$(nproc)" >/dev/null
  TAVGPS_DELIVERY_WRITES=$count bash "$harness" \
    "$ROOT/build/win32/tests/activex/PromptDelivery_test.exe" | grep '^prompt delivery'
  base=$(cpu_ms bash "$harness" "$probe" '\\.\COM5' idle 0)
  open=$(cpu_ms bash "$harness" "$probe" '\\.\COM5' idle "$idle")
  wineserver -k 2>/dev/null || true
fi
echo "idle port open for ${idle} s: $(python3 -c "print('%.1f' % ($open - $base))") ms of CPU (start-up of ${base} ms subtracted)"
