# Shared steps of the real-window tests: a private Xvfb, a private home for the program,
# and waiting for windows. Sourced by the *_test.sh scripts.
set -euo pipefail

BIN=$1
SRC=$2
WORK=$(mktemp -d /tmp/bytana-xvfb-XXXXXX)
XPID=""
PIDS=()

cleanup() {
  for p in "${PIDS[@]:-}"; do [ -n "$p" ] && kill "$p" 2>/dev/null || true; done
  [ -n "$XPID" ] && kill "$XPID" 2>/dev/null || true
  [ -n "${KEEP_WORK:-}" ] || rm -rf "$WORK"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

mkdir -p "$WORK/bin" "$WORK/config" "$WORK/run" "$WORK/home"
chmod 700 "$WORK/run"
cp "$BIN" "$WORK/bin/bytana"
export XDG_CONFIG_HOME="$WORK/config" XDG_RUNTIME_DIR="$WORK/run" HOME="$WORK/home"
export SDL_AUDIODRIVER=dummy
unset WIN16_HOST

# Starts a private Xvfb on a display number the server chooses itself (-displayfd), so
# that two servers started at once never share one. -noreset keeps the server from
# resetting when its last client leaves (xdpyinfo below, or a program that ended), which
# on a loaded machine refuses the connections of the next program for a moment.
start_xvfb() {
  local fifo="$WORK/displayfd" d=""
  mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$fifo" >"$WORK/xvfb.log" 2>&1 &
  XPID=$!
  read -r -t 30 d <"$fifo" || true
  [ -n "$d" ] || fail "could not start Xvfb: $(cat "$WORK/xvfb.log")"
  export DISPLAY=":$d"
  for _ in $(seq 1 100); do
    xdpyinfo >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  fail "Xvfb on :$d does not answer"
}

# wait_window NAME [SECONDS]: prints the id of the first visible window with that name.
wait_window() {
  local name=$1 secs=${2:-20} id
  for _ in $(seq 1 $((secs * 10))); do
    id=$(xdotool search --onlyvisible --name "^${name}\$" 2>/dev/null | head -n 1 || true)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.1
  done
  return 1
}

# captioned WINDOW: true when the window has a caption of the window manager's (the
# program's Motif hints give it a title), unlike the splash or the About box, which the
# desktop also names for the program.
captioned() {
  local fields
  fields=$(xprop -id "$1" _MOTIF_WM_HINTS 2>/dev/null | sed -n 's/.* = //p' | tr -d ' ')
  [ -n "$fields" ] && (($(cut -d, -f3 <<<"$fields") & 0x8))
}

# wait_captioned NAME [SECONDS]: prints the id of the first visible window with that name
# and a caption.
wait_captioned() {
  local name=$1 secs=${2:-20} id
  for _ in $(seq 1 $((secs * 10))); do
    for id in $(xdotool search --onlyvisible --name "^${name}\$" 2>/dev/null); do
      captioned "$id" && { echo "$id"; return 0; }
    done
    sleep 0.1
  done
  return 1
}

# wait_exit PID [SECONDS]: waits for the process (a child of this shell, so not in a
# command substitution) and leaves its exit code in EXIT_CODE.
wait_exit() {
  local pid=$1 secs=${2:-20}
  for _ in $(seq 1 $((secs * 10))); do
    if ! kill -0 "$pid" 2>/dev/null; then
      EXIT_CODE=0
      wait "$pid" || EXIT_CODE=$?
      return 0
    fi
    sleep 0.1
  done
  return 1
}

# start_bytana TITLE LOG [ARGS...]: starts the program, waits for its main window with
# that title and gives it the focus; leaves the process in PID and the window in MAIN.
start_bytana() {
  local title=$1 log=$2
  shift 2
  "$WORK/bin/bytana" "$@" >"$WORK/$log" 2>&1 &
  PID=$!
  PIDS+=("$PID")
  MAIN=$(wait_captioned "$title" 60) ||
    fail "no main window \"$title\"; windows: $(window_names); output: $(cat "$WORK/$log")"
  xdotool windowfocus --sync "$MAIN"
  sleep 0.3
}

# quit_main LABEL: Ctrl+Q in the main window ($MAIN); the program must end with exit code 0.
quit_main() {
  xdotool windowfocus --sync "$MAIN"
  xdotool key --clearmodifiers ctrl+q
  wait_exit "$PID" 20 || fail "$1: Ctrl+Q did not end the program"
  [ "$EXIT_CODE" = 0 ] || fail "$1: exit code $EXIT_CODE"
}

# wait_grep PATTERN FILE [SECONDS]: waits until the file holds a line matching PATTERN.
wait_grep() {
  local pattern=$1 file=$2 secs=${3:-20}
  for _ in $(seq 1 $((secs * 10))); do
    grep -q "$pattern" "$file" 2>/dev/null && return 0
    sleep 0.1
  done
  return 1
}

# The names of the visible windows, for a failure's message.
window_names() {
  local id
  for id in $(xdotool search --onlyvisible --name . 2>/dev/null); do
    printf '"%s" ' "$(xdotool getwindowname "$id" 2>/dev/null)"
  done
}

visible_windows_of() {
  xdotool search --onlyvisible --pid "$1" 2>/dev/null | wc -l
}

# Starts openbox on the private display, as a desktop would have a window manager, and
# waits until it manages windows.
start_wm() {
  openbox --sm-disable >"$WORK/openbox.log" 2>&1 &
  WMPID=$!
  PIDS+=("$WMPID")
  for _ in $(seq 1 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
    sleep 0.1
  done
  fail "openbox does not start: $(cat "$WORK/openbox.log")"
}

# stop_wm: ends the window manager started by start_wm.
stop_wm() {
  [ -n "${WMPID:-}" ] || return 0
  kill "$WMPID" 2>/dev/null || true
  wait "$WMPID" 2>/dev/null || true
  WMPID=""
}

# cpu_ticks PID: the process's CPU time so far, in clock ticks (user + system).
cpu_ticks() {
  awk '{print $14 + $15}' "/proc/$1/stat"
}

# focused_name: the name of the window that has the keyboard focus.
focused_name() {
  xdotool getwindowfocus getwindowname 2>/dev/null || true
}

# stacked_above UPPER LOWER: true when the window UPPER is above LOWER (each a window id
# or a name): by the window manager's stacking list when one runs, else by the root's
# children.
stacked_above() {
  local order upper lower
  if [ -n "${WMPID:-}" ]; then
    order=$(xprop -root _NET_CLIENT_LIST_STACKING | grep -o '0x[0-9a-f]*' | tac)
  else
    order=$(xwininfo -root -children | sed -n 's/^ *\(0x[0-9a-f]*\) .*/\1/p')
  fi
  upper=$(stack_position "$1" "$order")
  lower=$(stack_position "$2" "$order")
  [ -n "$upper" ] && [ -n "$lower" ] && [ "$upper" -lt "$lower" ]
}

# open_print_to_file: Ctrl+P in the running program and Enter in the Print dialog; leaves
# the "Print To File" box, focused, in ASK (its default path is selected whole).
open_print_to_file() {
  xdotool key --clearmodifiers ctrl+p
  local dlg
  dlg=$(wait_window Print 20) || fail "Ctrl+P opened no Print dialog"
  xdotool windowfocus --sync "$dlg"
  sleep 0.3
  xdotool key Return
  ASK=$(wait_window "Print To File" 20) || fail "OK asked for no output file"
  xdotool windowfocus --sync "$ASK"
  sleep 0.3
}

# ask_print PDF: the "Print To File" box, the path typed (typing replaces the default
# path), Enter.
ask_print() {
  open_print_to_file
  xdotool type --delay 10 "$1"
  xdotool key Return
}

# stack_position WINDOW ORDER: the line of ORDER (window ids, top first) with the window,
# given by id or by name (then the first window of that name).
stack_position() {
  local want=$1 n=0 id
  while read -r id; do
    n=$((n + 1))
    if [[ $want =~ ^[0-9]+$ ]]; then
      [ $((id)) -eq "$want" ] && { echo "$n"; return; }
    elif [ "$(xdotool getwindowname "$id" 2>/dev/null)" = "$want" ]; then
      echo "$n"
      return
    fi
  done <<<"$2"
}

