#!/usr/bin/env bash
# The real-window benchmarks: the real Bytana binary on the SDL host under a private Xvfb,
# each figure beside a reference measured in the same run (bench/minimal_window.c, the
# least an SDL2 program does to show one window):
#
#   1. start:  exec to the main window mapped, less the 1 s splash, against the minimal
#              program's exec to its window mapped; CPU used while the splash is up.
#   2. memory: resident memory with no file and with an 8,388,606-byte file open, against
#              the minimal program's.
#   3. keys:   PageDown pressed COUNT times through XTEST, timed until the program is idle
#              again, against the minimal program uploading and presenting its whole
#              window for each key; and PageDown held: one key every 20 ms, so that every
#              record is painted and shown, the CPU per key against the minimal program
#              on the window surface redrawing and presenting its whole picture per key.
#
# Usage: real_window_bench.sh BYTANA XBENCH MINIMAL_WINDOW [--runs N] [--keys N] [--wm]
#                             [--smoke]
#   --runs N  runs of each measurement; the median is reported (default 5)
#   --keys N  PageDown presses (default 2000)
#   --paced N PageDown presses one every 20 ms (default 250; 0 leaves them out)
#   --wm      run under openbox instead of with no window manager
#   --only start|keys|present  only the start and memory figures, only the keys, or only
#             what one whole-window present costs on each of SDL's paths (the minimal
#             program's --loop 500, RUNS times)
#   --smoke   a short run that checks the figures come out; goals are reported, not
#             enforced (the suite runs it on machines of any speed)
#
# Goals (from the issue that asked for them): start <= 1.5 x the minimal program, CPU in
# the splash <= 20 ms; memory <= 40 MB and <= 2 x the minimal program; PageDown rate >= 2 x
# the minimal program's, CPU <= 1 ms per record; held, CPU per key <= 2 x the minimal
# program's. The minimal program runs on SDL's default
# renderer for the keys, as the minimal SDL2 program that asked for these figures did;
# start and memory are compared with the same program on the window surface (no OpenGL),
# the tighter reference. Both variants are printed for every figure.
set -euo pipefail

BYTANA=$(readlink -f "$1")
XBENCH=$(readlink -f "$2")
MINIMAL=$(readlink -f "$3")
shift 3
RUNS=5
KEYS=2000
PACED=250
WM=""
SMOKE=""
ONLY=""
while [ $# -gt 0 ]; do
  case "$1" in
    --runs) RUNS=$2; shift 2 ;;
    --keys) KEYS=$2; shift 2 ;;
    --paced) PACED=$2; shift 2 ;;
    --wm) WM=1; shift ;;
    --smoke) SMOKE=1; shift ;;
    --only) ONLY=$2; shift 2 ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
  esac
done

WORK=$(mktemp -d /tmp/bytana-bench-XXXXXX)
XPID=""
WMPID=""
cleanup() {
  [ -n "$WMPID" ] && kill "$WMPID" 2>/dev/null || true
  [ -n "$XPID" ] && kill "$XPID" 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT

mkdir -p "$WORK/bin"
cp "$BYTANA" "$WORK/bin/bytana"
source "$(dirname "$(readlink -f "$0")")/private_display.sh"
private_display "$WORK" "$WM"

if [ "$ONLY" = present ]; then
  echo "One whole-window present of 613 x 374 pixels, $RUNS run(s) of 500 each:"
  for _ in $(seq 1 "$RUNS"); do
    for path in renderer software surface; do echo "  $("$MINIMAL" --path "$path" --loop 500)"; done
  done
  exit 0
fi

BIG="$WORK/big.bin"
head -c 8388606 /dev/zero | tr '\0' 'B' >"$BIG"

# value KEY OUTPUT: the number after "KEY=" in xbench's output.
value() { sed -n "s/^$1=//p" <<<"$2"; }
median() { printf '%s\n' "$@" | sort -g | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR+1)/2] : (a[NR/2] + a[NR/2+1]) / 2}'; }
# spread VALUES...: the middle half and the whole range of the runs, "q1-q3 (min-max)".
spread() {
  printf '%s\n' "$@" | sort -g | awk '{a[NR]=$1} END {
    q1 = a[int((NR + 3) / 4)]; q3 = a[NR + 1 - int((NR + 3) / 4)]
    printf "%s-%s (%s-%s)", q1, q3, a[1], a[NR]}'
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.2f", (b > 0) ? a / b : 0}'; }
calc() { awk "BEGIN {printf \"%.2f\", $1}"; }

# The program starts without settings each time, as on a first start.
fresh() { rm -f "$WORK/bin/bytana.ini"; rm -rf "$WORK/config/win16"; }

misses=0
goal() {  # goal NAME VALUE OP LIMIT
  local ok
  ok=$(awk -v v="$2" -v l="$4" -v op="$3" 'BEGIN {print (op == "<=") ? (v <= l) : (v >= l)}')
  if [ "$ok" = 1 ]; then printf '  %-44s %10s %s %-8s met\n' "$1" "$2" "$3" "$4"
  else printf '  %-44s %10s %s %-8s MISSED\n' "$1" "$2" "$3" "$4"; misses=$((misses + 1)); fi
}

echo "Real-window benchmarks: $RUNS run(s), $KEYS keys, $( [ -n "$WM" ] && echo openbox || echo 'no window manager'), $(nproc) cores"

# --- 1. start and 2. memory -----------------------------------------------------------
if [ "$ONLY" != keys ]; then
ref_start=(); ref_rss=(); surf_start=(); surf_rss=()
start=(); splash=(); splash_cpu=(); rss=(); rss_big=(); idle=()
for _ in $(seq 1 "$RUNS"); do
  out=$("$XBENCH" start Minimal 300 -- "$MINIMAL")
  ref_start+=("$(value main_ms "$out")"); ref_rss+=("$(value rss_kb "$out")")
  out=$("$XBENCH" start Minimal 300 -- "$MINIMAL" --path surface)
  surf_start+=("$(value main_ms "$out")"); surf_rss+=("$(value rss_kb "$out")")
  fresh
  out=$("$XBENCH" start Bytana 500 -- "$WORK/bin/bytana")
  start+=("$(calc "$(value main_ms "$out") - 1000")")
  splash+=("$(value first_ms "$out")")
  splash_cpu+=("$(calc "$(value main_cpu_ms "$out") - $(value first_cpu_ms "$out")")")
  rss+=("$(value rss_kb "$out")")
  fresh
  out=$("$XBENCH" start "- Bytana" 500 -- "$WORK/bin/bytana" "$BIG")
  rss_big+=("$(value rss_kb "$out")")
  # CPU in the second after the first half second with the window up: the program idles.
  idle+=("$(value idle_cpu_ms "$out")")
done
m_ref=$(median "${ref_start[@]}"); m_surf=$(median "${surf_start[@]}"); m_start=$(median "${start[@]}")
m_splash=$(median "${splash_cpu[@]}")
m_ref_rss=$(calc "$(median "${ref_rss[@]}") / 1024"); m_surf_rss=$(calc "$(median "${surf_rss[@]}") / 1024")
m_rss=$(calc "$(median "${rss[@]}") / 1024"); m_rss_big=$(calc "$(median "${rss_big[@]}") / 1024")
echo "start, exec to window mapped (median, ms; quartiles and range over the runs):"
echo "  Bytana less its 1 s splash  $m_start   $(spread "${start[@]}")"
echo "  minimal SDL2 window         $m_surf   $(spread "${surf_start[@]}")   (on SDL's default renderer: $m_ref)"
echo "  Bytana's splash box mapped  $(median "${splash[@]}")   $(spread "${splash[@]}")   (its first window; the main window is the second)"
echo "  CPU while the splash is up  $m_splash ms"
echo "resident memory (median, MB):"
echo "  Bytana, no file             $m_rss"
echo "  Bytana, 8,388,606-byte file $m_rss_big"
echo "  minimal SDL2 window         $m_surf_rss   (on SDL's default renderer: $m_ref_rss)"
echo "  CPU while idle, 1 s with a file open: $(median "${idle[@]}") ms"
fi

# --- 3. PageDown ------------------------------------------------------------------------
if [ "$ONLY" != start ]; then
ref_ms=(); ref_cpu=(); surf_ms=(); surf_cpu=(); keys_ms=(); keys_cpu=()
for _ in $(seq 1 "$RUNS"); do
  out=$("$XBENCH" keys Minimal "$KEYS" Next -- "$MINIMAL")
  ref_ms+=("$(value keys_ms "$out")"); ref_cpu+=("$(value keys_cpu_ms "$out")")
  out=$("$XBENCH" keys Minimal "$KEYS" Next -- "$MINIMAL" --path surface)
  surf_ms+=("$(value keys_ms "$out")"); surf_cpu+=("$(value keys_cpu_ms "$out")")
  fresh
  out=$("$XBENCH" keys "- Bytana" "$KEYS" Next -- "$WORK/bin/bytana" "$BIG")
  keys_ms+=("$(value keys_ms "$out")"); keys_cpu+=("$(value keys_cpu_ms "$out")")
done
rate() { calc "$KEYS * 1000 / $1"; }
m_ref_rate=$(rate "$(median "${ref_ms[@]}")"); m_surf_rate=$(rate "$(median "${surf_ms[@]}")")
m_rate=$(rate "$(median "${keys_ms[@]}")")
m_cpu_rec=$(calc "$(median "${keys_cpu[@]}") / $KEYS")
echo "PageDown x $KEYS, until idle (median):"
echo "  Bytana                      $m_rate records/s, $m_cpu_rec ms CPU per record"
echo "  minimal SDL2 window, default renderer $m_ref_rate presents/s, $(calc "$(median "${ref_cpu[@]}") / $KEYS") ms CPU per key"
echo "  minimal SDL2 window, window surface  $m_surf_rate presents/s, $(calc "$(median "${surf_cpu[@]}") / $KEYS") ms CPU per key"
if [ "$PACED" -gt 0 ]; then
  held_ref=(); held=()
  for _ in $(seq 1 "$RUNS"); do
    out=$("$XBENCH" keys Minimal "$PACED" Next 20 -- "$MINIMAL" --path surface)
    held_ref+=("$(calc "$(value keys_cpu_ms "$out") / $PACED")")
    fresh
    out=$("$XBENCH" keys "- Bytana" "$PACED" Next 20 -- "$WORK/bin/bytana" "$BIG")
    held+=("$(calc "$(value keys_cpu_ms "$out") / $PACED")")
  done
  m_held=$(median "${held[@]}"); m_held_ref=$(median "${held_ref[@]}")
  echo "PageDown held, one key every 20 ms x $PACED (median ms CPU per key; quartiles and range):"
  echo "  Bytana                      $m_held   $(spread "${held[@]}")"
  echo "  minimal SDL2 window surface $m_held_ref   $(spread "${held_ref[@]}")"
fi
fi

echo "goals:"
figures=()
if [ "$ONLY" != keys ]; then
  goal "start / minimal window" "$(ratio "$m_start" "$m_surf")" "<=" 1.5
  goal "CPU while the splash is up (ms)" "$m_splash" "<=" 20
  goal "memory, no file (MB)" "$m_rss" "<=" 40
  goal "memory, with the file (MB)" "$m_rss_big" "<=" 40
  goal "memory with the file / minimal window" "$(ratio "$m_rss_big" "$m_surf_rss")" "<=" 2
  goal "CPU while idle (ms in 1 s)" "$(median "${idle[@]}")" "<=" 0
  echo "  (against the default-renderer window: start $(ratio "$m_start" "$m_ref"), memory $(ratio "$m_rss_big" "$m_ref_rss"))"
  figures+=("$m_start" "$m_ref" "$m_rss" "$m_rss_big")
fi
if [ "$ONLY" != start ]; then
  goal "PageDown rate / minimal (default renderer)" "$(ratio "$m_rate" "$m_ref_rate")" ">=" 2
  goal "CPU per record (ms)" "$m_cpu_rec" "<=" 1
  echo "  (against the window-surface variant: rate $(ratio "$m_rate" "$m_surf_rate"))"
  figures+=("$m_rate" "$m_ref_rate")
  if [ "$PACED" -gt 0 ]; then
    goal "PageDown held, CPU per key / minimal window" "$(ratio "$m_held" "$m_held_ref")" "<=" 2
    figures+=("$m_held" "$m_held_ref")
  fi
fi
if [ -n "$SMOKE" ]; then
  # Every figure came out as a number.
  for v in "${figures[@]}"; do
    awk -v v="$v" 'BEGIN {exit !(v + 0 > 0)}' || { echo "FAIL: a figure is missing" >&2; exit 1; }
  done
  exit 0
fi
exit $((misses > 0))
