#!/usr/bin/env bash
# The real module reading a live stream: builds the Release Windows tree (build/win32, or
# build/win64 with --arch x64: the modules the package ships) and the native
# tools (build/native), registers TavGPSReceiverAXControl.ocx in a private Wine prefix, starts the
# simulated receiver on one end of a pseudo-terminal pair whose other end is the prefix's COM1, and
# runs the sample host (under a virtual display of its own when there is none) for about 20
# seconds, printing every event the control raises with its units. When it returns, nothing it
# started is still running: it waits for each process and checks.
#
#   scripts/demo-windows.sh [--watch] [--seconds N] [--modern] [--arch x86|x64]
#     --watch      keep the host's window open until it is closed (needs a DISPLAY)
#     --seconds N  run the host for N seconds (default 20)
#     --modern     play the multi-GNSS recording (GPS, GLONASS, Galileo, BeiDou) with talkers "*"
#     --arch A     the module and sample host of that architecture (default x86; x64 runs in a
#                  64-bit prefix with the 64-bit regsvr32)
#   TAVGPS_JOBS=N limits the build's parallel jobs (default: the processors available)
set -euo pipefail
# Wine's server and its services detach from whoever starts them; as a child subreaper this
# script inherits them when they do, reaps them when they end, and so can wait for every one
# (otherwise the VM's init reaps them a moment after the script has returned).
if [ -z "${TAVGPS_DEMO_REAPER:-}" ] && command -v python3 >/dev/null; then
  export TAVGPS_DEMO_REAPER=1
  exec python3 -c 'import ctypes, os, sys
ctypes.CDLL(None).prctl(36, 1, 0, 0, 0)  # PR_SET_CHILD_SUBREAPER, kept across exec
os.execvp("bash", ["bash"] + sys.argv[1:])' "$0" "$@"
fi
cd "$(dirname "$0")/.."
ROOT=$PWD
JOBS=${TAVGPS_JOBS:-$(nproc 2>/dev/null || echo 2)}
watch=0
modern=0
arch=x86
seconds=${TAVGPS_DEMO_SECONDS:-20}
while [ $# -gt 0 ]; do
  case "$1" in
    --watch) watch=1 ;;
    --modern) modern=1 ;;
    --arch) shift; arch=${1:?--arch needs x86 or x64} ;;
    --seconds) shift; seconds=${1:?--seconds needs a number} ;;
    *) echo "usage: $0 [--watch] [--seconds N] [--modern] [--arch x86|x64]" >&2; exit 1 ;;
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

# Each build prints the targets it finishes, so a long first build shows that it moves.
build() {
  local started=$SECONDS
  cmake --build "$@" -j"$JOBS" >"$BUILD_LOG" 2>&1 &
  local pid=$!
  # The targets as they finish, each once.
  tail -n +1 -f --pid=$pid "$BUILD_LOG" |
    awk '/Built target/ { sub(/.*Built target /, ""); if (!seen[$0]++) { print "   built " $0; fflush() } }'
  if ! wait $pid; then
    echo "   the build failed; its last lines:" >&2
    tail -n 30 "$BUILD_LOG" >&2
    exit 1
  fi
  echo "   done in $((SECONDS - started)) s"
}
configure() {
  if ! cmake "$@" >"$BUILD_LOG" 2>&1; then
    cat "$BUILD_LOG" >&2
    exit 1
  fi
}
BUILD_LOG=$(mktemp)
trap 'rm -f "$BUILD_LOG"' EXIT
echo "== building the module and the sample host ($tree, Release) =="
echo "   (the first build takes about a minute; later runs rebuild only what changed)"
# (the same configuration as scripts/test.sh and scripts/package.sh, so they share the tree)
first=()
[ -f "$tree/CMakeCache.txt" ] || first=(-DCMAKE_TOOLCHAIN_FILE="$toolchain")
configure -S . -B "$tree" "${first[@]}" -DCMAKE_BUILD_TYPE=Release
build "$tree" --target TavGPSReceiverAXControl TavGPSHost
echo "== building the simulated receiver, tavgps (build/native) =="
configure -S . -B build/native -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF
build build/native --target tavgps
tool=$ROOT/build/native/tools/tavgps/tavgps
module=$ROOT/$tree/src/activex/TavGPSReceiverAXControl.ocx
host=$ROOT/$tree/examples/TavGPSHost.exe
recording=$ROOT/data/sample_route.nmea
host_args=(--port COM1)
if [ $modern -eq 1 ]; then
  recording=$ROOT/data/modern_route.nmea
  host_args+=(--talkers "*")
else
  host_args+=(--waypoint HOME,48.1173,11.5166667)
fi
[ $watch -eq 0 ] && host_args+=(--seconds "$seconds")

# shellcheck source=scripts/wine-env.sh
source "$ROOT/scripts/wine-env.sh" "$tree" "$prefix_arch"
# shellcheck source=scripts/wine-arch.sh
source "$ROOT/scripts/wine-arch.sh"
wine_arch_for "$module"
windows_path() { printf 'Z:%s' "$1" | tr / '\\'; }

work=$(mktemp -d)
pids=()
xvfb_pid=""
# This shell's children, zombies included, read from /proc without starting a process; its
# own subshells (the command substitutions asking) are not counted.
children() {
  local stat line rest
  for stat in /proc/[0-9]*/stat; do
    { read -r line <"$stat"; } 2>/dev/null || continue
    rest=${line##*) }            # after the command name, which may hold spaces
    set -- $rest                 # state, parent, ...
    [ "${2:-}" = "$$" ] || continue
    case $line in *" (bash) "*) continue ;; esac
    stat=${stat#/proc/}
    echo "${stat%/stat}"
  done
}
# The processes of this run: those it started, its children, and every Wine process of its
# prefix.
leftovers() {
  local pid
  for pid in $(children); do
    echo "$pid $( { tr '\0' ' ' </proc/"$pid"/cmdline; } 2>/dev/null) (child)"
  done
  for pid in "${pids[@]}" $xvfb_pid; do
    kill -0 "$pid" 2>/dev/null && echo "$pid $( { tr '\0' ' ' </proc/"$pid"/cmdline; } 2>/dev/null)"
  done
  for pid in $(pgrep -u "$(id -u)" -f 'wine|\.exe' || true); do
    if { tr '\0' '\n' </proc/"$pid"/environ; } 2>/dev/null | grep -qxF "WINEPREFIX=$WINEPREFIX"; then
      echo "$pid $( { tr '\0' ' ' </proc/"$pid"/cmdline; } 2>/dev/null)"
    fi
  done
}
cleanup() {
  local status=$?
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  $WINE_TOOLS regsvr32 /u /s "$(windows_path "$module")" </dev/null >/dev/null 2>&1 || true
  rm -f "$WINEPREFIX/dosdevices/com1"
  # -k ends the server and the prefix's processes; -w returns once they are gone.
  wineserver -k 2>/dev/null || true
  wineserver -w 2>/dev/null || true
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
  # Inherited Wine processes end with their server; give the reaping a moment.
  for _ in $(seq 50); do [ -z "$(children)" ] && break; sleep 0.1; done
  local left
  left=$(leftovers) || true
  if [ -n "$left" ]; then
    echo "== still running after the demo ==" >&2
    echo "$left" >&2
    [ $status -eq 0 ] && status=1
  else
    echo "== nothing of the demo is left running =="
  fi
  rm -rf "$work" "$BUILD_LOG"
  exit $status
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# Without a display, a virtual one of our own, for every Wine program of the run: a wineserver
# begun without one would refuse windows to the host later.
if [ -z "${DISPLAY:-}" ]; then
  echo "== starting a virtual display (Xvfb) =="
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
  xvfb_pid=$!
  for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
  [ -s "$work/display" ] || { echo "Xvfb did not start:" >&2; cat "$work/xvfb.log" >&2; exit 1; }
  export DISPLAY=":$(head -n1 "$work/display")"
fi

# A fresh wineserver: one left from a run without a display would refuse windows.
wineserver -k 2>/dev/null || true
wineserver -w 2>/dev/null || true
echo "== preparing the Wine prefix $WINEPREFIX =="
wine_prefix_init

# shellcheck source=scripts/pty-pair.sh
source "$ROOT/scripts/pty-pair.sh"
pty_pair_start "$work" receiver host || exit 1
pids+=("$PTY_PAIR_PID")
echo "== registering the module =="
# One wineserver for the whole run: Wine's mount manager links com1 to /dev/ttyS0 when a session
# starts, so the link to the pty is made once the session is up and kept until the end.
wineserver -p </dev/null >/dev/null 2>&1
$WINE_TOOLS regsvr32 /s "$(windows_path "$module")" </dev/null
mkdir -p "$WINEPREFIX/dosdevices"
ln -sfn "$work/host" "$WINEPREFIX/dosdevices/com1"

echo "== simulated receiver playing $(basename "$recording") on $(readlink -f "$work/receiver"), the control on COM1 =="
"$tool" simulate "$work/receiver" "$recording" --loop >"$work/simulate.log" 2>&1 &
pids+=($!)

echo "== the sample host ${host_args[*]}: every event the control raises =="
status=0
wine "$host" "${host_args[@]}" </dev/null || status=$?

echo "== what the simulated receiver heard from the host =="
sleep 0.2
grep '^host> ' "$work/simulate.log" || { echo "(nothing)"; sed -n 1,5p "$work/simulate.log"; }
exit $status
