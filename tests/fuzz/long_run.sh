#!/usr/bin/env bash
# A long libFuzzer run of one target over its seed corpus, in parallel workers, for the figures that a
# few seconds in CI cannot give. Needs the libFuzzer build (see CMakeLists.txt here).
#   tests/fuzz/long_run.sh TARGET TOTAL_RUNS WORKERS OUT_DIR [BUILD_DIR]
# Each worker runs TOTAL_RUNS/WORKERS inputs; their logs (fuzz-N.log, with the final stats) and any
# crash, leak, timeout or out-of-memory input land in OUT_DIR; new inputs found go to a working corpus
# in the build folder, the shipped seeds stay untouched.
set -euo pipefail
target=$1 total=$2 workers=$3 out=$4
src=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${5:-$src/../../build/fuzz}" && pwd)
exe=$build/tests/fuzz/fuzz_$target
work=$build/fuzz-work/$target
mkdir -p "$out" "$work"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy SDL_RENDER_DRIVER=software ALSOFT_DRIVERS=null
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1} UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}
cd "$out"
start=$(date +%s)
"$exe" -jobs="$workers" -workers="$workers" -runs=$(( (total + workers - 1) / workers )) -timeout=10 \
  -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$out/" "$work" "$src/corpus/$target" \
  > "$out/driver.log" 2>&1 || true
end=$(date +%s)
# The sum over the workers of the inputs each ran, from their final stats.
sum=$(cat "$out"/fuzz-*.log | sed -n 's/^stat::number_of_executed_units: *//p' | awk '{s += $1} END {print s + 0}')
crashes=$(ls "$out" | grep -cE '^(crash|leak|timeout|oom|slow-unit)-' || true)
echo "$target: $sum executions, $workers workers, $((end - start)) s, $(( sum / (end - start > 0 ? end - start : 1) )) exec/s, $crashes findings" \
  | tee "$out/summary.txt"
