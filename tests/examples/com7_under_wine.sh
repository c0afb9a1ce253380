# shellcheck shell=bash
# Sourced by the runners of the guide's examples and of the sample host (bash), after `here` is
# set to tests/examples: the module registered under Wine with COM7 linked to one end of a
# pseudo-terminal pair and, when a recording is given, that recording played into the other end.
# Needs WINEPREFIX. Sets WINE_TOOLS (the system tools of the module's bitness: in a win64
# prefix plain `wine regsvr32` is the 32-bit one) and defines windows_path.
#
# com7_start MODULE [RECORDING [HOLD]]: leaves a temporary folder in LINKS; at exit everything
# started here stops, the module is unregistered and the link and LINKS go. Returns 1 when the
# pair cannot be made, 2 when the module cannot be registered. HOLD: see feed_recording.py.
export WINEDEBUG=-all
: "${WINEPREFIX:?WINEPREFIX must name the test prefix}"
# shellcheck source=scripts/wine-arch.sh
. "$here/../../scripts/wine-arch.sh"
# shellcheck source=scripts/pty-pair.sh
. "$here/../../scripts/pty-pair.sh"
windows_path() { printf 'Z:%s' "$1" | tr / '\\'; }

com7_stop() {
  for pid in "${COM7_PIDS[@]}"; do kill "$pid" 2>/dev/null; done
  for pid in "${COM7_PIDS[@]}"; do wait "$pid" 2>/dev/null; done
  $WINE_TOOLS regsvr32 /u /s "$(windows_path "$COM7_MODULE")" </dev/null >/dev/null 2>&1
  rm -f "$WINEPREFIX/dosdevices/com7"
  rm -rf "$LINKS"
}

com7_start() {
  COM7_MODULE=$1
  wine_arch_for "$COM7_MODULE" || return 1
  LINKS=$(mktemp -d)
  COM7_PIDS=()
  trap com7_stop EXIT
  pty_pair_start "$LINKS" control receiver || return 1
  COM7_PIDS+=("$PTY_PAIR_PID")
  pty_hold "$LINKS" control receiver
  # shellcheck disable=SC2206  # the ids, one word each
  COM7_PIDS+=($PTY_HOLDER_PIDS)
  mkdir -p "$WINEPREFIX/dosdevices"
  ln -sfn "$LINKS/control" "$WINEPREFIX/dosdevices/com7"
  if [ -n "${2:-}" ]; then
    python3 "$here/feed_recording.py" "$LINKS/receiver" "$2" 10 ${3:+"$3"} &
    COM7_PIDS+=($!)
  fi
  # Under a heavy load Wine now and then fails to start regsvr32 at all ("ShellExecuteEx
  # failed: Internal error"); that says nothing of the module, so the start is tried again.
  local attempt
  for attempt in 1 2 3; do
    $WINE_TOOLS regsvr32 /s "$(windows_path "$COM7_MODULE")" </dev/null && return 0
    sleep "$attempt"
  done
  return 2
}
