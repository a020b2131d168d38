#!/usr/bin/env bash
# The help viewer and the About box among the other windows, without a window manager and
# under openbox: an open help window takes the focus, costs nothing while idle, and leaves
# every other window working (a toolbar button, its own Close button); the About box
# stays over the main window when that is clicked, and choosing About again gives it the
# focus.
source "$(dirname "$0")/xvfb_lib.sh"
start_xvfb

# The About box: it has no caption, so the desktop names it for the program, as the main
# window is named while no file is open; it is the other visible window of that name.
about_box() {
  local id
  for id in $(xdotool search --onlyvisible --name '^Bytana$' 2>/dev/null); do
    [ "$id" != "$MAIN" ] && { echo "$id"; return 0; }
  done
  return 1
}

check() {
  local label=$1
  start_bytana Bytana "$label.log"
  xdotool key --clearmodifiers alt+h
  sleep 0.3
  xdotool key h
  HELP=$(wait_window "Windows Help" 10) || fail "$label: How to Use Help opened no viewer"
  sleep 0.5
  [ "$(focused_name)" = "Windows Help" ] || fail "$label: the viewer has no focus ($(focused_name) has)"
  stacked_above "Windows Help" "$MAIN" || fail "$label: the viewer opened behind the main window"

  local t0 t1
  t0=$(cpu_ticks "$PID")
  sleep 3
  t1=$(cpu_ticks "$PID")
  echo "$label: $((t1 - t0)) ticks of CPU in 3 s idle with help open"
  [ $((t1 - t0)) -le 10 ] || fail "$label: $((t1 - t0)) ticks of CPU in 3 s while idle"

  # The toolbar's About button (the last one), clicked while help is open.
  xdotool mousemove --window "$MAIN" 501 32 click 1
  local about=""
  for _ in $(seq 1 50); do
    about=$(about_box) && break
    sleep 0.1
  done
  [ -n "$about" ] || fail "$label: a click on the About button showed nothing"
  # A click on the main window leaves the About box on top.
  xdotool mousemove --window "$MAIN" 300 150 click 1
  sleep 0.5
  stacked_above "$about" "$MAIN" || fail "$label: the main window came over the About box"
  # About again, from the menu: the box comes forward with the focus, and a key closes it.
  xdotool windowfocus --sync "$MAIN"
  xdotool key --clearmodifiers alt+h
  sleep 0.3
  xdotool key a
  sleep 0.5
  [ "$(xdotool getwindowfocus 2>/dev/null)" = "$about" ] || fail "$label: About again left the focus with $(focused_name)"
  xdotool key space
  sleep 0.5
  ! about_box >/dev/null || fail "$label: a key left the About box open"

  # The viewer's own Close button.
  xdotool mousemove --window "$HELP" 398 15 click 1
  sleep 0.5
  [ -z "$(xdotool search --onlyvisible --name '^Windows Help$' 2>/dev/null)" ] ||
    fail "$label: a click on Close left the viewer open"
  quit_main "$label"
  echo "PASS ($label)"
}

check bare
start_wm
check openbox
stop_wm
