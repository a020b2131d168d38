#!/usr/bin/env bash
# Runs long random user sessions (tests/scenario/random_session_test.cpp): each seed is
# one session of that many random actions in its own process, checked against the model
# of the file after every action. Prints, for each seed, its actions, saves, reverts and
# boxes, its time and PASS or FAIL, then the totals; the exit code is 0 only when every
# seed passed.
#   scripts/random_sessions.sh [-j jobs] [-n actions] [-b build-dir] [seed ...]
# Defaults: 4 sessions at once, 100,000 actions each, build/, and the ten seeds 101, 202,
# ... 1010. A failing seed is replayed alone with
#   WIN16_HOST=headless BYTANA_SESSION_SEED=<seed> BYTANA_SESSION_ACTIONS=<n> \
#     <build>/tests/random_session_test
# Each seed's whole output stays in <build>/random_sessions/<seed>.log.
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=4
actions=100000
build=build
usage() {
  sed -n '2,12p' "$0" | sed 's/^# \{0,1\}//'
  exit 2
}
while getopts "j:n:b:h" opt; do
  case $opt in
    j) jobs=$OPTARG ;;
    n) actions=$OPTARG ;;
    b) build=$OPTARG ;;
    *) usage ;;
  esac
done
shift $((OPTIND - 1))
case "$jobs$actions" in
  *[!0-9]*) echo "random_sessions.sh: -j and -n take whole numbers" >&2; exit 2 ;;
esac
[ "$jobs" -ge 1 ] || jobs=1
if [ $# -gt 0 ]; then
  seeds=("$@")
else
  seeds=(101 202 303 404 505 606 707 808 909 1010)
fi
for seed in "${seeds[@]}"; do
  case $seed in
    '' | *[!0-9]*) echo "random_sessions.sh: a seed is a whole number, not '$seed'" >&2; exit 2 ;;
  esac
done

test_binary="$build/tests/random_session_test"
if [ ! -x "$test_binary" ]; then
  echo "random_sessions.sh: no $test_binary; build first (cmake --build $build)" >&2
  exit 2
fi
logs="$build/random_sessions"
mkdir -p "$logs"

# Seconds, to a tenth, since a time given by date +%s%N.
tenths_since() {
  local t=$((($(date +%s%N) - $1) / 100000000))
  echo "$((t / 10)).$((t % 10))"
}

# One session; its log ends with a line "seconds <n>" from this script.
run_seed() {
  local seed=$1 log="$logs/$1.log" start status=0
  start=$(date +%s%N)
  WIN16_HOST=headless BYTANA_SESSION_SEED="$seed" BYTANA_SESSION_ACTIONS="$actions" \
    "$test_binary" >"$log" 2>&1 || status=$?
  printf 'exit %d\nseconds %s\n' "$status" "$(tenths_since "$start")" >>"$log"
}

started=$(date +%s%N)
running=0
for seed in "${seeds[@]}"; do
  run_seed "$seed" &
  running=$((running + 1))
  if [ "$running" -ge "$jobs" ]; then
    wait -n || true
    running=$((running - 1))
  fi
done
wait || true
elapsed=$(tenths_since "$started")

printf '%-6s %9s %9s %7s %7s %7s %8s  %s\n' seed actions with-file saves reverts boxes seconds result
failed=0
total_actions=0
for seed in "${seeds[@]}"; do
  log="$logs/$seed.log"
  figures=$(grep -o '\[ random sessions \].*' "$log" | tail -1 || true)
  # "1 sessions, 100000 actions (85000 with the file open), 8000 saves, 900 reverts, 9000 boxes"
  read -r acted with saves reverts boxes < <(echo "$figures" |
    sed -E 's/.*sessions, ([0-9]+) actions \(([0-9]+) with the file open\), ([0-9]+) saves, ([0-9]+) reverts, ([0-9]+) boxes.*/\1 \2 \3 \4 \5/;t;s/.*/- - - - -/')
  seconds=$(sed -n 's/^seconds //p' "$log")
  if grep -q '^exit 0$' "$log" && [ -n "$figures" ]; then
    result=PASS
    total_actions=$((total_actions + acted))
  else
    result="FAIL: $(grep -o 'seed [0-9]*, action [0-9]* ([^)]*)[^:]*: .*' "$log" | head -1 || true)"
    [ "$result" = "FAIL: " ] && result="FAIL (see $log)"
    failed=$((failed + 1))
  fi
  printf '%-6s %9s %9s %7s %7s %7s %8s  %s\n' "$seed" "$acted" "$with" "$saves" "$reverts" "$boxes" "$seconds" "$result"
done
printf '%d sessions, %d passed, %d failed; %d actions in %s s of wall time (%d at once)\n' \
  "${#seeds[@]}" "$((${#seeds[@]} - failed))" "$failed" "$total_actions" "$elapsed" "$jobs"
[ "$failed" -eq 0 ]
