#!/usr/bin/env bash
# The tests that need both modules, in the current win64 WINEPREFIX.
# Usage: tests/windows64/run.sh <x86 build dir> <x64 build dir>
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
status=0
bash "$here/Coexistence_test.sh" "$1" "$2" || status=1
bash "$here/InstallScripts_test.sh" "$1" "$2" || status=1
exit $status
