#!/usr/bin/env bash
# Runs every fuzz target for a set time and reports executions and crashes of each.
#   scripts/fuzz.sh [build-dir] [seconds-per-target] [targets at once]
# The figures of the last run of each target stay in <build>/fuzz/logs.
# The build folder is a clang build with -DBYTANA_SANITIZE=ON -DBYTANA_FUZZ=ON (see
# tests/fuzz/CMakeLists.txt). New inputs are kept in <build>/fuzz/corpus/<target>, seeded
# from tests/fuzz/corpus/<target>; crashing inputs go to <build>/fuzz/crashes/.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-clang}
seconds=${2:-600}
jobs=${3:-4}
# FUZZ_TARGETS="a b" runs only those; FUZZ_FORK=n runs each as n processes at once
# (libFuzzer's fork mode), FUZZ_MAX_LEN caps the inputs' length.
if [ -n "${FUZZ_TARGETS:-}" ]; then
  read -r -a targets <<<"$FUZZ_TARGETS"
else
  targets=(profile_fuzz help_fuzz rc_fuzz picture_fuzz cmdline_fuzz wvsprintf_fuzz paste_fuzz goto_fuzz
    pattern_fuzz intl_fuzz print_fields_fuzz print_to_file_fuzz open_name_fuzz)
fi
out="$build/fuzz"
mkdir -p "$out/crashes" "$out/logs"

run_one() {
  local t=$1
  mkdir -p "$out/corpus/$t"
  local extra=()
  [ -n "${FUZZ_FORK:-}" ] && extra+=(-fork="$FUZZ_FORK" -ignore_crashes=0)
  [ -n "${FUZZ_MAX_LEN:-}" ] && extra+=(-max_len="$FUZZ_MAX_LEN")
  "$build/tests/fuzz/$t" -max_total_time="$seconds" -print_final_stats=1 -timeout=10 "${extra[@]}" \
    -rss_limit_mb=2048 -artifact_prefix="$out/crashes/$t-" \
    "$out/corpus/$t" "tests/fuzz/corpus/$t" >"$out/logs/$t.log" 2>&1 || true
}

running=0
for t in "${targets[@]}"; do
  run_one "$t" &
  running=$((running + 1))
  if [ "$running" -ge "$jobs" ]; then
    wait -n
    running=$((running - 1))
  fi
done
wait

printf '%-16s %14s %8s %8s\n' target executions crashes corpus
total_crashes=0
for t in "${targets[@]}"; do
  execs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$out/logs/$t.log" | grep -o "[0-9]*$" | tail -1 || true)
  # Fork mode reports the total of its processes on its progress lines.
  [ -z "$execs" ] && execs=$(grep -o '^#[0-9]*' "$out/logs/$t.log" | tail -1 | tr -d "#" || true)
  crashes=$(find "$out/crashes" -name "$t-*" | wc -l)
  corpus=$(find "$out/corpus/$t" -type f | wc -l)
  total_crashes=$((total_crashes + crashes))
  printf '%-16s %14s %8s %8s\n' "$t" "${execs:-0}" "$crashes" "$corpus"
done
[ "$total_crashes" -eq 0 ]
