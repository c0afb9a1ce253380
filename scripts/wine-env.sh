# Sourced by the scripts that run Windows binaries: a private Wine prefix per build tree.
# Usage: source scripts/wine-env.sh <build dir> [win32|win64]
#   win32 (the default): a 32-bit prefix; win64: a 64-bit prefix, which runs 64-bit programs
#   natively and 32-bit ones under WOW64 (their tools are in C:\windows\syswow64).
export WINEARCH=${2:-win32}
case "$WINEARCH" in
  win32|win64) ;;
  *) echo "wine-env.sh: unknown prefix architecture '$WINEARCH'" >&2; return 1 ;;
esac
export WINEDEBUG=-all
# One prefix per tree and architecture: a 32-bit tree is also tested under WOW64.
if [ "$WINEARCH" = win64 ]; then
  export WINEPREFIX="$(cd "$1" && pwd)/wineprefix-win64"
else
  export WINEPREFIX="$(cd "$1" && pwd)/wineprefix"
fi
export WINEDLLOVERRIDES="mscoree,mshtml="
# The 64-bit loader; plain `wine` starts the 32-bit system tools even in a win64 prefix.
export WINE64_LOADER=/usr/lib/wine/wine64
# Creates the prefix once. Its server is stopped afterwards: the desktop process it starts keeps
# the display it was born with, and one started without a display makes every CreateWindow fail.
# A win64 prefix's first start fails without a display (its explorer does not come up), so it is
# made under a virtual one when there is none.
wine_prefix_init() {
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    if [ "$WINEARCH" = win64 ] && [ -z "${DISPLAY:-}" ]; then
      # shellcheck disable=SC2086  # TAVGPS_XVFB_ARGS: e.g. "-a -n 120" for runs side by side
      xvfb-run ${TAVGPS_XVFB_ARGS:--a} sh -c 'wine wineboot -i; wineserver -w' \
        </dev/null >/dev/null 2>&1 || true
    else
      wine cmd /c exit </dev/null >/dev/null 2>&1 || true
    fi
  fi
  wineserver -k 2>/dev/null || true
  wineserver -w 2>/dev/null || true
}
