#!/usr/bin/env bash
# The real binary on the SDL host under Xvfb, driven as a user would with xdotool: start,
# open the File menu with Alt+F, leave it, refuse a second instance, quit with Ctrl+Q.
source "$(dirname "$0")/xvfb_lib.sh"
start_xvfb

start_bytana Bytana out.log

before=$(visible_windows_of "$PID")
xdotool key --clearmodifiers alt+f
sleep 0.5
after=$(visible_windows_of "$PID")
[ "$after" -gt "$before" ] || fail "Alt+F opened no pop-up ($before -> $after windows)"
xdotool key Escape Escape
sleep 0.3
[ "$(visible_windows_of "$PID")" -eq "$before" ] || fail "Esc did not close the pop-up"

# A second copy shows its error box and ends; the first runs on.
"$WORK/bin/bytana" >"$WORK/second.log" 2>&1 &
SECOND=$!
PIDS+=("$SECOND")
BOX=$(wait_window Error 20) || fail "the second instance showed no error box"
xdotool windowfocus --sync "$BOX"
xdotool key Return
wait_exit "$SECOND" 20 || fail "the second instance did not end"
[ "$EXIT_CODE" = 0 ] || fail "second instance exit code $EXIT_CODE"
kill -0 "$PID" 2>/dev/null || fail "the first instance died"

xdotool windowfocus --sync "$MAIN"
xdotool key --clearmodifiers ctrl+q
wait_exit "$PID" 20 || fail "Ctrl+Q did not end the program"
[ "$EXIT_CODE" = 0 ] || fail "exit code $EXIT_CODE"
grep -q '^\[DeskTop\]' "$WORK/bin/bytana.ini" || fail "no settings written"
echo "PASS"

# The desktop ends the session (SIGTERM): the program is asked, ends with code 0 and
# keeps its settings.
rm -f "$WORK/bin/bytana.ini"
"$WORK/bin/bytana" >"$WORK/term.log" 2>&1 &
PID=$!
PIDS+=("$PID")
wait_captioned Bytana 60 >/dev/null || fail "no main window for the SIGTERM case"
sleep 0.3
kill -TERM "$PID"
wait_exit "$PID" 20 || fail "SIGTERM did not end the program"
[ "$EXIT_CODE" = 0 ] || fail "exit code $EXIT_CODE after SIGTERM"
grep -q '^\[DeskTop\]' "$WORK/bin/bytana.ini" || fail "no settings written after SIGTERM"
echo "PASS (SIGTERM)"
