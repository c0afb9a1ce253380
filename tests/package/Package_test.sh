#!/usr/bin/env bash
# The release package as a user meets it: the zip unpacked into a folder with a blank in its
# path, in a new 64-bit Wine prefix that has seen nothing of the build, and every command of its
# README.txt (the lines "  > COMMAND") run there by cmd from the package's folder, with COM5 and
# COM6 of the prefix linked to the two ends of a pseudo-terminal pair. simulate runs in the
# background; the commands after it read COM6 while it plays. Each must end with status 0, and
# the ones that show a fix must show it.
# Usage: tests/package/Package_test.sh <package zip> <display number>
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
zip=$(readlink -f "$1")
display=$2
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

work=$(mktemp -d)
export WINEPREFIX="$work/prefix" WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
w64=/usr/lib/wine/wine64
socat_pid=
holders=()
cleanup() {
  wineserver -k 2>/dev/null
  wineserver -w 2>/dev/null
  [ -n "$socat_pid" ] && kill "$socat_pid" 2>/dev/null
  for pid in "${holders[@]}"; do kill "$pid" 2>/dev/null; done
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

mkdir -p "$work/unpacked"
(cd "$work/unpacked" && unzip -q "$zip") || { echo "FAIL: cannot unpack $zip"; exit 1; }
pkg_parent=("$work"/unpacked/*)
pkg="$work/Tav GPS"
mv "${pkg_parent[0]}" "$pkg"
readme="$pkg/README.txt"
for f in docs/tools.md data/sample_route.nmea data/modern_route.nmea x64/tavgps.exe x86/tavgps.exe; do
  [ -f "$pkg/$f" ] || fail "the package lacks $f"
done

# The prefix, new, under the display (a win64 prefix's first start needs one).
export DISPLAY=":$display"
Xvfb "$DISPLAY" -screen 0 1024x768x24 -nolisten tcp </dev/null >/dev/null 2>&1 &
holders+=($!)
for _ in $(seq 100); do xdpyinfo -display "$DISPLAY" >/dev/null 2>&1 && break; sleep 0.05; done
"$w64" wineboot -i </dev/null >/dev/null 2>&1
wineserver -w
wineserver -p </dev/null >/dev/null 2>&1

# shellcheck source=scripts/pty-pair.sh
source "$here/../../scripts/pty-pair.sh"
pty_pair_start "$work" a b || exit 1
socat_pid=$PTY_PAIR_PID
pty_hold "$work" a b
# shellcheck disable=SC2206  # the ids, one word each
holders+=($PTY_HOLDER_PIDS)
ln -sfn "$(readlink -f "$work/a")" "$WINEPREFIX/dosdevices/com5"
ln -sfn "$(readlink -f "$work/b")" "$WINEPREFIX/dosdevices/com6"

# run <log> <command>: the README's command by 64-bit cmd in the package's folder (Wine starts
# in the Unix working directory's drive path).
run() {
  (cd "$pkg" && "$w64" cmd /c "$2" </dev/null >"$1" 2>&1)
}

mapfile -t commands < <(sed -n 's/^  > //p' "$readme" | tr -d '\r')
[ ${#commands[@]} -ge 6 ] || fail "README.txt names ${#commands[@]} commands"
simulate_pid=
n=0
for command in "${commands[@]}"; do
  n=$((n + 1))
  log="$work/command-$n.log"
  case "$command" in
    *" simulate "*)
      run "$log" "$command" &
      simulate_pid=$!
      sleep 1
      continue
      ;;
  esac
  run "$log" "$command"
  code=$?
  [ "$code" = 0 ] || fail "'$command': status $code: $(tr -d '\r' <"$log" | tail -n 5)"
  out=$(tr -d '\r' <"$log")
  case "$command" in
    *" monitor "*)
      grep -q "connected to COM6" <<<"$out" || fail "'$command' did not connect: $out"
      grep -qE " UTC  (fix|2D|3D|DGPS)  age " <<<"$out" || fail "'$command' showed no fix: $out"
      ;;
    *TavGPSHost*)
      grep -q "OnConnect" <<<"$out" || fail "'$command' did not connect: $out"
      grep -q "OnPosition" <<<"$out" || fail "'$command' showed no position: $out"
      ;;
    *" replay "*)
      grep -q '"utc":"2024-06-15T10:34:08.000Z"' <<<"$out" || fail "'$command': no final fix: $out"
      ;;
    *" gpx "*)
      grep -q "<trkpt" "$pkg/route.gpx" 2>/dev/null || fail "'$command' wrote no track"
      ;;
    install.cmd)
      grep -q "x64: registered" <<<"$out" || fail "'$command': $out"
      ;;
  esac
  echo "ran: $command"
done
if [ -n "$simulate_pid" ]; then
  wait "$simulate_pid"
  code=$?
  [ "$code" = 0 ] || fail "simulate: status $code: $(cat "$work"/command-*.log | tr -d '\r' | grep -m3 simulate)"
  echo "ran: the simulate of README.txt, to its end"
else
  fail "README.txt has no simulate command"
fi

if [ $failures -ne 0 ]; then echo "$failures package check(s) failed"; exit 1; fi
echo "package checks passed (${#commands[@]} commands of README.txt)"
