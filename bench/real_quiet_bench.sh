#!/usr/bin/env bash
# The quiet of the real Bytana binary on the SDL host under a private Xvfb: its threads and
# the processor time of all of them (/proc/PID/task/*/schedstat) in SECONDS of wall time,
#
#   1. idle:  a file open, nothing happening;
#   2. blink: the Goto Record dialog up, its caret blinking (a timer every 500 ms);
#   3. beep:  idle again after a box that beeped (the sound device had to open).
#
# Usage: real_quiet_bench.sh BYTANA [--seconds N] [--wm] [--smoke]
#   --seconds N  length of each window (default 3)
#   --wm         run under openbox
#   --smoke      goals are reported, not enforced
#
# Goals: a blinking caret costs no thread more than
# idle and at most a few milliseconds (goal: 3 ms) in 3 s; idle, before and after a beep,
# costs nothing (goal: 0.2 ms, what a stray event of the X server costs).
set -euo pipefail

BYTANA=$1
shift
SECONDS_EACH=3
WM=""
SMOKE=""
while [ $# -gt 0 ]; do
  case $1 in
    --seconds) SECONDS_EACH=$2; shift ;;
    --wm) WM=1 ;;
    --smoke) SMOKE=1 ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
  esac
  shift
done

source "$(dirname "$0")/private_display.sh"
WORK=$(mktemp -d /tmp/bytana-quiet-XXXXXX)
XPID="" WMPID="" PID=""
cleanup() {
  for p in $PID $WMPID $XPID; do kill "$p" 2>/dev/null || true; done
  rm -rf "$WORK"
}
trap cleanup EXIT
private_display "$WORK" "$WM"
mkdir -p "$WORK/bin"
cp "$BYTANA" "$WORK/bin/bytana"
head -c 25600 /dev/zero >"$WORK/records.bin"

wait_window() {
  for _ in $(seq 1 200); do
    xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1 && return 0
    sleep 0.1
  done
  echo "no window \"$1\"" >&2
  exit 1
}

cpu_ns() {
  local s=0 t
  for t in /proc/"$PID"/task/*/schedstat; do s=$((s + $(cut -d' ' -f1 "$t" 2>/dev/null || echo 0))); done
  echo "$s"
}

# measure NAME GOAL_MS GOAL_THREADS: one window of SECONDS_EACH.
FAILED=""
measure() {
  local a b ms threads
  sleep 1
  a=$(cpu_ns)
  sleep "$SECONDS_EACH"
  b=$(cpu_ns)
  threads=$(ls "/proc/$PID/task" | wc -l)
  ms=$(awk -v d=$((b - a)) 'BEGIN { printf "%.2f", d / 1e6 }')
  local verdict=ok
  if awk -v m="$ms" -v g="$2" 'BEGIN { exit !(m > g) }' || [ "$threads" -gt "$3" ]; then
    verdict="over the goal"
    FAILED=1
  fi
  printf '%-6s %d thread(s) (goal <= %d), %s ms CPU in %s s (goal <= %s ms): %s\n' \
    "$1" "$threads" "$3" "$ms" "$SECONDS_EACH" "$2" "$verdict"
}

"$WORK/bin/bytana" "$WORK/records.bin" >"$WORK/out.log" 2>&1 &
PID=$!
MAIN=$(wait_window "RECORDS.BIN - Bytana")
xdotool windowfocus --sync "$MAIN"
sleep 0.5
IDLE_THREADS=$(ls "/proc/$PID/task" | wc -l)
measure idle 0.2 "$IDLE_THREADS"

xdotool key --clearmodifiers ctrl+g
BOX=$(wait_window "Goto Record")
xdotool windowfocus --sync "$BOX"
measure blink 3 "$IDLE_THREADS"

xdotool type --delay 30 99999
xdotool key Return
BAD=$(wait_window "Bad Record Number")
xdotool windowfocus --sync "$BAD"
xdotool key Return
sleep 0.3
BOX=$(wait_window "Goto Record")
xdotool windowfocus --sync "$BOX"
xdotool key Escape
measure beep 0.2 "$IDLE_THREADS"

kill -TERM "$PID"
wait "$PID" || true
PID=""
if [ -n "$FAILED" ] && [ -z "$SMOKE" ]; then exit 1; fi
exit 0
