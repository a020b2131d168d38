#!/usr/bin/env bash
# The command line as a new user meets it: --help and --version answer on standard output
# and end with 0 without a window (no display at all is needed); "--" ends the options, so
# a file named "--help" opens; run.sh takes a relative name from the folder it was called
# from, and tries the sample on a copy in the build folder, leaving the clone clean.
source "$(dirname "$0")/xvfb_lib.sh"

# No display: a window could not even be tried.
(
  unset DISPLAY WAYLAND_DISPLAY
  cd "$WORK"
  "$WORK/bin/bytana" --help >"$WORK/help.out" 2>"$WORK/help.err" || fail "--help ended with $?"
  "$WORK/bin/bytana" --version >"$WORK/version.out" 2>"$WORK/version.err" || fail "--version ended with $?"
  rc=0
  "$WORK/bin/bytana" --frobnicate >"$WORK/bad.out" 2>"$WORK/bad.err" || rc=$?
  [ "$rc" = 2 ] || fail "an unknown option ended with $rc"
)
grep -q '^Usage: bytana \[--\] \[FILE\]' "$WORK/help.out" || fail "--help printed: $(cat "$WORK/help.out")"
grep -q '^Bytana v1\.5$' "$WORK/version.out" || fail "--version printed: $(cat "$WORK/version.out")"
[ ! -s "$WORK/help.err" ] && [ ! -s "$WORK/version.err" ] || fail "noise on stderr: $(cat "$WORK"/*.err)"
grep -q "unknown option '--frobnicate'" "$WORK/bad.err" || fail "unknown option: $(cat "$WORK/bad.err")"
[ ! -e "$WORK/bin/bytana.ini" ] || fail "an option run wrote settings"
echo "PASS (options)"

start_xvfb
# A file really named --help, in the folder the program starts from.
mkdir -p "$WORK/files"
printf 'a file named --help' >"$WORK/files/--help"
cd "$WORK/files"
start_bytana "--HELP - Bytana" dash.log -- --help
xdotool key --clearmodifiers ctrl+q
wait_exit "$PID" 20 || fail "Ctrl+Q did not end the program"
echo "PASS (--)"

# run.sh in a copy of the repository whose build step is already done: its own
# bootstrap and cmake are stand-ins that do nothing (the program was built by this run),
# the program is the real one.
REPO="$WORK/repo"
mkdir -p "$REPO/scripts" "$REPO/samples" "$REPO/build" "$WORK/fake"
cp "$SRC/run.sh" "$REPO/run.sh"
cp "$SRC/samples/sample.bin" "$REPO/samples/sample.bin"
printf '#!/bin/sh\nexit 0\n' >"$REPO/scripts/bootstrap.sh"
printf '#!/bin/sh\nexit 0\n' >"$WORK/fake/cmake"
chmod +x "$WORK/fake/cmake"
cp "$WORK/bin/bytana" "$REPO/build/bytana"
export PATH="$WORK/fake:$PATH"
printf 'relative' >"$WORK/files/a.bin"
cd "$WORK"
"$REPO/run.sh" files/a.bin >"$WORK/run1.log" 2>&1 &
PID=$!
PIDS+=("$PID")
MAIN=$(wait_window "A.BIN - Bytana" 30) || fail "run.sh files/a.bin did not open it: $(cat "$WORK/run1.log")"
xdotool windowfocus --sync "$MAIN"
xdotool key --clearmodifiers ctrl+q
wait_exit "$PID" 20 || fail "Ctrl+Q did not end the program"
echo "PASS (run.sh relative)"

SUM=$(md5sum <"$REPO/samples/sample.bin")
"$REPO/run.sh" >"$WORK/run2.log" 2>&1 &
PID=$!
PIDS+=("$PID")
MAIN=$(wait_window "SAMPLE.BIN - Bytana" 30) || fail "run.sh did not open the sample: $(cat "$WORK/run2.log")"
[ -f "$REPO/build/sample.bin" ] || fail "no copy of the sample in the build folder"
xdotool windowfocus --sync "$MAIN"
xdotool key --clearmodifiers ctrl+k
xdotool type --delay 50 41
xdotool key --clearmodifiers ctrl+s
sleep 0.5
xdotool key --clearmodifiers ctrl+q
wait_exit "$PID" 20 || fail "Ctrl+Q did not end the program"
[ "$(md5sum <"$REPO/samples/sample.bin")" = "$SUM" ] || fail "trying the sample changed samples/sample.bin"
[ "$(od -An -tx1 -N1 "$REPO/build/sample.bin" | tr -d ' ')" = 41 ] || fail "the edit did not reach the copy"
echo "PASS (run.sh sample)"
