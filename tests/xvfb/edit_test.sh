#!/usr/bin/env bash
# Editing on the real SDL host under Xvfb, as a user: start on a file, Ctrl+K, type 41,
# PageDown, answer Yes, quit; the file's first byte is 0x41 and its length unchanged.
# Then open a second file through the Open dialog with the keyboard only.
source "$(dirname "$0")/xvfb_lib.sh"
start_xvfb

FILE="$WORK/first.bin"
head -c 1000 "$SRC/samples/sample.bin" >"$FILE"
SIZE=$(stat -c %s "$FILE")

start_bytana "FIRST.BIN - Bytana" out.log "$FILE"
xdotool key --clearmodifiers ctrl+k
xdotool type --delay 50 41
xdotool key Next
ASK=$(wait_window "File Block Changed" 10) || fail "no question before leaving the record"
xdotool windowfocus --sync "$ASK"
xdotool key Return
sleep 0.3
xdotool windowfocus --sync "$MAIN"
xdotool key --clearmodifiers ctrl+q
wait_exit "$PID" 20 || fail "Ctrl+Q did not end the program"
[ "$EXIT_CODE" = 0 ] || fail "exit code $EXIT_CODE"
[ "$(od -An -tx1 -N1 "$FILE" | tr -d ' ')" = 41 ] || fail "first byte is $(od -An -tx1 -N1 "$FILE")"
[ "$(stat -c %s "$FILE")" = "$SIZE" ] || fail "the length changed"

# The Open dialog, keyboard only.
SECOND="$WORK/second.bin"
printf 'second file' >"$SECOND"
start_bytana Bytana out2.log
xdotool key --clearmodifiers ctrl+o
OPEN=$(wait_window "Open File as Binary Hex" 10) || fail "no Open dialog"
xdotool windowfocus --sync "$OPEN"
xdotool type --delay 20 "$SECOND"
xdotool key Return
wait_window "SECOND.BIN - Bytana" 10 >/dev/null || fail "the second file did not open"
xdotool windowfocus --sync "$MAIN"
xdotool key --clearmodifiers ctrl+q
wait_exit "$PID" 20 || fail "Ctrl+Q did not end the program"
echo PASS
