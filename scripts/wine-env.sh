# Sourced by the scripts that run Windows binaries: a private 32-bit Wine prefix per build tree.
# Usage: source scripts/wine-env.sh <build dir>
export WINEARCH=win32
export WINEDEBUG=-all
export WINEPREFIX="$(cd "$1" && pwd)/wineprefix"
export WINEDLLOVERRIDES="mscoree,mshtml="
# Creates the prefix once. Its server is stopped afterwards: the desktop process it starts keeps
# the display it was born with, and one started without a display makes every CreateWindow fail.
wine_prefix_init() {
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    wine cmd /c exit </dev/null >/dev/null 2>&1 || true
  fi
  wineserver -k 2>/dev/null || true
  wineserver -w 2>/dev/null || true
}
