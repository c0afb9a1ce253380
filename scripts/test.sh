#!/usr/bin/env bash
# Builds everything (native with sanitizers, and the 32-bit and 64-bit Windows builds) and runs
# every test: the native tests under AddressSanitizer and UndefinedBehaviorSanitizer, again under
# ThreadSanitizer (the port's reader thread), the same tests and the Windows-only ones under Wine
# in a 32-bit prefix, the x64 build in a 64-bit prefix, the 32-bit build under WOW64 with both
# modules registered side by side, and, in CI, every fuzz target (2.5 minutes in all, two at a
# time). The tool the README names, build/native/tools/tavgps/tavgps, is built too.
#
# Prints one line per step with its time; the full output of each step is in build/logs/, and
# a step that fails prints the lines of its log that say what failed, then the log's end.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
JOBS=$(nproc 2>/dev/null || echo 2)
logs=build/logs
mkdir -p "$logs"
rm -f "$logs"/*.log "$logs"/*.status "$logs"/*.seconds
started=$SECONDS

duration() { printf '%dm%02ds' $(($1 / 60)) $(($1 % 60)); }

# The lines that say what failed (a compiler error, a failed test and its assertion), then the
# end of the log.
relevant_tail() {
  local log=$1
  grep -E '(error:|\*\*\*Failed|\*\*\*Timeout|\*\*\*Exception|\*\*\*Not Run|FAILED|Failure$|: Failure|^FAIL:)' \
    "$log" | head -n 40 | sed 's/^/    /' || true
  echo "    --- the end of $log:"
  tail -n 15 "$log" | sed 's/^/    /'
}

# report <name> <log> <status> <seconds> [summary]: the step's line; on failure what failed.
report() {
  local name=$1 log=$2 code=$3 took=$4 summary=${5:-}
  if [ "$code" -eq 0 ]; then
    printf '  ok    %-48s %7s  %s%s\n' "$name" "$(duration "$took")" "$log" "${summary:+  ($summary)}"
  else
    printf '  FAIL  %-48s %7s  %s (status %s)\n' "$name" "$(duration "$took")" "$log" "$code"
    relevant_tail "$log"
  fi
}

# step <name> <log name> <command...>: runs the command with its output in the log; a failure
# ends the run.
step() {
  local name=$1 log=$logs/$2.log
  shift 2
  local begun=$SECONDS code=0
  "$@" >"$log" 2>&1 || code=$?
  report "$name" "$log" "$code" $((SECONDS - begun)) "$(summary_of "$log")"
  [ "$code" -eq 0 ] || { echo "Failed after $(duration $((SECONDS - started))); logs in $logs/"; exit 1; }
}

# background <log name> <command...>: the same, started now and reported by finish.
background() {
  local log=$logs/$1.log
  shift
  (
    begun=$SECONDS
    code=0
    "$@" >"$log" 2>&1 || code=$?
    echo $((SECONDS - begun)) >"${log%.log}.seconds"
    echo "$code" >"${log%.log}.status"
  ) &
}

# finish <name> <log name>: the line of a step started by background, once all have ended.
finish() {
  local log=$logs/$2.log
  local code took
  code=$(cat "${log%.log}.status" 2>/dev/null || echo 1)
  took=$(cat "${log%.log}.seconds" 2>/dev/null || echo 0)
  report "$1" "$log" "$code" "$took" "$(summary_of "$log")"
  [ "$code" -eq 0 ]
}

# What a log says in one line: the tests that ran, or the checks of the extra scripts.
summary_of() {
  local s
  s=$(grep -E '^(100% tests passed|[0-9]+% tests passed)' "$1" | tail -n 1 || true)
  for extra in 'coexistence checks' 'install-script checks' 'package checks'; do
    grep -q "$extra passed" "$1" 2>/dev/null && s="${s:+$s; }$extra passed"
  done
  printf '%s' "$s"
}

step "install what is missing (install-deps.sh)" install-deps "$ROOT/scripts/install-deps.sh"

# Each step's commands are chained with &&: a function run where its status is tested does not
# stop at a failing command under set -e.
native_build() {
  cmake -S . -B build/asan -DCMAKE_BUILD_TYPE=Debug -DTAVGPS_SANITIZE=ON &&
    cmake --build build/asan -j"$JOBS"
}
step "native build, ASan + UBSan (build/asan)" native-build native_build
# Each native tree's tests keep their files in a folder of the tree (GoogleTest's TempDir), so
# that two runs on one machine, of two trees or two clones, never write the same /tmp file.
native_tests() {
  mkdir -p build/asan/test-tmp
  TEST_TMPDIR=$ROOT/build/asan/test-tmp ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir build/asan --output-on-failure -j"$JOBS" --timeout 120
}
step "native tests under ASan + UBSan" native-tests native_tests

# The Windows trees are Release builds: the modules under test are the ones the package ships.
windows_tree() {  # windows_tree <dir> <toolchain>: the toolchain is given once, when it is new
  local first=()
  [ -f "$1/CMakeCache.txt" ] || first=(-DCMAKE_TOOLCHAIN_FILE="$2")
  cmake -S . -B "$1" "${first[@]}" -DCMAKE_BUILD_TYPE=Release && cmake --build "$1" -j"$JOBS"
}
step "Windows build x86, Release (build/win32)" win32-build windows_tree build/win32 cmake/mingw-i686.cmake
step "Windows build x64, Release (build/win64)" win64-build windows_tree build/win64 cmake/mingw-x86_64.cmake

# Three independent suites side by side, each in its own prefix, session and display:
#   win32   the 32-bit tree in a 32-bit prefix;
#   win64   the x64 tree in a 64-bit prefix;
#   wow64   the 32-bit tree in a 64-bit prefix (under WOW64), then both modules together there
#           and the package's install scripts.
# TAVGPS_DISPLAYS: their three virtual display numbers (each suite also takes the next one),
# and the package test's.
read -r d32 d64 dwow dpkg <<<"${TAVGPS_DISPLAYS:-120 130 140 150}"
echo "  ..    the Wine suites, ThreadSanitizer and the README's tool, side by side"
background win32 "$ROOT/scripts/wine-suite.sh" build/win32 win32 "$d32"
background win64 "$ROOT/scripts/wine-suite.sh" build/win64 win64 "$d64"
background wow64 "$ROOT/scripts/wine-suite.sh" build/win32 win64 "$dwow" bash \
  "$ROOT/tests/windows64/run.sh" "$ROOT/build/win32" "$ROOT/build/win64"

# The ThreadSanitizer tree meanwhile: the Wine suites spend much of their time waiting on
# real-time streams.
tsan() {
  CC=clang CXX=clang++ cmake -S . -B build/tsan -DCMAKE_BUILD_TYPE=Debug -DTAVGPS_TSAN=ON &&
    cmake --build build/tsan -j"$JOBS" && mkdir -p build/tsan/test-tmp &&
    TEST_TMPDIR=$ROOT/build/tsan/test-tmp TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
      ctest --test-dir build/tsan --output-on-failure -j"$JOBS" --timeout 120
}
background tsan tsan
# The tool as the README runs it (the demo builds the same tree).
native_tool() {
  cmake -S . -B build/native -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF &&
    cmake --build build/native -j"$JOBS" --target tavgps &&
    build/native/tools/tavgps/tavgps replay --quiet data/sample_route.nmea
}
background native-tool native_tool
# The release package, unpacked in a new prefix: every command of its README.txt.
package() {
  "$ROOT/scripts/package.sh" &&
    bash "$ROOT/tests/package/Package_test.sh" build/package/TavGPSReceiverAX-*.zip "$dpkg"
}
background package package
wait
status=0
finish "ThreadSanitizer build and tests (build/tsan)" tsan || status=1
finish "tavgps as the README names it (build/native)" native-tool || status=1
finish "Wine suite win32 (32-bit prefix)" win32 || status=1
finish "Wine suite win64 (64-bit prefix)" win64 || status=1
finish "Wine suite wow64, both modules, install scripts" wow64 || status=1
finish "the package's README.txt in a new prefix" package || status=1
if [ $status -ne 0 ]; then
  echo "Failed after $(duration $((SECONDS - started))); logs in $logs/"
  exit 1
fi

if [ "${CI:-}" = "true" ] || [ "${TAVGPS_FUZZ_SECONDS:-0}" != "0" ]; then
  step "fuzzing for ${TAVGPS_FUZZ_SECONDS:-150} s, every target, two at a time" fuzz \
    "$ROOT/scripts/fuzz.sh" "${TAVGPS_FUZZ_SECONDS:-150}"
fi
echo "All tests passed in $(duration $((SECONDS - started))); logs in $logs/ ($(cd "$logs" && ls *.log | tr '\n' ' '))"
