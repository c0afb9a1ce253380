#!/bin/sh
# Runs one Windows test program under Wine with the module registered in the prefix (containers
# find a control by its ProgID) and a pseudo-terminal pair linked as COM8, the control's end, and
# COM9, the test's end. Both are removed afterwards, whatever the test did.
# Usage: EmbeddingUnderWine.sh <module.ocx> <test.exe> [arguments...]
set -u
module=$1
program=$2
shift 2
export WINEDEBUG=-all
: "${WINEPREFIX:?WINEPREFIX must name the test prefix}"
# regsvr32 of the module's bitness: in a win64 prefix plain `wine regsvr32` is the 32-bit one.
. "$(dirname "$0")/../../../scripts/wine-arch.sh"
wine_arch_for "$module" || exit 1

windows_path() { printf 'Z:%s' "$1" | tr / '\\'; }

links=$(mktemp -d)
socat_pid=""
cleanup() {
  [ -n "$socat_pid" ] && kill "$socat_pid" 2>/dev/null
  $WINE_TOOLS regsvr32 /u /s "$(windows_path "$module")" </dev/null >/dev/null 2>&1
  rm -f "$WINEPREFIX/dosdevices/com8" "$WINEPREFIX/dosdevices/com9"
  rm -rf "$links"
}
trap cleanup EXIT INT TERM

. "$(dirname "$0")/../../../scripts/pty-pair.sh"
pty_pair_start "$links" control test || exit 1
socat_pid=$PTY_PAIR_PID
mkdir -p "$WINEPREFIX/dosdevices"
ln -sfn "$links/control" "$WINEPREFIX/dosdevices/com8"
ln -sfn "$links/test" "$WINEPREFIX/dosdevices/com9"

if ! $WINE_TOOLS regsvr32 /s "$(windows_path "$module")" </dev/null; then
  echo "regsvr32 could not register $module" >&2
  exit 1
fi
wine "$program" "$@" </dev/null
