#!/usr/bin/env bash
# Printing as a user prints: the real Bytana binary on the SDL host under a private Xvfb
# (under openbox with --wm), an 8,388,606-byte file open, Ctrl+P, Enter, the output path
# typed into the "Print To File" box, Enter. Timed from just before that last Enter is
# sent (the time xdotool takes to start and send it is counted) until the PDF is in its
# place, which the file printer does at the end of the job by renaming it there. In the
# same run `xxd` dumps the same file to /dev/null, the baseline of the ratio.
#
# Usage: real_print_bench.sh BYTANA [--runs N] [--wm] [--size BYTES] [--patterned] [--smoke]
#   --runs N      jobs, each in a fresh start of the program (default 3); their median
#                 is reported against the median of as many runs of xxd, and the best
#                 against the best
#   --wm          run under openbox instead of with no window manager
#   --size BYTES  a file of another size (default 8,388,606 bytes: 8,192 pages)
#   --patterned   the in-process benchmark's patterned bytes (every byte value in a
#                 changing order) instead of random ones, what a binary file looks like
#   --smoke       checks that the job comes out; the goals are reported, not enforced
#                 (the suite runs it on machines of any speed)
#
# Goals: the median job at most 3 times xxd's median, and the PDF at most 30 MB.
set -euo pipefail

BYTANA=$(readlink -f "$1")
shift
RUNS=3
WM=""
SIZE=8388606
SMOKE=""
RANDOM_BYTES=1
while [ $# -gt 0 ]; do
  case "$1" in
    --runs) RUNS=$2; shift 2 ;;
    --wm) WM=1; shift ;;
    --size) SIZE=$2; shift 2 ;;
    --random) RANDOM_BYTES=1; shift ;;
    --patterned) RANDOM_BYTES=""; shift ;;
    --smoke) SMOKE=1; shift ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
  esac
done

WORK=$(mktemp -d /tmp/bytana-print-bench-XXXXXX)
XPID=""
WMPID=""
APID=""
cleanup() {
  [ -n "$APID" ] && kill "$APID" 2>/dev/null || true
  [ -n "$WMPID" ] && kill "$WMPID" 2>/dev/null || true
  [ -n "$XPID" ] && kill "$XPID" 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT

# No CUPS server answers: the PDF file printer is the one the Print dialog offers.
export CUPS_SERVER="$WORK/no-cups.sock"
source "$(dirname "$(readlink -f "$0")")/private_display.sh"
private_display "$WORK" "$WM"

# The in-process print benchmark's bytes (every byte value, in a changing order), or
# random ones.
BIG="$WORK/largest.bin"
if [ -n "$RANDOM_BYTES" ]; then
  head -c "$SIZE" /dev/urandom >"$BIG"
else
  perl -e 'my $n = shift; for (my $i = 0; $i < $n; $i += 65536) {
      my $e = $i + 65536 < $n ? $i + 65536 : $n;
      print pack("C*", map { ($_ * 131 + int($_ / 4099)) & 255 } $i .. $e - 1) }' "$SIZE" >"$BIG"
fi

now() { date +%s.%N; }
calc() { awk "BEGIN {printf \"%.3f\", $1}"; }
# wait_window NAME: waits up to 10 s for a window whose name holds NAME. A search may
# fail when a window goes while it looks (the splash box): it is asked again.
wait_window() {
  for _ in $(seq 1 200); do
    xdotool search --onlyvisible --name "$1" >/dev/null 2>&1 && return 0
    sleep 0.05
  done
  echo "no window \"$1\"" >&2
  return 1
}

xxd_times=()
for _ in $(seq 1 "$RUNS"); do
  s=$(now); xxd "$BIG" >/dev/null; e=$(now)
  xxd_times+=("$(calc "$e - $s")")
done

job_times=()
for run in $(seq 1 "$RUNS"); do
  rm -rf "$WORK/config/win16"
  pdf="$WORK/out$run.pdf"
  "$BYTANA" "$BIG" >"$WORK/bytana.log" 2>&1 &
  APID=$!
  wait_window "largest.bin"
  sleep 1.5  # the splash box's second, and the record painted
  xdotool key ctrl+p
  wait_window "^Print$"
  sleep 0.3
  xdotool key Return
  wait_window "Print To File"
  sleep 0.3
  xdotool type --delay 5 "$pdf"
  sleep 0.3
  s=$(now)
  xdotool key Return
  for _ in $(seq 1 30000); do [ -e "$pdf" ] && break; sleep 0.002; done
  e=$(now)
  [ -e "$pdf" ] || { echo "no PDF from run $run: $(cat "$WORK/bytana.log")" >&2; exit 1; }
  job_times+=("$(calc "$e - $s")")
  sleep 0.3
  kill "$APID" 2>/dev/null || true
  wait "$APID" 2>/dev/null || true
  APID=""
  size=$(stat -c %s "$pdf")
  rm -f "$pdf"
done

best() { printf '%s\n' "$@" | sort -g | head -1; }
median() { printf '%s\n' "$@" | sort -g | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR+1)/2] : (a[NR/2] + a[NR/2+1]) / 2}'; }
b=$(best "${job_times[@]}"); m=$(median "${job_times[@]}")
x=$(best "${xxd_times[@]}"); xm=$(median "${xxd_times[@]}")
echo "Printing $(( (SIZE + 1023) / 1024 )) pages of $( [ -n "$RANDOM_BYTES" ] && echo random || echo patterned) bytes through the real binary, $( [ -n "$WM" ] && echo openbox || echo 'no window manager'), $(nproc) cores:"
echo "  jobs (s):            ${job_times[*]}"
echo "  xxd of the file (s): ${xxd_times[*]}"
echo "  ratio to xxd:        $(calc "$m / $xm") median to median (goal <= 3), $(calc "$b / $x") best to best"
echo "  PDF size:            $(calc "$size / 1000000") MB (goal <= 30)"
[ -n "$SMOKE" ] && exit 0
awk -v r="$(calc "$m / $xm")" -v s="$size" 'BEGIN {exit !(r <= 3 && s <= 30000000)}'
