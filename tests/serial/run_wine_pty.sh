#!/usr/bin/env bash
# Runs a Windows test program under Wine with COM5 and COM6 of the prefix linked to the two ends
# of a fresh pseudo-terminal pair (socat), and COM9 absent. Needs WINEPREFIX (scripts/wine-env.sh).
# Further arguments go to the program. With TAVGPS_PTY_HANGUP=1 the program may hang the pair
# up: it names a file in TAVGPS_TEST_HANGUP_FILE, and once that file exists socat is stopped,
# which closes the other side of both ptys.
set -euo pipefail
exe=$1
shift
: "${WINEPREFIX:?source scripts/wine-env.sh first}"
dosdevices="$WINEPREFIX/dosdevices"
mkdir -p "$dosdevices"
dir=$(mktemp -d)
socat_pid=
holders=()
cleanup() {
  if [ -n "$socat_pid" ]; then kill "$socat_pid" 2>/dev/null || true; wait "$socat_pid" 2>/dev/null || true; fi
  for pid in "${holders[@]}"; do kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; done
  rm -f "$dosdevices/com5" "$dosdevices/com6"
  rm -rf "$dir"
}
trap cleanup EXIT
# shellcheck source=scripts/pty-pair.sh
source "$(dirname "$0")/../../scripts/pty-pair.sh"
pty_pair_start "$dir" a b || exit 1
socat_pid=$PTY_PAIR_PID
pty_hold "$dir" a b
# shellcheck disable=SC2206  # the ids, one word each
holders+=($PTY_HOLDER_PIDS)
ln -sfn "$(readlink -f "$dir/a")" "$dosdevices/com5"
ln -sfn "$(readlink -f "$dir/b")" "$dosdevices/com6"
rm -f "$dosdevices/com9"
if [ "${TAVGPS_PTY_HANGUP:-0}" = 1 ]; then
  hangup="$dir/hangup"
  export TAVGPS_TEST_HANGUP_FILE="Z:${hangup//\//\\}"
  ( while [ ! -e "$hangup" ]; do sleep 0.02; done; kill "$socat_pid" ) &
  holders+=($!)
fi
TAVGPS_TEST_PORTS=COM5,COM6 WINEDEBUG=-all wine "$exe" "$@" </dev/null
