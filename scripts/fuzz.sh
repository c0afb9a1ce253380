#!/usr/bin/env bash
# Runs the libFuzzer target on the seed corpus for the given number of seconds (default 60).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
CC=clang CXX=clang++ cmake -S . -B build/fuzz -DTAVGPS_FUZZ=ON -DBUILD_TESTING=OFF \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/fuzz --target fuzz_process_received -j"$(nproc)"
corpus=$(mktemp -d)
cp fuzz/corpus/* "$corpus"/
build/fuzz/fuzz/fuzz_process_received -max_total_time="$seconds" -rss_limit_mb=1024 \
  -max_len=16384 "$corpus"
rm -rf "$corpus"
