#!/usr/bin/env bash
# Dialogs and message boxes as the desktop sees them: dialog windows, transient for the
# main window (so a window manager gives them no maximize box and keeps them above it);
# and Alt+F4 on the Open dialog leaves the main window's menu bar as it was.
source "$(dirname "$0")/xvfb_lib.sh"
start_xvfb

# dialog_kind NAME: checks the window type and owner of the visible window NAME.
dialog_kind() {
  local id=$1 what=$2 type owner
  type=$(xprop -id "$id" _NET_WM_WINDOW_TYPE)
  owner=$(xprop -id "$id" WM_TRANSIENT_FOR | grep -o '0x[0-9a-f]*' || true)
  case $type in *_NET_WM_WINDOW_TYPE_DIALOG*) ;; *) fail "$what is not a dialog window: $type" ;; esac
  [ -n "$owner" ] && [ $((owner)) = $((MAIN)) ] || fail "$what is not transient for the main window ($owner, main $MAIN)"
}

# Without a window manager: Alt+F4 closes the Open dialog, and the Alt's release that
# follows does not open the main window's menu bar (a Down would then open the File menu).
start_bytana Bytana bare.log
xdotool key --clearmodifiers alt+f
sleep 0.3
xdotool key o
OPEN=$(wait_window "Open File as Binary Hex" 10) || fail "Alt+F, O opened no dialog"
dialog_kind "$OPEN" "the Open dialog"
xdotool key alt+F4
sleep 0.5
[ -z "$(xdotool search --onlyvisible --name '^Open File as Binary Hex$' 2>/dev/null)" ] || fail "Alt+F4 left the dialog open"
before=$(visible_windows_of "$PID")
xdotool key Down
sleep 0.5
after=$(visible_windows_of "$PID")
[ "$after" -eq "$before" ] || fail "after Alt+F4 the menu bar was still active (Down opened the File menu: $before -> $after windows)"
xdotool key --clearmodifiers ctrl+q
wait_exit "$PID" 20 || fail "Ctrl+Q did not end the program"
echo "PASS (bare)"

# Under openbox: the message box of a file that cannot be read, and the Open dialog, are
# dialogs without a maximize action, transient for the main window.
start_wm
"$WORK/bin/bytana" "$WORK/missing.bin" >"$WORK/wm.log" 2>&1 &
PID=$!
PIDS+=("$PID")
BOX=$(wait_window "Open File" 30) || fail "no message box for a missing file"
# The box comes while the main window is being made, before it shows: its owner is the
# main window all the same.
MAIN=$(xprop -id "$BOX" WM_TRANSIENT_FOR | grep -o '0x[0-9a-f]*' || true)
[ -n "$MAIN" ] && [ "$(xdotool getwindowname "$MAIN")" = Bytana ] || fail "the message box is not transient for the main window"
dialog_kind "$BOX" "the message box"
xprop -id "$BOX" _NET_WM_ALLOWED_ACTIONS | grep -q MAXIMIZE && fail "openbox offers to maximize the message box"
xdotool windowfocus --sync "$BOX"
xdotool key Return
MAIN=$(wait_captioned Bytana 10) || fail "no main window"
sleep 0.3
xdotool windowfocus --sync "$MAIN"
xdotool key --clearmodifiers ctrl+o
OPEN=$(wait_window "Open File as Binary Hex" 10) || fail "Ctrl+O opened no dialog"
dialog_kind "$OPEN" "the Open dialog"
xprop -id "$OPEN" _NET_WM_ALLOWED_ACTIONS | grep -q MAXIMIZE && fail "openbox offers to maximize the Open dialog"
xdotool key Escape
sleep 0.3
xdotool windowfocus --sync "$MAIN"
xdotool key --clearmodifiers ctrl+q
wait_exit "$PID" 20 || fail "Ctrl+Q did not end the program"
stop_wm
echo "PASS (openbox)"
