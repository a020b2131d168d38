#!/usr/bin/env bash
# A quiet program on the real SDL host under Xvfb, its threads and their runs read from
# /proc/PID/task/*/schedstat: idle, it runs not at all; with a dialog's caret blinking, the
# blink is served by the thread that waits (no thread more than idle); after a beep, the
# sound device closes and the program is as quiet as before. Once without a window
# manager and once under openbox.
source "$(dirname "$0")/xvfb_lib.sh"
start_xvfb

threads() { ls "/proc/$PID/task" | wc -l; }
# The times the program's threads were given the processor so far.
runs() {
  local s=0 t
  for t in /proc/"$PID"/task/*/schedstat; do s=$((s + $(cut -d' ' -f3 "$t" 2>/dev/null || echo 0))); done
  echo "$s"
}
# runs_in SECONDS: how often the program ran in that time.
runs_in() {
  local a
  a=$(runs)
  sleep "$1"
  echo $(($(runs) - a))
}

quiet_once() {
  local label=$1 file="$WORK/$1.bin"
  head -c 25600 /dev/zero >"$file"
  start_bytana "$(tr a-z A-Z <<<"$label").BIN - Bytana" "$label.log" "$file"
  sleep 1
  local idle n
  idle=$(threads)
  n=$(runs_in 2)
  [ "$n" -le 1 ] || fail "$label: the idle program ran $n times in 2 s"

  xdotool key --clearmodifiers ctrl+g
  local box
  box=$(wait_window "Goto Record" 10) || fail "$label: no Goto Record dialog"
  xdotool windowfocus --sync "$box"
  sleep 0.5
  n=$(runs_in 2)
  [ "$(threads)" -eq "$idle" ] || fail "$label: $(threads) threads with the caret blinking, $idle idle"
  [ "$n" -ge 3 ] || fail "$label: the caret did not blink (the program ran $n times in 2 s)"

  # A record past the end is refused with a beep.
  xdotool type --delay 30 99999
  xdotool key Return
  local bad
  bad=$(wait_window "Bad Record Number" 10) || fail "$label: no Bad Record Number box"
  xdotool windowfocus --sync "$bad"
  xdotool key Return
  sleep 0.3
  box=$(wait_window "Goto Record" 5) || fail "$label: the dialog did not stay"
  xdotool windowfocus --sync "$box"
  xdotool key Escape
  sleep 1
  n=$(runs_in 2)
  [ "$(threads)" -eq "$idle" ] || fail "$label: $(threads) threads after the beep, $idle before"
  [ "$n" -le 1 ] || fail "$label: after the beep the program ran $n times in 2 s"

  quit_main "$label"
}

quiet_once plain
start_wm
quiet_once managed
stop_wm
echo PASS
