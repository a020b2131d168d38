#!/usr/bin/env bash
# Drag and drop and the wheel on the real SDL host under Xvfb. A small XDND source
# (xdnd_drop.c, built here) drops a file on the main window as a file manager does: only
# the main window says it takes drops (XdndAware), a dialog does not, and the dropped file
# is opened. Then a wheel notch towards the user (button 5) shows the next record, which
# an edit and Ctrl+S prove on disk.
source "$(dirname "$0")/xvfb_lib.sh"

cc -O1 -o "$WORK/xdnd_drop" "$SRC/tests/xvfb/xdnd_drop.c" -lX11 2>"$WORK/cc.log" ||
  fail "cannot build the XDND test client: $(cat "$WORK/cc.log")"
start_xvfb

FILE="$WORK/Data File.bin"
head -c 1000 "$SRC/samples/sample.bin" >"$FILE"
start_bytana Bytana out.log
xprop -id "$MAIN" XdndAware | grep -q "^XdndAware(ATOM) = " || fail "the main window is no drop target: $(xprop -id "$MAIN" XdndAware)"

# A dialog takes no files: it is not advertised, and the client's drop finds no target.
xdotool key --clearmodifiers alt+f t
OPT=$(wait_window "Bytana Options" 10) || fail "no Options dialog"
xprop -id "$OPT" XdndAware | grep -q "not found" || fail "the Options dialog says it takes drops"
set +e
"$WORK/xdnd_drop" "$OPT" 100 100 "$FILE" >"$WORK/drop0.log" 2>&1
rc=$?
set -e
[ "$rc" = 3 ] || fail "a drop on the dialog: exit $rc ($(cat "$WORK/drop0.log"))"
xdotool windowfocus --sync "$OPT"
xdotool key Escape
sleep 0.3

# The drop: the pointer is where the file is let go, over the record view.
xdotool mousemove --window "$MAIN" 300 150
sleep 0.2
eval "$(xdotool getmouselocation --shell)"
"$WORK/xdnd_drop" "$MAIN" "$X" "$Y" "$FILE" >"$WORK/drop.log" 2>&1 || fail "the drop failed: $(cat "$WORK/drop.log")"
wait_window "DATA FILE.BIN - Bytana" 10 >/dev/null || fail "the dropped file was not opened"
echo "PASS (drop)"

# One notch of the wheel towards the user: the next record, where the edit lands.
xdotool windowfocus --sync "$MAIN"
xdotool mousemove --window "$MAIN" 300 150
xdotool click 5
sleep 0.3
xdotool key --clearmodifiers ctrl+e
xdotool type --delay 50 W
xdotool key --clearmodifiers ctrl+s
sleep 0.3
xdotool key --clearmodifiers ctrl+q
wait_exit "$PID" 20 || fail "Ctrl+Q did not end the program"
[ "$(od -An -c -j256 -N1 "$FILE" | tr -d ' ')" = W ] || fail "the wheel did not show record 1: byte 256 is $(od -An -c -j256 -N1 "$FILE")"
[ "$(od -An -c -N1 "$FILE" | tr -d ' ')" != W ] || fail "the edit landed in record 0"
echo "PASS (wheel)"
