#!/usr/bin/env bash
# The real program on a Wayland compositor: weston, nested in a private Xvfb through its X11
# backend (which gives it a keyboard and a mouse that xdotool drives), with SDL's Wayland
# video driver and no X display for the program. Its main window must show its picture
# (read back from weston's screenshots), take keys (an edit typed in) and the mouse (the
# toolbar's Save button clicked), open a menu and the dialog of its command, and a SIGTERM
# must end it cleanly, exit code 0.
source "$(dirname "$0")/xvfb_lib.sh"
command -v weston >/dev/null || fail "weston is not installed (scripts/bootstrap.sh installs it)"
PROBE="$SRC/tests/xvfb/png_probe.py"
start_xvfb

SOCKET=bytana-wl
weston --backend=x11-backend.so --socket="$SOCKET" --width=1024 --height=768 --use-pixman \
  --idle-time=0 --debug >"$WORK/weston.log" 2>&1 &
WPID=$!
PIDS+=("$WPID")
for _ in $(seq 1 100); do
  [ -S "$XDG_RUNTIME_DIR/$SOCKET" ] && break
  sleep 0.1
done
[ -S "$XDG_RUNTIME_DIR/$SOCKET" ] || fail "weston does not start: $(cat "$WORK/weston.log")"
# The X window that shows weston's output, as its log names it.
WESTON=$(sed -n 's/.*x11 output .*window id \([0-9]*\).*/\1/p' "$WORK/weston.log" | head -n 1)
[ -n "$WESTON" ] || fail "no weston output window on the X display: $(tail -n 3 "$WORK/weston.log")"
export WAYLAND_DISPLAY=$SOCKET

mkdir -p "$WORK/shots"
# shot NAME: a screenshot of weston's output into $WORK/shots/NAME.png.
shot() {
  local before
  before=$(ls "$WORK/shots")
  (cd "$WORK/shots" && weston-screenshooter >/dev/null 2>&1) || return 1
  local made
  made=$(ls -t "$WORK/shots" | grep -v -x -F "$before" | head -n 1 || true)
  [ -n "$made" ] && mv "$WORK/shots/$made" "$WORK/shots/$1.png"
}
GREY="192 192 192"  # the layer's button face
shot desktop || fail "weston-screenshooter failed: $(tail -n 5 "$WORK/weston.log")"
grey0=$(python3 "$PROBE" "$WORK/shots/desktop.png" count $GREY)

FILE="$WORK/data.bin"
head -c 1000 "$SRC/samples/sample.bin" >"$FILE"
env -u DISPLAY SDL_VIDEODRIVER=wayland "$WORK/bin/bytana" "$FILE" >"$WORK/out.log" 2>&1 &
PID=$!
PIDS+=("$PID")

# The picture: the main window's grey and its white menu bar appear on weston's output.
shown=""
for i in $(seq 1 30); do
  sleep 1
  kill -0 "$PID" 2>/dev/null || fail "the program ended: $(cat "$WORK/out.log")"
  shot "main$i" || continue
  grey=$(python3 "$PROBE" "$WORK/shots/main$i.png" count $GREY)
  corner=$(python3 "$PROBE" "$WORK/shots/main$i.png" menubar)
  if [ "$grey" -gt $((grey0 + 50000)) ] && [ "$corner" != none ]; then
    shown=$i
    break
  fi
done
[ -n "$shown" ] || fail "the main window shows no picture on weston (grey pixels $grey against $grey0)"
cp "$WORK/shots/main$shown.png" "$WORK/shots/main.png"
read -r MX MY <<<"$corner"
echo "PASS (the main window shows, its menu bar at $MX,$MY)"

# Keys: the compositor gives its focused window the keys that reach its output window.
xdotool windowfocus --sync "$WESTON" 2>/dev/null || true
# Weston follows the X pointer once it has seen it enter its output window: a first move
# into the window, then the real ones.
xdotool mousemove --sync 5 5
sleep 0.2
xdotool mousemove --sync $((MX + 300)) $((MY + 150))
sleep 0.3
xdotool key --clearmodifiers ctrl+k
xdotool type --delay 80 41
sleep 0.5
# The mouse: the toolbar's Save button (the third) writes the record.
xdotool mousemove --sync $((MX + 70)) $((MY + 33))
sleep 0.2
xdotool click 1
for _ in $(seq 1 50); do
  [ "$(od -An -tx1 -N1 "$FILE" | tr -d ' ')" = 41 ] && break
  sleep 0.1
done
shot edited || true
[ "$(od -An -tx1 -N1 "$FILE" | tr -d ' ')" = 41 ] ||
  fail "the typed edit and the click on Save did not reach the file: first byte $(od -An -tx1 -N1 "$FILE")"
echo "PASS (keys and mouse)"

# A menu, and the dialog its command opens: the pop-up is a window of its own there, and
# the dialog comes as the menu goes (which once took the program down in SDL).
# dialog_shown LABEL GREY: waits until the screen holds at least GREY grey pixels more than
# the shot before_menu (a dialog's face: the Open dialog has some 60,000, Options some
# 16,000); the program must stay up meanwhile.
dialog_shown() {
  local before i
  before=$(python3 "$PROBE" "$WORK/shots/before_menu.png" count $GREY)
  for i in $(seq 1 10); do
    sleep 0.5
    kill -0 "$PID" 2>/dev/null || fail "$1 ended the program: $(tail -n 3 "$WORK/out.log")"
    shot "$1$i" || continue
    [ "$(python3 "$PROBE" "$WORK/shots/$1$i.png" count $GREY)" -gt $((before + $2)) ] && return 0
  done
  fail "$1 showed no dialog on weston"
}
shot before_menu || fail "no screenshot of the main window before the menu"
xdotool key --clearmodifiers alt+f
sleep 1
xdotool key Return
dialog_shown open 20000
xdotool key Escape
sleep 1.5
kill -0 "$PID" 2>/dev/null || fail "closing the dialog ended the program: $(tail -n 3 "$WORK/out.log")"
# Then Options, the sixth item down: the second dialog from a menu.
xdotool key --clearmodifiers alt+f
sleep 1
xdotool key Down Down Down Down Down Down
sleep 0.5
xdotool key Return
dialog_shown options 10000
xdotool key Escape
sleep 1.5
kill -0 "$PID" 2>/dev/null || fail "closing Options ended the program: $(tail -n 3 "$WORK/out.log")"
echo "PASS (menus and their dialogs)"

# A logout-like SIGTERM ends the program, exit code 0, nothing aborted on the way out.
kill -TERM "$PID"
wait_exit "$PID" 10 || fail "SIGTERM did not end the program on Wayland"
[ "$EXIT_CODE" = 0 ] || fail "SIGTERM on Wayland: exit code $EXIT_CODE: $(tail -n 3 "$WORK/out.log")"
echo "PASS (SIGTERM)"
