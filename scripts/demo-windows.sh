#!/usr/bin/env bash
# The real module reading a live stream: builds the Release Windows tree (build/win32, or
# build/win64 with --arch x64: the modules the package ships) and the native tools
# (build/native), registers TavGPSReceiverAXControl.ocx in a private Wine prefix (64-bit for x64,
# with the 64-bit regsvr32), starts the
# simulated receiver on one end of a pseudo-terminal pair whose other end is the prefix's COM1, and
# runs the sample host (under a virtual display when there is none) for about 20 seconds, printing
# every event the control raises. Nothing is left running afterwards.
#
#   scripts/demo-windows.sh [--watch] [--seconds N] [--arch x86|x64]
#     --watch      keep the host's window open until it is closed (needs a DISPLAY)
#     --seconds N  run the host for N seconds (default 20)
#     --arch A     the module and sample host of that architecture (default x86)
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
JOBS=$(nproc 2>/dev/null || echo 2)
watch=0
seconds=${TAVGPS_DEMO_SECONDS:-20}
arch=x86
while [ $# -gt 0 ]; do
  case "$1" in
    --watch) watch=1 ;;
    --seconds) shift; seconds=${1:?--seconds needs a number} ;;
    --arch) shift; arch=${1:?--arch needs x86 or x64} ;;
    *) echo "usage: $0 [--watch] [--seconds N] [--arch x86|x64]" >&2; exit 1 ;;
  esac
  shift
done
case "$arch" in
  x86) tree=build/win32 toolchain=cmake/mingw-i686.cmake prefix_arch=win32 ;;
  x64) tree=build/win64 toolchain=cmake/mingw-x86_64.cmake prefix_arch=win64 ;;
  *) echo "--arch must be x86 or x64" >&2; exit 1 ;;
esac
if [ $watch -eq 1 ] && [ -z "${DISPLAY:-}" ]; then
  echo "--watch needs a display (DISPLAY is not set)" >&2
  exit 1
fi

"$ROOT/scripts/install-deps.sh"
# Without a display everything that starts Wine runs under one virtual display: a wineserver
# begun without one would refuse windows to the host later.
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1024x768x24" "$0" --seconds "$seconds" --arch "$arch"
fi
echo "== building the Windows tree ($tree, Release) =="
# (the same configuration as scripts/test.sh and scripts/package.sh, so they share the tree)
first=()
[ -f "$tree/CMakeCache.txt" ] || first=(-DCMAKE_TOOLCHAIN_FILE="$toolchain")
cmake -S . -B "$tree" "${first[@]}" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$tree" -j"$JOBS" --target TavGPSReceiverAXControl TavGPSHost >/dev/null
echo "== building the native tools (build/native) =="
cmake -S . -B build/native -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build build/native -j"$JOBS" --target tavgps >/dev/null
tool=$ROOT/build/native/tools/tavgps/tavgps
module=$ROOT/$tree/src/activex/TavGPSReceiverAXControl.ocx
host=$ROOT/$tree/examples/TavGPSHost.exe

# shellcheck source=scripts/wine-env.sh
source "$ROOT/scripts/wine-env.sh" "$tree" "$prefix_arch"
# shellcheck source=scripts/wine-arch.sh
source "$ROOT/scripts/wine-arch.sh"
wine_arch_for "$module"
windows_path() { printf 'Z:%s' "$1" | tr / '\\'; }

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  $WINE_TOOLS regsvr32 /u /s "$(windows_path "$module")" </dev/null >/dev/null 2>&1 || true
  rm -f "$WINEPREFIX/dosdevices/com1"
  wineserver -k 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# A fresh wineserver: one left from a run without a display would refuse windows.
wineserver -k 2>/dev/null || true
wine_prefix_init

# shellcheck source=scripts/pty-pair.sh
source "$ROOT/scripts/pty-pair.sh"
pty_pair_start "$work" receiver host || exit 1
pids+=("$PTY_PAIR_PID")
echo "== registering the module in $WINEPREFIX =="
# One wineserver for the whole run: Wine's mount manager links com1 to /dev/ttyS0 when a session
# starts, so the link to the pty is made once the session is up and kept until the end.
wineserver -p </dev/null >/dev/null 2>&1
$WINE_TOOLS regsvr32 /s "$(windows_path "$module")" </dev/null
mkdir -p "$WINEPREFIX/dosdevices"
ln -sfn "$work/host" "$WINEPREFIX/dosdevices/com1"

echo "== simulated receiver on $(readlink -f "$work/receiver"), the control on COM1 =="
"$tool" simulate "$work/receiver" --loop >"$work/simulate.log" 2>&1 &
pids+=($!)

args=(--port COM1 --waypoint HOME,48.1173,11.5166667)
[ $watch -eq 0 ] && args+=(--seconds "$seconds")
echo "== the sample host: every event the control raises =="
status=0
wine "$host" "${args[@]}" </dev/null || status=$?

echo "== what the simulated receiver heard from the host =="
sleep 0.2
grep '^host> ' "$work/simulate.log" || { echo "(nothing)"; sed -n 1,5p "$work/simulate.log"; }
exit $status
