#!/usr/bin/env bash
# Searching on the real SDL host under Xvfb, as a user: F2, type a string, Alt+I (Ignore
# Case, which also moves the focus to its box), Enter (OK); the record that holds the
# match is shown with the cursor on its first byte. That is checked through the file:
# Ctrl+K, two hex digits and Ctrl+S overwrite the byte under the cursor. Once without a
# window manager and once under openbox.
source "$(dirname "$0")/xvfb_lib.sh"
start_xvfb

# The string stands in record 11 at cursor 0x2A, in another case than the one typed.
OFFSET=$((11 * 256 + 42))

search_once() {
  local file=$1
  head -c 5000 /dev/zero | tr '\0' '.' >"$file"
  printf 'NeedLe' | dd of="$file" bs=1 seek="$OFFSET" conv=notrunc status=none
  start_bytana "$(basename "$file" | tr a-z A-Z) - Bytana" "$(basename "$file").log" "$file"
  xdotool key --clearmodifiers F2
  local find
  find=$(wait_window "Find String" 10) || fail "F2 opened no Find String dialog; windows: $(window_names)"
  xdotool windowfocus --sync "$find"
  xdotool type --delay 40 needle
  xdotool key --clearmodifiers alt+i
  sleep 0.2
  xdotool key Return
  local gone=""
  for _ in $(seq 1 50); do
    xdotool search --onlyvisible --name "^Find String\$" >/dev/null 2>&1 || { gone=1; break; }
    sleep 0.1
  done
  [ -n "$gone" ] || fail "Enter after Alt+I did not choose OK"
  # A not-found box would mean the search did not ignore case or did not run.
  if wait_window "Search" 3 >/dev/null; then fail "the string was not found"; fi
  xdotool windowfocus --sync "$MAIN"
  xdotool key --clearmodifiers ctrl+k
  xdotool type --delay 50 7a
  xdotool key --clearmodifiers ctrl+s
  sleep 0.3
  xdotool key --clearmodifiers ctrl+q
  wait_exit "$PID" 20 || fail "Ctrl+Q did not end the program"
  local byte
  byte=$(od -An -tx1 -j "$OFFSET" -N1 "$file" | tr -d ' ')
  [ "$byte" = 7a ] || fail "the byte at the match is $byte: the cursor was not on the match"
  [ "$(stat -c %s "$file")" = 5000 ] || fail "the length changed"
}

search_once "$WORK/plain.bin"
start_wm
search_once "$WORK/managed.bin"
echo PASS
