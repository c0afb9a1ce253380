#!/usr/bin/env bash
# Builds everything (native with sanitizers, and the Windows build) and runs every test:
# the native tests under AddressSanitizer and UndefinedBehaviorSanitizer, again under
# ThreadSanitizer (the port's reader thread), the same tests and the Windows-only ones under
# Wine, and, in CI, the fuzzer for a minute.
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

echo "== native build (ThreadSanitizer, clang) =="
CC=clang CXX=clang++ cmake -S . -B build/tsan -DCMAKE_BUILD_TYPE=Debug -DTAVGPS_TSAN=ON >/dev/null
cmake --build build/tsan -j"$JOBS"
echo "== native tests under ThreadSanitizer =="
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
  ctest --test-dir build/tsan --output-on-failure -j"$JOBS" --timeout 120

echo "== Windows build (mingw-w64 i686) =="
cmake -S . -B build/win32 -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake >/dev/null
cmake --build build/win32 -j"$JOBS"
echo "== tests under Wine =="
source "$ROOT/scripts/wine-env.sh" build/win32
wine_prefix_init
status=0
xvfb-run -a -s "-screen 0 1024x768x24" \
  ctest --test-dir build/win32 --output-on-failure --timeout 180 || status=$?
wineserver -k 2>/dev/null || true
[ $status -eq 0 ] || exit $status

if [ "${CI:-}" = "true" ] || [ "${TAVGPS_FUZZ_SECONDS:-0}" != "0" ]; then
  echo "== fuzzing =="
  "$ROOT/scripts/fuzz.sh" "${TAVGPS_FUZZ_SECONDS:-60}"
fi
echo "All tests passed."
