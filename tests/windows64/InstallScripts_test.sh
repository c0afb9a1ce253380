#!/usr/bin/env bash
# The package's install.cmd and uninstall.cmd under Wine's cmd in a 64-bit prefix, from a folder
# with a blank in its path laid out as the package is (x86/, x64/, the scripts at the top):
# install both, check each module in its own view; uninstall, check nothing is left; one
# architecture by argument, from a 32-bit cmd too; failures end with status 1 and say so.
# Needs a win64 WINEPREFIX. Usage: InstallScripts_test.sh <x86 build dir> <x64 build dir>
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
x86_tree=$(cd "$1" && pwd)
x64_tree=$(cd "$2" && pwd)
: "${WINEPREFIX:?source scripts/wine-env.sh <dir> win64 first}"
export WINEDEBUG=-all
. "$here/../../scripts/wine-arch.sh"
w64=$WINE64_LOADER

CLSID='{AC4BD744-08AF-4AFD-A49B-A4D4AC05FD6D}'
LIBID='{8FD82D05-42EC-4494-B570-24C795BBF344}'
PROGID='TavGPSReceiverAXControl.TavGPSReceiverAX'
C="HKCR\\CLSID\\$CLSID"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

work=$(mktemp -d)
pkg="$work/Tav GPS"
mkdir -p "$pkg/x86" "$pkg/x64"
cp "$x86_tree/src/activex/TavGPSReceiverAXControl.ocx" "$pkg/x86/"
cp "$x64_tree/src/activex/TavGPSReceiverAXControl.ocx" "$pkg/x64/"
cp "$here/../../packaging/install.cmd" "$here/../../packaging/uninstall.cmd" "$pkg/"
cleanup() {
  wine regsvr32 /s /u "$(winepath -w "$pkg/x86/TavGPSReceiverAXControl.ocx")" </dev/null >/dev/null 2>&1
  "$w64" regsvr32 /s /u "$(winepath -w "$pkg/x64/TavGPSReceiverAXControl.ocx")" </dev/null >/dev/null 2>&1
  rm -rf "$work"
}
trap cleanup EXIT
winpath() { winepath -w "$1" 2>/dev/null | tr -d '\r'; }

# run <32|64> <script> [args]: the script under cmd of that bitness; output in $out, status in $rc.
run() {
  local loader=wine
  [ "$1" = 64 ] && loader=$w64
  out=$($loader cmd /c "$(winpath "$pkg/$2")" "${@:3}" </dev/null 2>&1 | tr -d '\r')
  rc=$?  # cmd's status: pipefail is on
}
# The InprocServer32 that reg.exe of that bitness sees (its own view), as a Unix path.
inproc() {
  local loader=wine
  [ "$1" = 64 ] && loader=$w64
  local p
  p=$($loader reg query "$C\\InprocServer32" /ve </dev/null 2>/dev/null | tr -d '\r' \
      | sed -n 's/^ *[^ ].*REG_SZ *//p' | head -n 1)
  [ -n "$p" ] && readlink -f "$(winepath -u "$p" 2>/dev/null | tr -d '\r')"
}
registered() {  # registered <32|64> <x86|x64>
  [ "$(inproc "$1")" = "$(readlink -f "$pkg/$2/TavGPSReceiverAXControl.ocx")" ]
}
nothing_left() {
  for k in "$C" "HKCR\\$PROGID" "HKCR\\TypeLib\\$LIBID"; do
    wine reg query "$k" </dev/null >/dev/null 2>&1 && fail "$1: still in the 32-bit view: $k"
    "$w64" reg query "$k" </dev/null >/dev/null 2>&1 && fail "$1: still in the 64-bit view: $k"
  done
}
says() { printf '%s\n' "$out" | grep -qF "$2" || fail "$1: output lacks '$2': $out"; }

run 64 install.cmd
[ "$rc" = 0 ] || fail "install.cmd: status $rc: $out"
registered 32 x86 || fail "install.cmd: the 32-bit view does not name x86\\ ($(inproc 32))"
registered 64 x64 || fail "install.cmd: the 64-bit view does not name x64\\ ($(inproc 64))"
says "install.cmd" "x86: registered"
says "install.cmd" "SysWOW64\\regsvr32.exe"
says "install.cmd" "x64: registered"
says "install.cmd" "System32\\regsvr32.exe"

run 64 uninstall.cmd
[ "$rc" = 0 ] || fail "uninstall.cmd: status $rc: $out"
says "uninstall.cmd" "x86: unregistered"
says "uninstall.cmd" "x64: unregistered"
nothing_left "uninstall.cmd"

# A 32-bit cmd (an installer that is itself 32-bit) reaches the 64-bit regsvr32 through Sysnative.
run 32 install.cmd x64
[ "$rc" = 0 ] || fail "32-bit cmd, install.cmd x64: status $rc: $out"
registered 64 x64 || fail "32-bit cmd, install.cmd x64: not in the 64-bit view"
wine reg query "$C" </dev/null >/dev/null 2>&1 && fail "install.cmd x64 registered the 32-bit view"
says "install.cmd x64 from 32-bit cmd" "Sysnative\\regsvr32.exe"
run 32 uninstall.cmd x64
[ "$rc" = 0 ] || fail "32-bit cmd, uninstall.cmd x64: status $rc: $out"
nothing_left "uninstall.cmd x64"

run 64 install.cmd x86
[ "$rc" = 0 ] || fail "install.cmd x86: status $rc: $out"
registered 32 x86 || fail "install.cmd x86: not in the 32-bit view"
"$w64" reg query "$C" </dev/null >/dev/null 2>&1 && fail "install.cmd x86 registered the 64-bit view"
run 64 uninstall.cmd x86
nothing_left "uninstall.cmd x86"

# Failures: a missing module, a file that is no module, and a wrong argument.
mv "$pkg/x64/TavGPSReceiverAXControl.ocx" "$work/saved.ocx"
run 64 install.cmd
[ "$rc" = 1 ] || fail "install.cmd without the x64 module: status $rc, want 1"
says "install.cmd without the x64 module" "is missing"
run 64 uninstall.cmd x86
printf 'not a module' >"$pkg/x64/TavGPSReceiverAXControl.ocx"
run 64 install.cmd x64
[ "$rc" = 1 ] || fail "install.cmd with a damaged x64 module: status $rc, want 1"
says "install.cmd with a damaged x64 module" "x64: FAILED to register"
mv "$work/saved.ocx" "$pkg/x64/TavGPSReceiverAXControl.ocx"
run 64 install.cmd arm64
[ "$rc" = 2 ] || fail "install.cmd arm64: status $rc, want 2"
says "install.cmd arm64" "usage:"
nothing_left "after the failures"

if [ $failures -ne 0 ]; then echo "$failures install-script check(s) failed"; exit 1; fi
echo "install-script checks passed"
