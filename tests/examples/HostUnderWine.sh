#!/usr/bin/env bash
# Runs the sample host under Wine for a few seconds with the module registered, COM7 linked to
# one end of a pseudo-terminal pair and, when a recording is given, that recording played into
# the other end; the host leaves its screenshot (BMP, and PNG when ImageMagick is there) and its
# labels in the artefacts folder, and check_host_output.py judges them.
# Usage: HostUnderWine.sh MODULE HOST ARTIFACTS NAME [--recording FILE] [--port P]
#          [--talkers T] [--seconds N] [--exit STATUS] [--about] [--hold EPOCH] -- CHECKS...
#   --about  the host then opens its About box: its text joins the labels ("About box"), its
#            picture is host-NAME-about.bmp (and .png)
#   --hold   the recording's epochs up to EPOCH are played once, then that one again and again
#            (feed_recording.py): the window then shows the same however late its run ends
set -uo pipefail
module=$1 host=$2 artifacts=$3 name=$4
shift 4
recording="" port=COM7 talkers="" seconds=5 expected_exit=0 about=0 hold=""
while [ $# -gt 0 ] && [ "$1" != "--" ]; do
  case "$1" in
    --recording) recording=$2; shift ;;
    --port) port=$2; shift ;;
    --talkers) talkers=$2; shift ;;
    --seconds) seconds=$2; shift ;;
    --exit) expected_exit=$2; shift ;;
    --about) about=1 ;;
    --hold) hold=$2; shift ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
  esac
  shift
done
[ "${1:-}" = "--" ] && shift
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/examples/com7_under_wine.sh
. "$here/com7_under_wine.sh"

# The 32-bit tree is tested in two prefixes side by side (its own and WOW64's): each prefix but
# the tree's own 32-bit one keeps its pictures and dumps in a folder of its own, or one run's
# clean-up removes the other's files while they are being checked.
prefix_name=$(basename "$WINEPREFIX")
[ "$prefix_name" = wineprefix ] || artifacts=$artifacts/$prefix_name
mkdir -p "$artifacts"
bmp=$artifacts/host-$name.bmp
labels=$artifacts/host-$name.labels.txt
about_bmp=$artifacts/host-$name-about.bmp
rm -f "$bmp" "$labels" "$artifacts/host-$name.png" "$about_bmp" "$artifacts/host-$name-about.png"
com7_start "$module" "$recording" $hold
case $? in
  0) ;;
  2) echo "regsvr32 could not register $module" >&2; exit 1 ;;
  *) exit 1 ;;
esac
args=(--port "$port" --seconds "$seconds" --screenshot "$(windows_path "$bmp")"
      --dump-labels "$(windows_path "$labels")")
[ -n "$talkers" ] && args+=(--talkers "$talkers")
[ $about -eq 1 ] && args+=(--about "$(windows_path "$about_bmp")")
wine "$host" "${args[@]}" </dev/null >"$artifacts/host-$name.out.txt" 2>&1
status=$?
echo "host exit status $status"
echo "--- labels"; cat "$labels" 2>/dev/null
if command -v convert >/dev/null; then
  for picture in "$bmp" "$about_bmp"; do
    [ -f "$picture" ] && { convert "$picture" "${picture%.bmp}.png" || echo "convert failed"; }
  done
fi
if [ $about -eq 1 ] && [ ! -s "$about_bmp" ]; then
  echo "FAIL: no picture of the About box"
  exit 1
fi
python3 "$here/check_host_output.py" --bmp "$bmp" --labels "$labels" \
  --output "$artifacts/host-$name.out.txt" "$@" || exit 1
if [ "$status" != "$expected_exit" ]; then
  echo "FAIL: the host exited with $status, expected $expected_exit"
  exit 1
fi
