#!/usr/bin/env bash
# Goto Record and Get Info on the real SDL host under Xvfb, keyboard only: Ctrl+G, a
# decimal record number, an edit saved there; a number past the end refused with "Bad
# Record Number" while the dialog stays; the File Information box from Alt+F, I.
source "$(dirname "$0")/xvfb_lib.sh"
start_xvfb

FILE="$WORK/records.bin"
head -c 25600 /dev/zero >"$FILE"

start_bytana "RECORDS.BIN - Bytana" out.log "$FILE"
xdotool key --clearmodifiers ctrl+g
BOX=$(wait_window "Goto Record" 10) || fail "Ctrl+G opened no Goto Record dialog"
xdotool windowfocus --sync "$BOX"
# The field starts with the record on screen, selected: typing replaces it.
xdotool type --delay 50 50
xdotool key Return
sleep 0.5
xdotool windowfocus --sync "$MAIN"
xdotool key --clearmodifiers ctrl+k
xdotool type --delay 50 41
xdotool key --clearmodifiers ctrl+s
sleep 0.5
[ "$(od -An -tx1 -j $((50 * 256)) -N1 "$FILE" | tr -d ' ')" = 41 ] || fail "the edit did not land in record 50"

# Past the end: refused, and the dialog stays until Esc.
xdotool key --clearmodifiers ctrl+g
BOX=$(wait_window "Goto Record" 10) || fail "no Goto Record dialog the second time"
xdotool windowfocus --sync "$BOX"
xdotool type --delay 50 4294967322
xdotool key Return
BAD=$(wait_window "Bad Record Number" 10) || fail "a number past the end was not refused"
xdotool windowfocus --sync "$BAD"
xdotool key Return
sleep 0.3
wait_window "Goto Record" 5 >/dev/null || fail "the dialog did not stay after the refusal"
BOX=$(wait_window "Goto Record" 5)
xdotool windowfocus --sync "$BOX"
xdotool key Escape
sleep 0.3

xdotool windowfocus --sync "$MAIN"
xdotool key --clearmodifiers alt+f
sleep 0.3
xdotool key i
INFO=$(wait_window "File Information" 10) || fail "Alt+F, I opened no File Information box"
xdotool windowfocus --sync "$INFO"
xdotool key Escape
sleep 0.3
[ -z "$(xdotool search --onlyvisible --name '^File Information$' 2>/dev/null || true)" ] ||
  fail "Esc did not close the File Information box"

xdotool windowfocus --sync "$MAIN"
xdotool key --clearmodifiers ctrl+q
wait_exit "$PID" 20 || fail "Ctrl+Q did not end the program"
[ "$EXIT_CODE" = 0 ] || fail "exit code $EXIT_CODE"
[ "$(stat -c %s "$FILE")" = 25600 ] || fail "the length changed"
echo PASS
