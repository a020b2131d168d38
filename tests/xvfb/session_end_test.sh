#!/usr/bin/env bash
# The end of the session on the real SDL host under Xvfb: SIGTERM and SIGHUP, each with and
# without openbox, in every state a user can leave the program in. Each run starts the real
# binary on an X server of its own, so the runs go side by side. Wanted every time: the
# program ends within a second of the signal, with code 0 and its settings written; a
# print under way is cancelled (the old PDF stays, no temporary file is left); a search
# running stops early; a changed record is asked about, and a second signal while it is
# asked ends the program at once.
source "$(dirname "$0")/xvfb_lib.sh"
ROOT=$WORK
export CUPS_SERVER="$ROOT/no-cups.sock"

# The main window's title for a file.
title_of() { echo "$(basename "$1" | tr a-z A-Z) - Bytana"; }

# send SIGNAL: sends it to the program and notes when.
send() {
  kill -"$1" "$PID"
  SENT=$(date +%s%N)
}

# ends_well [CODE]: the program ended within a second of the signal with CODE (0) and, for
# code 0, wrote its settings.
ends_well() {
  local want=${1:-0} ms
  for _ in $(seq 1 1000); do
    kill -0 "$PID" 2>/dev/null || break
    sleep 0.01
  done
  ms=$((($(date +%s%N) - SENT) / 1000000))
  wait_exit "$PID" 10 || fail "did not end; windows: $(window_names)"
  echo "ended with $EXIT_CODE, $ms ms after the signal"
  [ "$EXIT_CODE" = "$want" ] || fail "exit code $EXIT_CODE, not $want"
  [ "$ms" -le 1000 ] || fail "took $ms ms to end"
  if [ "$want" = 0 ]; then
    grep -q '^\[DeskTop\]' "$WORK/bin/bytana.ini" 2>/dev/null || fail "no settings written"
  fi
}

records() {
  FILE="$WORK/records.bin"
  head -c 25600 /dev/zero >"$FILE"
  start_bytana "$(title_of "$FILE")" out.log "$FILE"
}

# The bytes the program has read so far (rchar of /proc/PID/io).
rchar() {
  local k v
  while read -r k v; do [ "$k" = rchar: ] && { echo "$v"; return 0; }; done <"/proc/$PID/io"
}

case_idle() { records; send "$SIG"; ends_well; }

case_dialog() {
  records
  xdotool key --clearmodifiers ctrl+g
  wait_window "Goto Record" 10 >/dev/null || fail "no Goto Record dialog"
  send "$SIG"
  ends_well
}

case_message_box() {
  records
  xdotool key --clearmodifiers ctrl+g
  local box
  box=$(wait_window "Goto Record" 10) || fail "no Goto Record dialog"
  xdotool windowfocus --sync "$box"
  xdotool type --delay 30 99999
  xdotool key Return
  wait_window "Bad Record Number" 10 >/dev/null || fail "no Bad Record Number box"
  send "$SIG"
  ends_well
}

case_menu() {
  records
  local before
  before=$(visible_windows_of "$PID")
  xdotool key --clearmodifiers alt+f
  sleep 0.5
  [ "$(visible_windows_of "$PID")" -gt "$before" ] || fail "Alt+F opened no menu"
  send "$SIG"
  ends_well
}

# A changed record: asked; Yes saves it and the program ends.
case_changed() {
  records
  xdotool key --clearmodifiers ctrl+k
  xdotool type --delay 30 41
  sleep 0.3
  send "$SIG"
  local box
  box=$(wait_window "File Block Changed" 10) || fail "the changed record was not asked about"
  xdotool windowfocus --sync "$box"
  xdotool key y
  SENT=$(date +%s%N)
  ends_well
  [ "$(od -An -tx1 -N1 "$FILE" | tr -d ' ')" = 41 ] || fail "the record was not saved"
}

# While the changed record is asked about, a second signal ends the program at once, by
# the signal's own default action; the file keeps what it had.
case_second_signal() {
  records
  xdotool key --clearmodifiers ctrl+k
  xdotool type --delay 30 41
  sleep 0.3
  send "$SIG"
  wait_window "File Block Changed" 10 >/dev/null || fail "the changed record was not asked about"
  send "$SIG"
  local code=143
  [ "$SIG" = HUP ] && code=129
  ends_well "$code"
  [ "$(od -An -tx1 -N1 "$FILE" | tr -d ' ')" = 00 ] || fail "the file changed"
}

# A second copy shows "Cannot load multiple instances" before anything else exists.
case_second_copy() {
  records
  local first=$PID
  "$WORK/bin/bytana" >"$WORK/second.log" 2>&1 &
  PID=$!
  PIDS+=("$PID")
  wait_window Error 20 >/dev/null || fail "the second copy showed no box"
  send "$SIG"
  wait_exit "$PID" 10 || fail "the second copy did not end"
  [ "$EXIT_CODE" = 0 ] || fail "the second copy ended with $EXIT_CODE"
  kill -0 "$first" 2>/dev/null || fail "the first copy ended too"
  PID=$first
  send "$SIG"
  ends_well
}

# The box about a file of the command line that is not there, before the main window.
case_missing_file() {
  "$WORK/bin/bytana" "$WORK/missing.bin" >"$WORK/out.log" 2>&1 &
  PID=$!
  PIDS+=("$PID")
  wait_window "Open File" 30 >/dev/null || fail "no Open File box; windows: $(window_names)"
  send "$SIG"
  ends_well
}

# A search through the largest file, which almost matches everywhere; the signal comes
# once it has read a megabyte.
case_search() {
  FILE="$WORK/letters.bin"
  head -c 8388606 /dev/zero | tr '\0' a >"$FILE"
  start_bytana "$(title_of "$FILE")" out.log "$FILE"
  xdotool key --clearmodifiers F2
  local find
  find=$(wait_window "Find String" 10) || fail "no Find String dialog"
  xdotool windowfocus --sync "$find"
  xdotool type --delay 5 "$(printf 'a%.0s' $(seq 1 100))b"
  xdotool key --clearmodifiers alt+i
  sleep 0.3
  local base at last r
  base=$(rchar)
  xdotool key Return
  for _ in $(seq 1 20000); do [ $(($(rchar) - base)) -gt 1000000 ] && break; done
  at=$(($(rchar) - base))
  [ "$at" -gt 1000000 ] || fail "the search did not start"
  send "$SIG"
  last=$at
  for _ in $(seq 1 20000); do
    r=$(rchar 2>/dev/null) && [ -n "$r" ] || break
    last=$((r - base))
  done
  ends_well
  echo "read $at bytes when signalled, $last at the end"
  [ "$last" -lt 6000000 ] || fail "the search ran on to the end ($last bytes read)"
}

# A print of the largest file to a PDF file that exists; the signal comes once the job
# has written its temporary file.
case_print() {
  FILE="$WORK/big.bin"
  head -c 8388606 /dev/urandom >"$FILE"
  local out="$WORK/out"
  mkdir -p "$out"
  echo "the old PDF" >"$out/big.pdf"
  start_bytana "$(title_of "$FILE")" out.log "$FILE"
  ask_print "$out/big.pdf"
  wait_window Bytana 10 >/dev/null || fail "not asked to replace the PDF"
  sleep 0.3
  xdotool key y
  for _ in $(seq 1 2000); do [ "$(ls -A "$out" | wc -l)" -gt 1 ] && break; sleep 0.005; done
  [ "$(ls -A "$out" | wc -l)" -gt 1 ] || fail "the job wrote no temporary file"
  send "$SIG"
  ends_well
  [ "$(cat "$out/big.pdf")" = "the old PDF" ] || fail "the old PDF was replaced"
  [ "$(ls -A "$out")" = big.pdf ] || fail "left beside the PDF: $(ls -A "$out")"
}

# run_one CASE SIGNAL WM: one run in a folder and on an X server of its own.
run_one() {
  local name=$1
  SIG=$2
  WORK="$ROOT/$1-$2-$3"
  XPID=""
  WMPID=""
  PIDS=()
  trap cleanup EXIT
  mkdir -p "$WORK/bin" "$WORK/config" "$WORK/run" "$WORK/home"
  chmod 700 "$WORK/run"
  cp "$BIN" "$WORK/bin/bytana"
  export XDG_CONFIG_HOME="$WORK/config" XDG_RUNTIME_DIR="$WORK/run" HOME="$WORK/home"
  start_xvfb
  [ "$3" = openbox ] && start_wm
  "case_$name"
  echo PASS
}

CASES=(idle dialog message_box menu changed second_signal second_copy missing_file search print)
RUNS=()
for c in "${CASES[@]}"; do
  for sig in TERM HUP; do
    for wm in none openbox; do RUNS+=("$c $sig $wm"); done
  done
done

running=0
for run in "${RUNS[@]}"; do
  # shellcheck disable=SC2086
  (run_one $run) >"$ROOT/${run// /-}.log" 2>&1 &
  running=$((running + 1))
  if [ "$running" -ge 6 ]; then
    wait -n || true
    running=$((running - 1))
  fi
done
wait || true

failed=0
for run in "${RUNS[@]}"; do
  log="$ROOT/${run// /-}.log"
  if tail -n 1 "$log" | grep -qx PASS; then
    echo "ok   $run: $(grep -h '^ended' "$log" | tail -n 1)"
  else
    echo "FAIL $run:"
    sed 's/^/     /' "$log"
    failed=1
  fi
done
[ "$failed" = 0 ] || fail "some runs failed"
echo PASS
