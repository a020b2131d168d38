#!/usr/bin/env bash
# Printing on the real SDL host under Xvfb, as a user does it: Ctrl+P, Enter in the Print
# dialog, the output path typed into "Print To File", Enter; the PDF appears, whole.
# Run twice: with no window manager, and under openbox. Then a long job is killed with
# SIGKILL while it writes: its hidden temporary file stays, until the next print into the
# same folder removes it.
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
  ask_print "$pdf"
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
  quit_main "$label"
}

killed_job() {
  local out="$WORK/out-killed" temp=""
  mkdir -p "$out"
  # 4 MiB: a job of 5,462 pages, several seconds of writing.
  head -c 4194304 /dev/urandom >"$WORK/home/big.bin"
  start_bytana "BIG.BIN - Bytana" killed.log "$WORK/home/big.bin"
  ask_print "$out/big.pdf"
  for _ in $(seq 1 600); do
    temp=$(find "$out" -name '.big.pdf.*' -size +100k | head -n 1)
    [ -n "$temp" ] && break
    sleep 0.05
  done
  [ -n "$temp" ] || fail "killed job: no temporary file while printing: $(ls -A "$out")"
  kill -KILL "$PID"
  wait "$PID" 2>/dev/null || true
  [ -f "$temp" ] || fail "killed job: the temporary file was gone before the next print"
  [ ! -e "$out/big.pdf" ] || fail "killed job: a PDF appeared"
  cp "$SRC/samples/sample.bin" "$WORK/home/sample.bin"
  start_bytana "SAMPLE.BIN - Bytana" killed-next.log "$WORK/home/sample.bin"
  ask_print "$out/next.pdf"
  for _ in $(seq 1 300); do [ -f "$out/next.pdf" ] && break; sleep 0.1; done
  [ -f "$out/next.pdf" ] || fail "killed job: the next print made no PDF"
  [ "$(ls -A "$out")" = next.pdf ] || fail "killed job: left beside the next PDF: $(ls -A "$out")"
  quit_main "killed job"
}

print_once no-wm
killed_job

start_wm
print_once openbox
stop_wm
echo PASS
