#!/usr/bin/env bash
# Runs every libFuzzer target on its seed corpus (fuzz/corpus/<target without fuzz_>), two at a
# time, splitting a total budget of the given seconds (default 150) evenly: with N targets each
# gets budget / ceil(N / 2) seconds. A target whose corpus folder exists is run; a crash fails the run
# and leaves its input in build/fuzz/findings.
#   scripts/fuzz.sh [seconds] [target...]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-150}
shift || true
CC=clang CXX=clang++ cmake -S . -B build/fuzz -DTAVGPS_FUZZ=ON -DBUILD_TESTING=OFF \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for dir in fuzz/corpus/*/; do targets+=("fuzz_$(basename "$dir")"); done
fi
cmake --build build/fuzz --target "${targets[@]}" -j"$(nproc)"
each=$(( seconds / ((${#targets[@]} + 1) / 2) ))
[ "$each" -ge 5 ] || each=5
findings=build/fuzz/findings
logs=build/fuzz/logs
mkdir -p "$findings" "$logs"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
run() {  # run <target>: prints one summary line; status 1 on a finding
  local target=$1 name=${1#fuzz_}
  mkdir -p "$work/$name"
  cp fuzz/corpus/"$name"/* "$work/$name"/
  local status=0
  build/fuzz/fuzz/"$target" -max_total_time="$each" -rss_limit_mb=1024 -max_len=16384 \
    -artifact_prefix="$findings/$name-" -print_final_stats=1 "$work/$name" \
    >"$logs/$name.log" 2>&1 || status=$?
  local runs cov
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$logs/$name.log" | grep -o '[0-9]*$' || echo ?)
  cov=$(grep -o 'cov: [0-9]*' "$logs/$name.log" | tail -1 | grep -o '[0-9]*' || echo ?)
  if [ $status -eq 0 ]; then
    echo "$target: ${each} s, ${runs} runs, ${cov} edges covered, nothing found"
  else
    echo "$target: FOUND (status $status), see $logs/$name.log and $findings/$name-*"
    tail -n 30 "$logs/$name.log"
  fi
  return $status
}
export -f run
export each work findings logs
status=0
printf '%s\n' "${targets[@]}" | xargs -P 2 -I{} bash -c 'run {}' || status=$?
exit $status
