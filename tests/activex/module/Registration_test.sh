#!/usr/bin/env bash
# Self-registration under Wine: regsvr32 of the module from a folder whose path has a blank, the
# registry entries it wrote, a VBScript client that knows only the ProgID, then regsvr32 /u and no
# key left behind. Needs WINEPREFIX (scripts/wine-env.sh). Usage: Registration_test.sh <module>
# The tools (regsvr32, reg, cscript) are those of the module's bitness, the keys those of its view.
set -uo pipefail
module=$1
here=$(cd "$(dirname "$0")" && pwd)
: "${WINEPREFIX:?source scripts/wine-env.sh first}"
export WINEDEBUG=-all
. "$here/../../../scripts/wine-arch.sh"
wine_arch_for "$module" || exit 1

CLSID='{AC4BD744-08AF-4AFD-A49B-A4D4AC05FD6D}'
LIBID='{8FD82D05-42EC-4494-B570-24C795BBF344}'
IID='{EE0028FA-F0CB-4509-8450-DD0E5006F552}'
IID2='{EFA79F59-9F05-49FB-831B-0CB87050CEC2}'
IID_SATELLITES='{A30F1492-F61F-4DA4-B74F-7F98A870A6E0}'
IID_SATELLITE='{9E9FF1EF-2B74-40B6-914F-9EC171835330}'
DIID='{89D72E6D-9333-4C64-9D09-B72FA98370FD}'
PROGID='TavGPSReceiverAXControl.TavGPSReceiverAX'
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

dir=$(mktemp -d)
folder="$dir/GPS control"
mkdir -p "$folder"
cp "$module" "$folder/TavGPSReceiverAXControl.ocx"
winmodule=$(winepath -w "$folder/TavGPSReceiverAXControl.ocx" 2>/dev/null | tr -d '\r')
registered=0
cleanup() {
  [ $registered -eq 1 ] && $WINE_TOOLS regsvr32 /s /u "$winmodule" </dev/null >/dev/null 2>&1
  rm -rf "$dir"
}
trap cleanup EXIT

# The data of one value: value <key> [name]; empty name is the default value.
value() {
  local out
  if [ -n "${2:-}" ]; then out=$($WINE_TOOLS reg query "$1" /v "$2" </dev/null 2>/dev/null)
  else out=$($WINE_TOOLS reg query "$1" /ve </dev/null 2>/dev/null); fi
  printf '%s\n' "$out" | tr -d '\r' | sed -n 's/^ *[^ ].*REG_SZ *//p' | head -n 1
}
expect() {  # expect <what> <got> <want>
  [ "$2" = "$3" ] || fail "$1: got '$2', want '$3'"
}
key_exists() { $WINE_TOOLS reg query "$1" </dev/null >/dev/null 2>&1; }

$WINE_TOOLS regsvr32 /s "$winmodule" </dev/null >/dev/null 2>&1
status=$?
expect "regsvr32 exit status" "$status" 0
[ "$status" -eq 0 ] && registered=1

C="HKCR\\CLSID\\$CLSID"
expect "CLSID" "$(value "$C")" "TavGPSReceiverAX Control"
inproc=$(value "$C\\InprocServer32")
case "$inproc" in
  *" "*|"") fail "InprocServer32 must be the short form of a path with a blank: '$inproc'" ;;
  *'~'*) ;;
  *) fail "InprocServer32 is not a short path: '$inproc'" ;;
esac
inproc_unix=$(winepath -u "$inproc" 2>/dev/null | tr -d '\r')
[ "$(readlink -f "$inproc_unix")" = "$(readlink -f "$folder/TavGPSReceiverAXControl.ocx")" ] \
  || fail "InprocServer32 '$inproc' does not name the module"
expect "ThreadingModel" "$(value "$C\\InprocServer32" ThreadingModel)" "Apartment"
expect "ProgID" "$(value "HKCR\\$PROGID")" "TavGPSReceiverAX Control"
expect "ProgID\\Clsid" "$(value "HKCR\\$PROGID\\Clsid")" "$CLSID"
expect "CLSID\\ProgID" "$(value "$C\\ProgID")" "$PROGID"
expect "VersionIndependentProgID" "$(value "$C\\VersionIndependentProgID")" "$PROGID"
key_exists "$C\\Implemented Categories\\{40FC6ED4-2438-11CF-A3DB-080036F12502}" \
  || fail "the Control category is not among the implemented categories"
# Not safe for scripting, not safe for initialisation: it opens ports and writes files.
for unsafe in '{7DD95801-9882-11CF-9FA9-00AA006C42C4}' '{7DD95802-9882-11CF-9FA9-00AA006C42C4}'; do
  key_exists "$C\\Implemented Categories\\$unsafe" && fail "marked safe: $unsafe"
done
expect "Version" "$(value "$C\\Version")" "3.12"
expect "TypeLib" "$(value "$C\\TypeLib")" "$LIBID"
expect "MiscStatus" "$(value "$C\\MiscStatus")" "0"
expect "MiscStatus\\1" "$(value "$C\\MiscStatus\\1")" "131473"
expect "ToolboxBitmap32" "$(value "$C\\ToolboxBitmap32")" "$winmodule,1"
key_exists "$C\\Control" || fail "Control key missing"
key_exists "$C\\Verb" || fail "Verb key missing"
expect "Verb\\0" "$(value "$C\\Verb\\0")" "Properties,0,2"
key_exists "HKCR\\Interface\\$DIID" || fail "event interface not registered"
# The dual interfaces are marshalled by the type library: a client in another apartment needs
# each one's Interface key, the second interface's and the collection's included.
for i in "$IID" "$IID2" "$IID_SATELLITES" "$IID_SATELLITE"; do
  expect "Interface $i TypeLib" "$(value "HKCR\\Interface\\$i\\TypeLib")" "$LIBID"
done
expect "TypeLib $WINE_SYSKIND" "$(value "HKCR\\TypeLib\\$LIBID\\3.c\\409\\$WINE_SYSKIND")" "$winmodule"
# Beside the library's own locale, the language-neutral entry the marshaller and other locales use.
expect "TypeLib neutral $WINE_SYSKIND" \
  "$(value "HKCR\\TypeLib\\$LIBID\\3.c\\0\\$WINE_SYSKIND")" "$winmodule"
expect "TypeLib help dir" "$(value "HKCR\\TypeLib\\$LIBID\\3.c\\HELPDIR")" \
  "$(winepath -w "$folder" 2>/dev/null | tr -d '\r')"

script=$(winepath -w "$here/Registration_test.vbs" 2>/dev/null | tr -d '\r')
tally=$($WINE_TOOLS cscript //nologo "$script" "$WINE_ARCH" </dev/null 2>/dev/null | tr -d '\r')
printf '%s\n' "$tally" | grep '^FAIL' || true
expect "VBScript tally" "$(printf '%s\n' "$tally" | tail -n 1)" "checks=21 failures=0"

$WINE_TOOLS regsvr32 /s /u "$winmodule" </dev/null >/dev/null 2>&1
expect "regsvr32 /u exit status" "$?" 0
registered=0
for k in "$C" "HKCR\\$PROGID" "HKCR\\TypeLib\\$LIBID" "HKCR\\Interface\\$IID" \
         "HKCR\\Interface\\$DIID" "HKCR\\Interface\\$IID2" "HKCR\\Interface\\$IID_SATELLITES" \
         "HKCR\\Interface\\$IID_SATELLITE"; do
  key_exists "$k" && fail "still registered: $k"
done

if [ $failures -ne 0 ]; then echo "$failures registration check(s) failed"; exit 1; fi
echo "registration checks passed"
