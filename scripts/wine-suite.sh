#!/usr/bin/env bash
# One Wine test suite: every CTest test of a Windows build tree in that tree's private prefix of
# the given architecture, then the extra command, if any, in the same prefix and session.
# Several suites run side by side when each has its own virtual display number.
#
#   scripts/wine-suite.sh <build dir> <win32|win64> <display number> [command args...]
set -euo pipefail
cd "$(dirname "$0")/.."
tree=$1 arch=$2 display=$3
shift 3
export TAVGPS_XVFB_ARGS="-a -n $display"
# shellcheck source=scripts/wine-env.sh
source scripts/wine-env.sh "$tree" "$arch"
wine_prefix_init
# One session for the whole suite, begun with its standard streams on /dev/null: Wine's
# background processes then hold no pipe of ctest's (which would keep ctest waiting), and each
# test starts in about 0.1 s instead of the 2-3 s of a new session.
status=0
xvfb-run -a -n $((display + 1)) -s "-screen 0 1024x768x24" bash -c '
  wineserver -p </dev/null >/dev/null 2>&1
  wine cmd /c exit </dev/null >/dev/null 2>&1
  status=0
  ctest --test-dir "$0" --output-on-failure --timeout 180 || status=$?
  if [ $# -gt 0 ]; then "$@" || status=$?; fi
  wineserver -k 2>/dev/null
  exit $status' "$tree" "$@" || status=$?
wineserver -k 2>/dev/null || true
exit $status
