#!/usr/bin/env bash
# Text across the desktop's clipboard and primary selection on the real SDL host, with
# xclip and xsel as the other programs: a file named "café ü.bin" is printed to a file;
# its Print To File name, copied with Ctrl+C and selected with Shift+Home, reaches the
# desktop as it shows; a UTF-8 name pasted with Ctrl+V, and another pasted with the middle
# button, are the names of the PDFs written. Run twice: with no window manager, and under
# openbox.
source "$(dirname "$0")/xvfb_lib.sh"
start_xvfb
export CUPS_SERVER="$WORK/no-cups.sock"

FILE="$WORK/home/café ü.bin"
head -c 512 "$SRC/samples/sample.bin" >"$FILE"
# The Print To File box starts in the folder last printed to.
FOLDER="$WORK/home"

ask_for_file() {
  xdotool windowfocus --sync "$MAIN"
  open_print_to_file
}

# clipboard_is SELECTION TEXT: waits until the selection holds the text.
clipboard_is() {
  local got=""
  for _ in $(seq 1 50); do
    got=$(xclip -o -selection "$1" 2>/dev/null || true)
    [ "$got" = "$2" ] && return 0
    sleep 0.1
  done
  fail "the $1 selection holds \"$got\", not \"$2\""
}

wait_file() {
  for _ in $(seq 1 300); do [ -f "$1" ] && return 0; sleep 0.1; done
  fail "no PDF at $1; in $OUT: $(ls -A "$OUT")"
}

clipboard_once() {
  local label=$1
  OUT="$WORK/out-$label"
  mkdir -p "$OUT"
  # xdotool's search does not match the name's own letters: the title is read back whole.
  start_bytana "CAF.* - Bytana" "$label.log" "$FILE"
  [ "$(xdotool getwindowname "$MAIN")" = "CAFÉ Ü.BIN - Bytana" ] ||
    fail "$label: the title is \"$(xdotool getwindowname "$MAIN")\""

  # Copied and selected, the name reaches the desktop as the field shows it.
  ask_for_file
  xdotool key --clearmodifiers ctrl+c
  clipboard_is clipboard "$FOLDER/café ü.bin - Bytana.pdf"
  xdotool key End shift+Home
  clipboard_is primary "$FOLDER/café ü.bin - Bytana.pdf"

  # A UTF-8 name from another program, pasted over the whole name.
  printf '%s' "$OUT/résumé ü.pdf" | xclip -selection clipboard -i
  xdotool key Home shift+End
  xdotool key --clearmodifiers ctrl+v
  xdotool key Return
  wait_file "$OUT/résumé ü.pdf"

  # The middle button pastes the primary selection another program holds.
  ask_for_file
  xdotool key Home shift+End
  # The selection is the program's once it has taken the keys; only then another's.
  clipboard_is primary "$OUT/café ü.bin - Bytana.pdf"
  xdotool key Delete
  printf '%s' "$OUT/middle é.pdf" | xsel --primary --input
  xdotool mousemove --window "$ASK" 40 38 click 2
  sleep 0.3
  xdotool key Return
  wait_file "$OUT/middle é.pdf"
  [ "$(ls -A "$OUT" | sort | tr '\n' '|')" = "middle é.pdf|résumé ü.pdf|" ] ||
    fail "$label: the folder holds $(ls -A "$OUT")"
  FOLDER=$OUT

  quit_main "$label"
}

clipboard_once no-wm
start_wm
clipboard_once openbox
stop_wm
echo PASS
