# Sourced by the scripts that run Windows tools against one module (POSIX sh). In a win64 prefix
# Debian's `wine regsvr32` (and reg, cscript) starts the 32-bit program from syswow64, so the tool
# of the module's own bitness has to be picked by the module, not by the prefix.
#
# wine_arch_for FILE: reads the PE machine of FILE and sets
#   WINE_ARCH      x86 or x64
#   WINE_TOOLS     the loader that starts the system tools of that bitness (wine or wine64); their
#                  reg.exe sees the registry view of that bitness
#   WINE_SYSKIND   the type library's platform subkey (win32 or win64)
# and fails for anything else.
WINE64_LOADER=${WINE64_LOADER:-/usr/lib/wine/wine64}

pe_machine() {
  # e_lfanew at 0x3c, then "PE\0\0" and the 16-bit machine field.
  offset=$(od -An -tu4 -j60 -N4 "$1" 2>/dev/null | tr -d ' ')
  [ -n "$offset" ] || return 1
  od -An -tx2 -j$((offset + 4)) -N2 "$1" 2>/dev/null | tr -d ' '
}

wine_arch_for() {
  case "$(pe_machine "$1")" in
    014c) WINE_ARCH=x86 WINE_TOOLS=wine WINE_SYSKIND=win32 ;;
    8664) WINE_ARCH=x64 WINE_TOOLS=$WINE64_LOADER WINE_SYSKIND=win64 ;;
    *) echo "$1: not a PE image for x86 or x64" >&2; return 1 ;;
  esac
}
