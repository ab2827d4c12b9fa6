#!/bin/bash
# fuzz.sh [MINUTES] [TARGET ...]: runs each fuzz target for MINUTES (default 10) with its
# corpus, one after the other and niced (the machine is shared), and prints each run's
# executions, its speed and what it found, with the executions of all runs so far.
#
# Two speeds are printed: libFuzzer's own (executions per second of the clock) and executions
# per second of processor time the run was given. The machine is shared and the runs are
# niced, so the first says as much about the other users as about the target; the second is
# the target's own.
#
# The fuzz build is made first when it is missing (clang, sanitizers, build-fuzz/). Working
# corpora grow in $KELVORA_FUZZ_WORK (default /dev/shm/kelvora-fuzz), seeded from
# fuzz/corpus/<target>; a crash, leak or timeout leaves its input there as
# <target>/crash-... and the target is reported FOUND. Every run is kept in
# build-fuzz/fuzz-totals.tsv (target, executions, end, the two speeds) for the totals.
set -euo pipefail
cd "$(dirname "$0")/.."

minutes=${1:-10}
shift || true
all=(puzzle_fuzz data_folder_fuzz text_import_fuzz picture_fuzz swf_fuzz line_store_fuzz avm1_fuzz)
targets=("${@:-${all[@]}}")
build=build-fuzz
work=${KELVORA_FUZZ_WORK:-/dev/shm/kelvora-fuzz}
totals=$build/fuzz-totals.tsv

# The largest input each target is given: a puzzle or a settings file is small; pictures and
# movies a little larger. Larger inputs only slow the search down.
max_len() {
  case $1 in
    swf_fuzz | picture_fuzz) echo 262144 ;;
    puzzle_fuzz) echo 16384 ;;
    *) echo 65536 ;;
  esac
}
corpus_of() {
  case $1 in
    puzzle_windows_fuzz) echo puzzle_fuzz ;;
    *) echo "$1" ;;
  esac
}

if [ ! -f "$build/build.ninja" ] && [ ! -f "$build/Makefile" ]; then
  CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DKELVORA_FUZZ=ON -DKELVORA_TESTS=OFF -DKELVORA_BENCHMARKS=OFF
fi
nice -n 10 cmake --build "$build" -j2 --target "${targets[@]}"

mkdir -p "$work"
touch "$totals"
printf '\n%-20s %14s %10s %12s %14s  %s\n' target executions exec/s exec/cpu-s "all runs" result
for t in "${targets[@]}"; do
  dir=$work/$t
  mkdir -p "$dir/corpus"
  log=$dir/last-run.log
  status=0
  # Leaks are checked: a reader that keeps memory per input would grow without bound in a
  # lesson. -timeout: an input that takes 10 s is a hang for a teacher. -reload=0: one process
  # owns the working corpus, so reading it again every second for others' finds is waste.
  cpu=$dir/last-run.cpu
  rm -f "$cpu"
  (cd "$dir" && ASAN_OPTIONS=detect_leaks=1 nice -n 10 /usr/bin/time -f '%U %S' -o "$cpu" \
     "$OLDPWD/$build/bin/$t" corpus \
     "$OLDPWD/fuzz/corpus/$(corpus_of "$t")" -max_len="$(max_len "$t")" -timeout=10 \
     -reload=0 -rss_limit_mb=2048 -max_total_time=$((minutes * 60)) -print_final_stats=1 \
     >"$log" 2>&1) || status=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  speed=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -n 1)
  runs=${runs:-0}
  # The seconds of processor time include the start and the seed corpus's first reading.
  # (After a failed run the file starts with a line saying so: the times are the last line.)
  perCpu=$(tail -n 1 "$cpu" 2>/dev/null |
           awk -v n="$runs" '{ t = $1 + $2; if (t > 0) printf "%d", n / t; else print "?" }' || true)
  before=$(awk -F'\t' -v t="$t" '$1 == t { s += $2 } END { print s + 0 }' "$totals")
  printf '%s\t%s\t%s\t%s\t%s\n' "$t" "$runs" "$(date -u +%FT%TZ)" "${speed:-?}" "${perCpu:-?}" \
    >>"$totals"
  found=$(ls "$dir" | grep -E '^(crash|leak|timeout|oom|slow-unit)-' || true)
  if [ "$status" -ne 0 ] || [ -n "$found" ]; then
    result="FOUND (exit $status): ${found//$'\n'/ } — see $log"
  else
    result=ok
  fi
  printf '%-20s %14s %10s %12s %14s  %s\n' "$t" "$runs" "${speed:-?}" "${perCpu:-?}" \
    "$((before + runs))" "$result"
done
