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
# The network sources' targets, a quarter of the time each, on their own seed corpora.
for target in fuzz_network_source fuzz_gpsd_replies; do
  cmake --build build/fuzz --target "$target" -j"$(nproc)"
  corpus=$(mktemp -d)
  cp "fuzz/corpus_${target#fuzz_}"/* "$corpus"/
  "build/fuzz/fuzz/$target" -max_total_time=$(( (seconds + 3) / 4 )) -rss_limit_mb=1024 \
    -max_len=65536 "$corpus"
  rm -rf "$corpus"
done
