#!/usr/bin/env bash
# Printing on the real SDL host under Xvfb, as a user does it: Ctrl+P, Enter in the Print
# dialog, the output path typed into "Print To File", Enter; the PDF appears, whole.
# Run twice: with no window manager, and under openbox.
source "$(dirname "$0")/xvfb_lib.sh"
start_xvfb
# No CUPS server of the machine's takes part: the PDF file printer is the only printer.
export CUPS_SERVER="$WORK/no-cups.sock"

print_once() {
  local label=$1 out="$WORK/out-$1"
  local pdf="$out/$label.pdf"
  mkdir -p "$out"
  cp "$SRC/samples/sample.bin" "$WORK/home/sample.bin"
  start_bytana "SAMPLE.BIN - Bytana" "$label.log" "$WORK/home/sample.bin"
  xdotool key --clearmodifiers ctrl+p
  local dlg ask
  dlg=$(wait_window Print 20) || fail "$label: Ctrl+P opened no Print dialog"
  xdotool windowfocus --sync "$dlg"
  sleep 0.3
  xdotool key Return
  ask=$(wait_window "Print To File" 20) || fail "$label: OK asked for no output file"
  xdotool windowfocus --sync "$ask"
  sleep 0.3
  # The default path is selected whole: typing replaces it.
  xdotool type --delay 10 "$pdf"
  xdotool key Return
  for _ in $(seq 1 300); do [ -f "$pdf" ] && break; sleep 0.1; done
  [ -f "$pdf" ] || { [ -n "${KEEP_WORK:-}" ] && xwd -root -silent >"$WORK/screen.xwd"; fail "$label: no PDF at $pdf"; }
  local pages
  pages=$(pdfinfo "$pdf" | awk '/^Pages:/ {print $2}')
  [ "$pages" = 2 ] || fail "$label: $pages pages, not 2 (5 records of the sample)"
  local text
  text=$(pdftotext -layout "$pdf" -)
  grep -q "Bytana - $WORK/home/sample.bin" <<<"$text" || fail "$label: no header"
  grep -q -- "- Page 2 -" <<<"$text" || fail "$label: no footer of page 2"
  [ "$(ls -A "$out")" = "$label.pdf" ] || fail "$label: more than the PDF: $(ls -A "$out")"
  xdotool windowfocus --sync "$MAIN"
  xdotool key --clearmodifiers ctrl+q
  wait_exit "$PID" 20 || fail "$label: Ctrl+Q did not end the program"
  [ "$EXIT_CODE" = 0 ] || fail "$label: exit code $EXIT_CODE"
}

print_once no-wm

start_wm
print_once openbox
stop_wm
echo PASS
