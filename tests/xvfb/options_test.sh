#!/usr/bin/env bash
# Options on the real SDL host under Xvfb: open it with the toolbar button and with
# Alt+F then T, change a box with the keyboard, confirm, and find the settings written.
source "$(dirname "$0")/xvfb_lib.sh"
start_xvfb

start_bytana Bytana out.log

# The Options button stands at x 466 of the toolbar; the SDL window holds the menu bar
# (19 pixels) above the client area.
xdotool mousemove --window "$MAIN" $((466 + 12)) $((19 + 3 + 11)) click 1
BOX=$(wait_window "Bytana Options" 10) || fail "the toolbar button opened no Options dialog"
xdotool windowfocus --sync "$BOX"
# The focus starts on "Default to Read Only": Space checks it, Enter confirms.
xdotool key space Return
wait_grep '^ReadOnly=1' "$WORK/bin/bytana.ini" 20 || fail "OK did not write ReadOnly=1: $(cat "$WORK/bin/bytana.ini" 2>/dev/null)"

xdotool windowfocus --sync "$MAIN"
xdotool key --clearmodifiers alt+f
sleep 0.3
xdotool key t
BOX=$(wait_window "Bytana Options" 10) || fail "Alt+F, T opened no Options dialog"
xdotool windowfocus --sync "$BOX"
xdotool key Escape
sleep 0.3
xdotool windowfocus --sync "$MAIN"
xdotool key --clearmodifiers ctrl+q
wait_exit "$PID" 20 || fail "Ctrl+Q did not end the program"
[ "$EXIT_CODE" = 0 ] || fail "exit code $EXIT_CODE"
grep -q '^ReadOnly=1' "$WORK/bin/bytana.ini" || fail "the option did not last"
echo PASS
