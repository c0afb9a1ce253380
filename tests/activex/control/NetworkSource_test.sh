#!/usr/bin/env bash
# The control's network sources from a VBScript host (cscript under Wine, Winsock), against a
# peer on loopback (network_peer.py) with ports of its own, so that the suites can run side by
# side. Needs WINEPREFIX (scripts/wine-env.sh). Usage: NetworkSource_test.sh <module>
set -uo pipefail
module=$1
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../../.." && pwd)
: "${WINEPREFIX:?source scripts/wine-env.sh first}"
export WINEDEBUG=-all
. "$root/scripts/wine-arch.sh"
wine_arch_for "$module" || exit 1

winmodule=$(winepath -w "$module" 2>/dev/null | tr -d '\r')
dir=$(mktemp -d)
peer_pid=
cleanup() {
  touch "$dir/stop"
  [ -n "$peer_pid" ] && kill "$peer_pid" 2>/dev/null
  wait 2>/dev/null
  $WINE_TOOLS regsvr32 /s /u "$winmodule" </dev/null >/dev/null 2>&1
  rm -rf "$dir"
}
trap cleanup EXIT

python3 "$here/network_peer.py" "$dir" &
peer_pid=$!
for _ in $(seq 100); do [ -f "$dir/udp_port" ] && break; sleep 0.05; done
if [ ! -f "$dir/udp_port" ]; then
  echo "FAIL: the peer did not start"
  exit 1
fi
if ! $WINE_TOOLS regsvr32 /s "$winmodule" </dev/null >/dev/null 2>&1; then
  echo "FAIL: regsvr32 could not register $module"
  exit 1
fi

script=$(winepath -w "$here/NetworkSource_test.vbs" 2>/dev/null | tr -d '\r')
tally=$(timeout 120 $WINE_TOOLS cscript //nologo "$script" "$(cat "$dir/tcp_port")" \
          "$(cat "$dir/refused_port")" "$(cat "$dir/udp_port")" </dev/null 2>/dev/null | tr -d '\r')
printf '%s\n' "$tally" | grep '^FAIL' || true
status=0
last=$(printf '%s\n' "$tally" | tail -n 1)
if [ "$last" != "checks=24 failures=0" ]; then
  echo "FAIL: VBScript tally '$last', want 'checks=24 failures=0'"
  status=1
fi
if [ "$(cat "$dir/received" 2>/dev/null | tr -d '\r')" != '$PTEST,1*00' ]; then
  echo "FAIL: the peer received '$(cat "$dir/received" 2>/dev/null)', want the SendString line"
  status=1
fi
[ $status -eq 0 ] && echo "network source checks passed"
exit $status
