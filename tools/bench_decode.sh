#!/usr/bin/env bash
# How far `tavgps replay` is from the floor of reading its input: the same file read in 4 KiB
# chunks and cut into lines with memchr (bench/LineSplit.cpp), and gpsd's gpsdecode beside it.
# Two builds of the tool are timed in the same run, their runs alternating with the split's so
# that all see the same machine load; each figure is the median of RUNS. Streams: the bundled
# route repeated to about 16 MB (as tools/bench_replay.sh builds it) and the multi-GNSS
# recording repeated to about the same size, read with every talker admitted.
# usage: tools/bench_decode.sh BASELINE_BUILD CANDIDATE_BUILD [RUNS]
#   (Release build trees holding tools/tavgps/tavgps; the candidate's also bench/line_split)
# With BENCH_CALLGRIND=1 it also counts instructions per input byte with callgrind (slow).
set -euo pipefail
cd "$(dirname "$0")/.."
baseline=$1/tools/tavgps/tavgps
candidate=$2/tools/tavgps/tavgps
split=$2/bench/line_split
runs=${3:-9}
for program in "$baseline" "$candidate" "$split"; do
  [[ -x $program ]] || { echo "no $program" >&2; exit 2; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for _ in $(seq 160); do cat data/sample_route.nmea; done >"$work/single.nmea"
for _ in $(seq 142); do cat data/modern_route.nmea; done >"$work/multi.nmea"
echo "streams: single $(wc -c <"$work/single.nmea") bytes, multi $(wc -c <"$work/multi.nmea")" \
  "bytes; $runs alternating runs each, medians in ms" >&2

# Each measure: a name and a command line; {} is the stream.
names=()
commands=()
measure() {
  names+=("$1")
  commands+=("$2")
}
for stream in single multi; do
  talkers=""
  [[ $stream == multi ]] && talkers='--talkers *'
  measure "$stream split" "$split {}"
  for build in base cand; do
    tool=$baseline
    [[ $build == cand ]] && tool=$candidate
    measure "$stream $build quiet 4096" "$tool replay --quiet --chunk 4096 $talkers {}"
    measure "$stream $build quiet 64" "$tool replay --quiet --chunk 64 $talkers {}"
    measure "$stream $build json 4096" "$tool replay --chunk 4096 $talkers {}"
  done
done
# One-byte chunks and gpsdecode take a second or so each: fewer runs.
slow_names=()
slow_commands=()
slow() {
  slow_names+=("$1")
  slow_commands+=("$2")
}
slow "single base quiet 1" "$baseline replay --quiet --chunk 1 {}"
slow "single cand quiet 1" "$candidate replay --quiet --chunk 1 {}"
slow "single gpsdecode" "gpsdecode"
slow "multi gpsdecode" "gpsdecode"

# Milliseconds of one run; the stream goes in as the argument ({}), or on standard input.
run_ms() {
  local command=$1 stream=$2 start end
  local -a argv
  read -r -a argv <<<"${command//\{\}/$stream}"
  # "*" must reach the tool as it is.
  set -f
  start=$EPOCHREALTIME
  if [[ $command == *"{}"* ]]; then
    "${argv[@]}" >/dev/null 2>&1
  else
    "${argv[@]}" <"$stream" >/dev/null 2>&1
  fi
  end=$EPOCHREALTIME
  set +f
  awk -v s="$start" -v e="$end" 'BEGIN { printf "%.2f\n", (e - s) * 1000 }'
}
stream_of() { echo "$work/${1%% *}.nmea"; }
median() { printf '%s\n' "$@" | sort -g | awk '{a[NR]=$1} END {print a[int((NR + 1) / 2)]}'; }

declare -A times
for _ in $(seq "$runs"); do
  for i in "${!names[@]}"; do
    times[$i]+="$(run_ms "${commands[$i]}" "$(stream_of "${names[$i]}")") "
  done
done
slow_runs=$(((runs + 1) / 2))
declare -A slow_times
for _ in $(seq "$slow_runs"); do
  for i in "${!slow_names[@]}"; do
    slow_times[$i]+="$(run_ms "${slow_commands[$i]}" "$(stream_of "${slow_names[$i]}")") "
  done
done

declare -A med
for i in "${!names[@]}"; do
  # shellcheck disable=SC2086
  med[${names[$i]}]=$(median ${times[$i]})
done
for i in "${!slow_names[@]}"; do
  # shellcheck disable=SC2086
  med[${slow_names[$i]}]=$(median ${slow_times[$i]})
done

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
printf '%-22s %10s %10s %8s %8s %10s %10s\n' "measure" "base ms" "cand ms" "base/x" "cand/x" \
  "base/gpsd" "cand/gpsd"
for stream in single multi; do
  s=${med["$stream split"]}
  g=${med["$stream gpsdecode"]}
  printf '%-22s %10s %10s   (x = the split; gpsdecode %s ms)\n' "$stream split" "$s" "$s" "$g"
  for what in "quiet 4096" "quiet 64" "json 4096" "quiet 1"; do
    [[ -n ${med["$stream base $what"]:-} ]] || continue
    b=${med["$stream base $what"]}
    c=${med["$stream cand $what"]}
    printf '%-22s %10s %10s %8s %8s %10s %10s\n' "$stream $what" "$b" "$c" "$(ratio "$b" "$s")" \
      "$(ratio "$c" "$s")" "$(ratio "$b" "$g")" "$(ratio "$c" "$g")"
  done
  for build in base cand; do
    q=${med["$stream $build quiet 4096"]}
    echo "$stream $build: json/quiet $(ratio "${med["$stream $build json 4096"]}" "$q")," \
      "64/4096 $(ratio "${med["$stream $build quiet 64"]}" "$q")"
  done
done

# Largest resident set at 16 MB and at 64 MB of input: flat memory keeps them equal.
cat "$work/single.nmea" "$work/single.nmea" "$work/single.nmea" "$work/single.nmea" \
  >"$work/single4.nmea"
for build in base cand; do
  tool=$baseline
  [[ $build == cand ]] && tool=$candidate
  r16=$(/usr/bin/time -f %M "$tool" replay --quiet "$work/single.nmea" 2>&1 >/dev/null | tail -1)
  r64=$(/usr/bin/time -f %M "$tool" replay --quiet "$work/single4.nmea" 2>&1 >/dev/null | tail -1)
  echo "$build max RSS: ${r16} KiB at 16 MB, ${r64} KiB at 64 MB"
done
rm -f "$work/single4.nmea"

if [[ ${BENCH_CALLGRIND:-0} == 1 ]]; then
  # Instructions per input byte over a quarter of each stream (callgrind is slow).
  head -c 4000000 "$work/single.nmea" | sed '$d' >"$work/single_q.nmea"
  head -c 4000000 "$work/multi.nmea" | sed '$d' >"$work/multi_q.nmea"
  ir() {
    valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" 2>&1 >/dev/null |
      awk '/Collected/ { print $NF }'
  }
  for stream in single multi; do
    file=$work/${stream}_q.nmea
    bytes=$(wc -c <"$file")
    talkers=()
    [[ $stream == multi ]] && talkers=(--talkers '*')
    per() { awk -v i="$1" -v b="$bytes" 'BEGIN { printf "%.2f", i / b }'; }
    line="$stream instructions/byte: split $(per "$(ir "$split" "$file")")"
    for build in base cand; do
      tool=$baseline
      [[ $build == cand ]] && tool=$candidate
      line+=", $build quiet $(per "$(ir "$tool" replay --quiet --chunk 4096 "${talkers[@]}" "$file")")"
      line+=", $build json $(per "$(ir "$tool" replay --chunk 4096 "${talkers[@]}" "$file")")"
    done
    echo "$line"
  done
fi
