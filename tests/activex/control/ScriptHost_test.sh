#!/usr/bin/env bash
# A VBScript host (cscript under Wine) reading a live multi-GNSS position with WaitForData and
# walking the satellites with For Each: the module is registered in the prefix, COM7 is linked
# to one end of a pseudo-terminal pair, and data/modern_route.nmea is played into the other end
# line by line. Needs WINEPREFIX (scripts/wine-env.sh). Usage: ScriptHost_test.sh <module>
set -uo pipefail
module=$1
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../../.." && pwd)
: "${WINEPREFIX:?source scripts/wine-env.sh first}"
export WINEDEBUG=-all
# regsvr32 and cscript of the module's bitness: in a win64 prefix plain `wine cscript` is 32-bit.
. "$root/scripts/wine-arch.sh"
wine_arch_for "$module" || exit 1
dosdevices="$WINEPREFIX/dosdevices"
mkdir -p "$dosdevices"

winmodule=$(winepath -w "$module" 2>/dev/null | tr -d '\r')
dir=$(mktemp -d)
socat_pid=
feeder_pid=
holders=()
cleanup() {
  [ -n "$feeder_pid" ] && kill "$feeder_pid" 2>/dev/null
  [ -n "$socat_pid" ] && kill "$socat_pid" 2>/dev/null
  for pid in "${holders[@]}"; do kill "$pid" 2>/dev/null; done
  wait 2>/dev/null
  $WINE_TOOLS regsvr32 /s /u "$winmodule" </dev/null >/dev/null 2>&1
  rm -f "$dosdevices/com7"
  rm -rf "$dir"
}
trap cleanup EXIT

# shellcheck source=scripts/pty-pair.sh
source "$root/scripts/pty-pair.sh"
pty_pair_start "$dir" control receiver || exit 1
socat_pid=$PTY_PAIR_PID
pty_hold "$dir" control receiver
# shellcheck disable=SC2206  # the ids, one word each
holders+=($PTY_HOLDER_PIDS)
ln -sfn "$(readlink -f "$dir/control")" "$dosdevices/com7"

if ! $WINE_TOOLS regsvr32 /s "$winmodule" </dev/null >/dev/null 2>&1; then
  echo "FAIL: regsvr32 could not register $module"
  exit 1
fi

# The recording's lines end in CR; read keeps it and printf adds the LF, and every other line
# goes without its CR, as a capture or a network feed would send it: the script reads with
# LenientFraming. A receiver sends one second of sentences at a time; a few lines per pause is
# close enough and keeps the run short.
# Played again and again, as a receiver never stops, so a slow start of the script host finds
# sentences still coming after its Open.
(
  n=0
  for _ in 1 2 3 4 5 6 7 8 9 10; do
    while IFS= read -r line; do
      if [ $((n % 2)) -eq 0 ]; then printf '%s\n' "$line"; else printf '%s\n' "${line%$'\r'}"; fi
      n=$((n + 1))
      [ $((n % 8)) -eq 0 ] && sleep 0.02
    done <"$root/data/modern_route.nmea"
  done
) >"$(readlink -f "$dir/receiver")" &
feeder_pid=$!

script=$(winepath -w "$here/ScriptHost_test.vbs" 2>/dev/null | tr -d '\r')
tally=$(timeout 120 $WINE_TOOLS cscript //nologo "$script" </dev/null 2>/dev/null | tr -d '\r')
printf '%s\n' "$tally" | grep '^FAIL' || true
last=$(printf '%s\n' "$tally" | tail -n 1)
if [ "$last" != "checks=24 failures=0" ]; then
  echo "FAIL: VBScript tally '$last', want 'checks=24 failures=0'"
  exit 1
fi
echo "script host checks passed"
