#!/usr/bin/env bash
# Drag and drop and the wheel on the real SDL host under Xvfb. A small XDND source
# (xdnd_drop.c, built here) drops a file on the main window as a file manager does: only
# the main window says it takes drops (XdndAware), a dialog does not, and the dropped file
# is opened. The answers tell the truth: a drop on the main window while a dialog is up is
# refused by the status and, dropped anyway, by the finish; a URI of another machine is
# finished as refused; file://localhost/ and file://HOSTNAME/ open their file, and the URI
# list is asked for wherever the source lists it among its types. Then a wheel notch
# towards the user (button 5) shows the next record, which an edit and Ctrl+S prove on disk.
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

# drop_answer EXPECTED LABEL ARGS...: a drop on the main window whose exit code (see
# xdnd_drop.c) must be EXPECTED.
drop_answer() {
  local want=$1 label=$2 rc
  shift 2
  set +e
  "$WORK/xdnd_drop" "$@" >"$WORK/drop.log" 2>&1
  rc=$?
  set -e
  [ "$rc" = "$want" ] || fail "$label: exit $rc, not $want ($(tr '\n' ' ' <"$WORK/drop.log"))"
}

# While the dialog is up the main window is disabled: the status refuses, and a source
# that drops anyway is told that nothing was taken.
eval "$(xdotool getwindowgeometry --shell "$MAIN")"
drop_answer 4 "a drop on the main window under a dialog" "$MAIN" $((X + 300)) $((Y + 150)) "$FILE"
drop_answer 6 "a forced drop on the main window under a dialog" -f "$MAIN" $((X + 300)) $((Y + 150)) "$FILE"
xdotool windowfocus --sync "$OPT"
xdotool key Escape
sleep 0.3
[ "$(xdotool getwindowname "$MAIN")" = Bytana ] || fail "a refused drop opened a file"

# URI|FILE|TYPES|TITLE: the URI, offered under TYPES (in that order), opens FILE.
cases=(
  "file://localhost$WORK/local.bin|$WORK/local.bin|text/uri-list|LOCAL.BIN - Bytana"
  "file://$(hostname)$WORK/named.bin|$WORK/named.bin|text/uri-list|NAMED.BIN - Bytana"
  "file://$WORK/first.bin|$WORK/first.bin|text/plain;charset=utf-8,UTF8_STRING,text/uri-list|FIRST.BIN - Bytana"
  "file:$WORK/listed.bin|$WORK/listed.bin|text/plain;charset=utf-8,UTF8_STRING,TEXT,text/uri-list|LISTED.BIN - Bytana"
)
eval "$(xdotool getwindowgeometry --shell "$MAIN")"
for c in "${cases[@]}"; do
  IFS='|' read -r uri path types title <<<"$c"
  head -c 600 "$SRC/samples/sample.bin" >"$path"
  drop_answer 0 "$uri offered as $types" -t "$types" "$MAIN" $((X + 300)) $((Y + 150)) "$uri"
  wait_window "$title" 10 >/dev/null || fail "$uri offered as $types did not open $path: $(window_names)"
done
echo "PASS (drop answers)"

# The drop: the pointer is where the file is let go, over the record view.
xdotool mousemove --window "$MAIN" 300 150
sleep 0.2
eval "$(xdotool getmouselocation --shell)"
"$WORK/xdnd_drop" "$MAIN" "$X" "$Y" "$FILE" >"$WORK/drop.log" 2>&1 || fail "the drop failed: $(cat "$WORK/drop.log")"
wait_window "DATA FILE.BIN - Bytana" 10 >/dev/null || fail "the dropped file was not opened"
echo "PASS (drop)"

# A file of another machine opens nothing, and the source hears so.
drop_answer 6 "a URI of another host" "$MAIN" "$X" "$Y" "file://elsewhere.invalid$WORK/remote.bin"
[ "$(xdotool getwindowname "$MAIN")" = "DATA FILE.BIN - Bytana" ] || fail "a remote URI changed the file"

# A source that goes away mid-drag (its types in a list on its window, read as it goes):
# the answers to its gone window are dropped, and the program stays.
for i in 1 2 3 4 5; do
  "$WORK/xdnd_drop" -g -t a/b,c/d,e/f,text/uri-list "$MAIN" "$X" "$Y" "$FILE" >"$WORK/gone.log" 2>&1
  sleep 0.3
  kill -0 "$PID" 2>/dev/null ||
    fail "a drag source that went away ended the program (drag $i): $(tail -n 3 "$WORK/out.log" 2>/dev/null)"
  grep -q "X Error" "$WORK/gone.log" && fail "the vanishing source failed: $(cat "$WORK/gone.log")"
done
echo "PASS (a source that goes away)"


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
