#!/usr/bin/env bash
# What the window manager is told of each window, read back with xprop, without a window
# manager and under openbox: the main window (a minimize box, no maximize box, no sizing
# border) offers minimize but not maximize; a modal dialog and a message box offer neither
# (and no full screen), the dialog is modal (_NET_WM_STATE_MODAL); the About box, which has
# no caption, is named for the program. Under openbox the allowed actions it publishes
# (_NET_WM_ACTION_*) are checked as well: they are what its window menu offers.
source "$(dirname "$0")/xvfb_lib.sh"
start_xvfb

# motif WINDOW: "FUNCTIONS DECORATIONS" of the window's _MOTIF_WM_HINTS, in decimal.
motif() {
  local fields
  fields=$(xprop -id "$1" _MOTIF_WM_HINTS | sed -n 's/.* = //p' | tr -d ' ')
  [ -n "$fields" ] || fail "window $1 has no _MOTIF_WM_HINTS"
  echo "$(($(cut -d, -f2 <<<"$fields"))) $(($(cut -d, -f3 <<<"$fields")))"
}

# expect_functions LABEL WINDOW MINIMIZE MAXIMIZE: each 1 (offered) or 0 (not). Under
# openbox the actions it allows are read too, for what it takes from the hints: maximize
# (and the button) goes with the Motif function, Close stays. Openbox itself lets every
# dialog be minimized and go full screen whatever the hints say (its own rule for the
# dialog type), so those are not asked of it.
expect_functions() {
  local label=$1 id=$2 min=$3 max=$4 f d
  read -r f d <<<"$(motif "$id")"
  [ $(((f >> 3) & 1)) = "$min" ] && [ $(((d >> 5) & 1)) = "$min" ] ||
    fail "$label: minimize should be $min (functions $f, decorations $d)"
  [ $(((f >> 4) & 1)) = "$max" ] && [ $(((d >> 6) & 1)) = "$max" ] ||
    fail "$label: maximize should be $max (functions $f, decorations $d)"
  [ $(((f >> 1) & 1)) = 0 ] || fail "$label: offers resizing without a sizing border (functions $f)"
  if [ -n "${WMPID:-}" ]; then
    local actions
    actions=$(xprop -id "$id" _NET_WM_ALLOWED_ACTIONS)
    if grep -q _NET_WM_ACTION_MAXIMIZE <<<"$actions"; then
      [ "$max" = 1 ] || fail "$label: openbox offers maximize: $actions"
    else
      [ "$max" = 0 ] || fail "$label: openbox does not offer maximize: $actions"
    fi
    if [ "$min" = 1 ]; then
      grep -q _NET_WM_ACTION_MINIMIZE <<<"$actions" || fail "$label: openbox does not offer minimize: $actions"
    fi
    grep -q _NET_WM_ACTION_RESIZE <<<"$actions" && fail "$label: openbox offers resizing: $actions"
    grep -q _NET_WM_ACTION_CLOSE <<<"$actions" || fail "$label: openbox does not offer Close: $actions"
  fi
  return 0
}

check() {
  local label=$1
  start_bytana Bytana "$label.log"
  expect_functions "$label: main window" "$MAIN" 1 0

  xdotool key --clearmodifiers alt+f t
  local opt
  opt=$(wait_window "Bytana Options" 10) || fail "$label: no Options dialog"
  expect_functions "$label: Options dialog" "$opt" 0 0
  xprop -id "$opt" _NET_WM_STATE | grep -q _NET_WM_STATE_MODAL ||
    fail "$label: the Options dialog is not modal: $(xprop -id "$opt" _NET_WM_STATE)"
  xdotool windowfocus --sync "$opt"
  xdotool key Escape
  sleep 0.3

  # The About box: no caption of its own, named "Bytana" on the desktop, not "Splash".
  xdotool windowfocus --sync "$MAIN"
  xdotool key --clearmodifiers alt+h
  sleep 0.3
  xdotool key a
  sleep 0.5
  [ -z "$(xdotool search --onlyvisible --name '^Splash$' 2>/dev/null)" ] || fail "$label: a window is named Splash"
  local about="" id
  for id in $(xdotool search --onlyvisible --name '^Bytana$' 2>/dev/null); do
    [ "$id" != "$MAIN" ] && about=$id
  done
  [ -n "$about" ] || fail "$label: the About box is not named Bytana: $(window_names)"
  xdotool key space
  sleep 0.3

  # A message box: a second copy's "Cannot load multiple instances".
  "$WORK/bin/bytana" >"$WORK/$label-second.log" 2>&1 &
  local second=$!
  PIDS+=("$second")
  local box=""
  for _ in $(seq 1 100); do
    box=$(xdotool search --onlyvisible --pid "$second" 2>/dev/null | head -n 1 || true)
    [ -n "$box" ] && break
    sleep 0.1
  done
  [ -n "$box" ] || fail "$label: the second copy showed no message box"
  sleep 0.3
  expect_functions "$label: message box" "$box" 0 0
  xdotool windowfocus --sync "$box"
  xdotool key Return
  wait_exit "$second" 10 || fail "$label: the second copy did not end"

  quit_main "$label"
  echo "PASS ($label)"
}

check bare
start_wm
check openbox
stop_wm
