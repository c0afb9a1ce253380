#!/usr/bin/env bash
# Builds everything (native with sanitizers, and the 32-bit and 64-bit Windows builds) and runs
# every test: the native tests under AddressSanitizer and UndefinedBehaviorSanitizer, again under
# ThreadSanitizer (the port's reader thread), the same tests and the Windows-only ones under Wine
# in a 32-bit prefix, the x64 build in a 64-bit prefix, the 32-bit build under WOW64 with both
# modules registered side by side, and, in CI, every fuzz target (2.5 minutes in all, two at a
# time).
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
JOBS=$(nproc 2>/dev/null || echo 2)
"$ROOT/scripts/install-deps.sh"

echo "== native build (ASan + UBSan) =="
cmake -S . -B build/asan -DCMAKE_BUILD_TYPE=Debug -DTAVGPS_SANITIZE=ON >/dev/null
cmake --build build/asan -j"$JOBS"
echo "== native tests =="
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build/asan --output-on-failure -j"$JOBS" --timeout 120

# The Windows trees are Release builds: the modules under test are the ones the package ships.
echo "== Windows builds, Release (mingw-w64 i686: build/win32, x86_64: build/win64) =="
windows_tree() {  # windows_tree <dir> <toolchain>: the toolchain is given once, when it is new
  local first=()
  [ -f "$1/CMakeCache.txt" ] || first=(-DCMAKE_TOOLCHAIN_FILE="$2")
  cmake -S . -B "$1" "${first[@]}" -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$1" -j"$JOBS"
}
windows_tree build/win32 cmake/mingw-i686.cmake
windows_tree build/win64 cmake/mingw-x86_64.cmake

# Three independent suites side by side, each in its own prefix, session and display:
#   win32   the 32-bit tree in a 32-bit prefix;
#   win64   the x64 tree in a 64-bit prefix;
#   wow64   the 32-bit tree in a 64-bit prefix (under WOW64), then both modules together there
#           and the package's install scripts.
echo "== tests under Wine: win32, win64 and wow64 suites in parallel =="
logs=build/wine-logs
mkdir -p "$logs"
suite() {  # suite <name> <tree> <arch> <display> [command...]
  local name=$1
  shift
  ( "$ROOT/scripts/wine-suite.sh" "$@" >"$logs/$name.log" 2>&1; echo $? >"$logs/$name.status" ) &
}
rm -f "$logs"/*.status
suite win32 build/win32 win32 120
suite win64 build/win64 win64 130
suite wow64 build/win32 win64 140 bash "$ROOT/tests/windows64/run.sh" \
  "$ROOT/build/win32" "$ROOT/build/win64"

# The ThreadSanitizer tree meanwhile: the Wine suites spend much of their time waiting on
# real-time streams.
(
  echo "== native build (ThreadSanitizer, clang) =="
  CC=clang CXX=clang++ cmake -S . -B build/tsan -DCMAKE_BUILD_TYPE=Debug -DTAVGPS_TSAN=ON >/dev/null
  cmake --build build/tsan -j"$JOBS"
  echo "== native tests under ThreadSanitizer =="
  TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
    ctest --test-dir build/tsan --output-on-failure -j"$JOBS" --timeout 120
) >"$logs/tsan.log" 2>&1 &
tsan=$!
tsan_status=0
wait "$tsan" || tsan_status=$?
wait
status=0
if [ $tsan_status -eq 0 ]; then
  grep -E '^(100% tests passed|Total Test time)' "$logs/tsan.log" || true
else
  cat "$logs/tsan.log"
  echo "ThreadSanitizer run failed (status $tsan_status)"
  status=1
fi
for name in win32 win64 wow64; do
  echo "-- $name suite ($logs/$name.log)"
  code=$(cat "$logs/$name.status" 2>/dev/null || echo 1)
  if [ "$code" -eq 0 ]; then
    grep -E '^(100% tests passed|Total Test time|coexistence checks|install-script checks)' "$logs/$name.log" || true
  else
    cat "$logs/$name.log"
    echo "$name suite failed (status $code)"
    status=1
  fi
done
[ $status -eq 0 ] || exit $status

if [ "${CI:-}" = "true" ] || [ "${TAVGPS_FUZZ_SECONDS:-0}" != "0" ]; then
  echo "== fuzzing =="
  "$ROOT/scripts/fuzz.sh" "${TAVGPS_FUZZ_SECONDS:-150}"
fi
echo "All tests passed."
