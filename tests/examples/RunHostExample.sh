#!/usr/bin/env bash
# Runs one of the guide's examples (examples/hosts) as its reader would, under Wine: the module
# registered, COM7 linked to one end of a pseudo-terminal pair and, when a recording is given,
# that recording played into the other end; the example's output must match every --expect and
# no --absent, and its exit status must be the one given.
# Usage: RunHostExample.sh MODULE EXAMPLE PORT SECONDS [--recording FILE] [--exit STATUS]
#          [--expect REGEX]... [--absent REGEX]...
#   EXAMPLE  a .vbs or .js file (run by cscript of the module's bitness) or a .exe
set -uo pipefail
module=$1 example=$2 port=$3 seconds=$4
shift 4
recording="" expected_exit=0 expects=() absents=()
while [ $# -gt 0 ]; do
  case "$1" in
    --recording) recording=$2 ;;
    --exit) expected_exit=$2 ;;
    --expect) expects+=("$2") ;;
    --absent) absents+=("$2") ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
  esac
  shift 2
done
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/examples/com7_under_wine.sh
. "$here/com7_under_wine.sh"
com7_start "$module" "$recording"
case $? in
  0) ;;
  2) echo "FAIL: regsvr32 could not register $module"; exit 1 ;;
  *) exit 1 ;;
esac
case "$example" in
  *.vbs|*.js) run=($WINE_TOOLS cscript //nologo "$(windows_path "$example")") ;;
  *) run=(wine "$example") ;;
esac
timeout 90 "${run[@]}" "$port" "$seconds" </dev/null >"$LINKS/output" 2>&1
status=$?
output=$(tr -d '\r' <"$LINKS/output")
printf '%s\n' "$output"
failures=0
for pattern in "${expects[@]}"; do
  if ! printf '%s\n' "$output" | grep -Eq -- "$pattern"; then
    echo "FAIL: no line matches /$pattern/"
    failures=$((failures + 1))
  fi
done
for pattern in "${absents[@]}"; do
  if printf '%s\n' "$output" | grep -Eq -- "$pattern"; then
    echo "FAIL: a line matches /$pattern/, which must not appear"
    failures=$((failures + 1))
  fi
done
if [ "$status" != "$expected_exit" ]; then
  echo "FAIL: the example exited with $status, expected $expected_exit"
  failures=$((failures + 1))
fi
[ $failures -eq 0 ] && echo "example checked"
[ $failures -eq 0 ]
