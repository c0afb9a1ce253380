#!/usr/bin/env bash
# Both modules in one 64-bit prefix, where users of 64-bit Windows run them: the 32-bit module
# registered with the syswow64 regsvr32 lands in the 32-bit view only; the x64 one with the
# system32 regsvr32 in the 64-bit view; both at once coexist, a settings stream saved by either
# bitness loads in the other, VBScript runs in both script hosts, and unregistering one leaves
# the other working. Needs a win64 WINEPREFIX (scripts/wine-env.sh <dir> win64).
# Usage: Coexistence_test.sh <x86 build dir> <x64 build dir>
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
x86_tree=$(cd "$1" && pwd)
x64_tree=$(cd "$2" && pwd)
: "${WINEPREFIX:?source scripts/wine-env.sh <dir> win64 first}"
export WINEDEBUG=-all
. "$here/../../scripts/wine-arch.sh"

CLSID='{AC4BD744-08AF-4AFD-A49B-A4D4AC05FD6D}'
LIBID='{8FD82D05-42EC-4494-B570-24C795BBF344}'
IID='{EE0028FA-F0CB-4509-8450-DD0E5006F552}'
PROGID='TavGPSReceiverAXControl.TavGPSReceiverAX'
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
winpath() { winepath -w "$1" 2>/dev/null | tr -d '\r'; }

work=$(mktemp -d)
# Copies without blanks in their folders, so the registered paths are the long ones.
mkdir -p "$work/x86" "$work/x64"
cp "$x86_tree/src/activex/TavGPSReceiverAXControl.ocx" "$work/x86/"
cp "$x64_tree/src/activex/TavGPSReceiverAXControl.ocx" "$work/x64/"
cp "$x86_tree/tests/windows64/PersistAcross.exe" "$work/x86/"
cp "$x64_tree/tests/windows64/PersistAcross.exe" "$work/x64/"
m86=$(winpath "$work/x86/TavGPSReceiverAXControl.ocx")
m64=$(winpath "$work/x64/TavGPSReceiverAXControl.ocx")
wine_arch_for "$work/x86/TavGPSReceiverAXControl.ocx" && [ "$WINE_ARCH" = x86 ] \
  || fail "the first tree's module is not x86"
wine_arch_for "$work/x64/TavGPSReceiverAXControl.ocx" && [ "$WINE_ARCH" = x64 ] \
  || fail "the second tree's module is not x64"
w64=$WINE64_LOADER
cleanup() {
  wine regsvr32 /s /u "$m86" </dev/null >/dev/null 2>&1
  "$w64" regsvr32 /s /u "$m64" </dev/null >/dev/null 2>&1
  rm -rf "$work"
}
trap cleanup EXIT

# A view is what reg.exe of that bitness sees: Wine 8's 64-bit reg with /reg:32 misses the keys
# that both views share (the ProgID), which a 32-bit program does see.
reg_of() { if [ "$1" = 32 ]; then echo wine; else echo "$w64"; fi; }
value() {  # value <view 32|64> <key>: the default value
  $(reg_of "$1") reg query "$2" /ve </dev/null 2>/dev/null | tr -d '\r' \
    | sed -n 's/^ *[^ ].*REG_SZ *//p' | head -n 1
}
exists() { $(reg_of "$1") reg query "$2" </dev/null >/dev/null 2>&1; }
expect() { [ "$2" = "$3" ] || fail "$1: got '$2', want '$3'"; }
C="HKCR\\CLSID\\$CLSID"
TL="HKCR\\TypeLib\\$LIBID\\3.c\\409"
TL0="HKCR\\TypeLib\\$LIBID\\3.c\\0"  # the language-neutral entry beside the library's own

# The registrations now: expect_state <x86 registered 0|1> <x64 registered 0|1>
expect_state() {
  local what="x86=$1 x64=$2"
  if [ "$1" = 1 ]; then
    expect "$what: 32-bit view InprocServer32" "$(value 32 "$C\\InprocServer32")" "$m86"
    expect "$what: TypeLib win32" "$(value 32 "$TL\\win32")" "$m86"
    expect "$what: TypeLib neutral win32" "$(value 32 "$TL0\\win32")" "$m86"
  else
    exists 32 "$C" && fail "$what: CLSID still in the 32-bit view"
    exists 32 "$TL\\win32" && fail "$what: TypeLib win32 still registered"
    exists 32 "$TL0\\win32" && fail "$what: TypeLib neutral win32 still registered"
  fi
  if [ "$2" = 1 ]; then
    expect "$what: 64-bit view InprocServer32" "$(value 64 "$C\\InprocServer32")" "$m64"
    expect "$what: TypeLib win64" "$(value 64 "$TL\\win64")" "$m64"
    expect "$what: TypeLib neutral win64" "$(value 64 "$TL0\\win64")" "$m64"
  else
    exists 64 "$C" && fail "$what: CLSID still in the 64-bit view"
    exists 64 "$TL\\win64" && fail "$what: TypeLib win64 still registered"
    exists 64 "$TL0\\win64" && fail "$what: TypeLib neutral win64 still registered"
  fi
  if [ "$1" = 1 ] || [ "$2" = 1 ]; then
    for view in 32 64; do
      expect "$what: ProgID Clsid ($view)" "$(value $view "HKCR\\$PROGID\\Clsid")" "$CLSID"
      exists $view "HKCR\\Interface\\$IID" || fail "$what: interface key gone ($view)"
    done
  else
    for k in "HKCR\\$PROGID" "HKCR\\TypeLib\\$LIBID" "HKCR\\Interface\\$IID"; do
      exists 64 "$k" && fail "$what: still registered: $k"
    done
  fi
}

register() {  # register <x86|x64> [/u]
  local status
  if [ "$1" = x86 ]; then wine regsvr32 /s ${2:-} "$m86" </dev/null >/dev/null 2>&1
  else "$w64" regsvr32 /s ${2:-} "$m64" </dev/null >/dev/null 2>&1; fi
  status=$?
  expect "regsvr32 ${2:-} $1" "$status" 0
}

# persist <x86|x64> <save|load> <file>: the client of that bitness against its registered module.
persist() {
  local kind=$1 out
  [ "$1" = x86 ] && kind=wow64
  local module=$m86
  [ "$1" = x64 ] && module=$m64
  out=$(wine "$work/$1/PersistAcross.exe" "$kind" "$module" "$2" "$(winpath "$3")" </dev/null \
        2>&1 | tr -d '\r')
  printf '%s\n' "$out" | grep -v ': 0 failure' | sed "s/^/  [$1 $2] /"
  printf '%s\n' "$out" | grep -q "^$2 $kind: 0 failure(s)$" || fail "$1 client $2 $3"
}

vbscript() {  # vbscript <x86|x64>: the script host of that bitness, with the tally it prints
  local script tally
  script=$(winpath "$here/../activex/module/Registration_test.vbs")
  if [ "$1" = x86 ]; then tally=$(wine cscript //nologo "$script" x86 </dev/null 2>/dev/null)
  else tally=$("$w64" cscript //nologo "$script" x64 </dev/null 2>/dev/null); fi
  tally=$(printf '%s\n' "$tally" | tr -d '\r')
  printf '%s\n' "$tally" | grep '^FAIL' | sed "s/^/  [$1 cscript] /"
  expect "$1 VBScript tally" "$(printf '%s\n' "$tally" | tail -n 1)" "checks=21 failures=0"
}

echo "-- the 32-bit module alone, under WOW64"
register x86
expect_state 1 0
persist x86 save "$work/from-x86.bin"
vbscript x86

echo "-- both registered"
register x64
expect_state 1 1
persist x64 load "$work/from-x86.bin"
persist x64 save "$work/from-x64.bin"
persist x86 load "$work/from-x64.bin"
cmp -s "$work/from-x86.bin" "$work/from-x64.bin" || fail "the two bitnesses save different streams"
vbscript x86
vbscript x64

echo "-- the x64 module unregistered, the 32-bit one still working"
register x64 /u
expect_state 1 0
persist x86 load "$work/from-x64.bin"
vbscript x86

echo "-- the 32-bit module unregistered, the x64 one still working"
register x64
register x86 /u
expect_state 0 1
persist x64 load "$work/from-x86.bin"
vbscript x64

echo "-- both gone"
register x64 /u
expect_state 0 0

if [ $failures -ne 0 ]; then echo "$failures coexistence check(s) failed"; exit 1; fi
echo "coexistence checks passed"
