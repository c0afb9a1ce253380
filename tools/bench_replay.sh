#!/usr/bin/env bash
# Times `tavgps replay` over a large stream (the bundled route repeated to about 16 MB) for two
# builds of the tool, alternating runs so that both see the same machine load, and prints the
# median of each and their ratio. It also checks that both print the same bytes (but for the
# satellites' talker and used keys, which a build before them lacks).
# usage: tools/bench_replay.sh BASELINE_TAVGPS CANDIDATE_TAVGPS [RUNS [REPLAY OPTIONS...]]
# (give both the same --chunk: the default chunk size has changed between versions)
set -euo pipefail
cd "$(dirname "$0")/.."
baseline=$1
candidate=$2
runs=${3:-5}
shift $(($# < 3 ? $# : 3))
options=("$@")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for _ in $(seq 160); do cat data/sample_route.nmea; done >"$work/stream.nmea"
echo "stream: $(wc -c <"$work/stream.nmea") bytes, $runs runs each" >&2

"$baseline" replay "${options[@]}" "$work/stream.nmea" >"$work/baseline.jsonl" 2>/dev/null
"$candidate" replay "${options[@]}" "$work/stream.nmea" >"$work/candidate.jsonl" 2>/dev/null
same="identical"
if ! cmp -s "$work/baseline.jsonl" "$work/candidate.jsonl"; then
  # Later builds add each satellite's talker and used flag; nothing else may differ.
  strip() { sed -E 's/,"talker":"[A-Z0-9]*","used":(true|false)//g' "$1"; }
  if ! cmp -s <(strip "$work/baseline.jsonl") <(strip "$work/candidate.jsonl"); then
    echo "the two builds print different output" >&2
    exit 1
  fi
  same="identical but for the satellites' talker and used keys"
fi
echo "output: $(wc -c <"$work/candidate.jsonl") bytes, $same" >&2

time_one() {
  local start end
  start=$(date +%s%N)
  "$1" replay "${options[@]}" "$work/stream.nmea" >/dev/null 2>&1
  end=$(date +%s%N)
  echo $(((end - start) / 1000000))
}
base_times=()
cand_times=()
for _ in $(seq "$runs"); do
  base_times+=("$(time_one "$baseline")")
  cand_times+=("$(time_one "$candidate")")
done
median() { printf '%s\n' "$@" | sort -n | awk '{a[NR]=$1} END {print a[int((NR + 1) / 2)]}'; }
b=$(median "${base_times[@]}")
c=$(median "${cand_times[@]}")
echo "baseline  median ${b} ms  (${base_times[*]})"
echo "candidate median ${c} ms  (${cand_times[*]})"
awk -v b="$b" -v c="$c" 'BEGIN { printf "ratio baseline/candidate: %.2f\n", b / c }'
