#!/usr/bin/env bash
# `cmake --install` into a temporary prefix, as a user or packager would: the program, the
# help file, the desktop entry (desktop-file-validate must accept it), the icons and the
# manual page land in their places. Then the installed program runs under Xvfb: it opens
# a file, finds its help file in share/bytana (F1 shows the contents), and ends with its
# settings in the per-user store, never in the prefix's bin folder.
source "$(dirname "$0")/xvfb_lib.sh"

BUILD=$(dirname "$BIN")
P="$WORK/prefix"
cmake --install "$BUILD" --prefix "$P" >"$WORK/install.log" 2>&1 || fail "install failed: $(cat "$WORK/install.log")"

for f in bin/bytana share/bytana/bytana.hlp share/applications/bytana.desktop \
         share/man/man1/bytana.1 share/icons/hicolor/{16x16,32x32,48x48,64x64}/apps/bytana.png; do
  [ -s "$P/$f" ] || fail "not installed: $f"
done
[ -x "$P/bin/bytana" ] || fail "bin/bytana is not executable"
for size in 16 32 48 64; do
  file "$P/share/icons/hicolor/${size}x${size}/apps/bytana.png" | grep -q "PNG image data, $size x $size" ||
    fail "the ${size}px icon is not a ${size} x ${size} PNG"
done

DESKTOP="$P/share/applications/bytana.desktop"
desktop-file-validate "$DESKTOP" >"$WORK/validate.log" 2>&1 || fail "desktop-file-validate: $(cat "$WORK/validate.log")"
# Hints are advice; errors and warnings are faults.
grep -Eq "error|warning" "$WORK/validate.log" && fail "desktop-file-validate: $(cat "$WORK/validate.log")"
grep -qx 'Exec=bytana %f' "$DESKTOP" || fail "Exec line"
grep -qx 'Icon=bytana' "$DESKTOP" || fail "Icon line"
grep -q '^MimeType=.*application/octet-stream;' "$DESKTOP" || fail "MimeType line"
grep -qx 'Categories=Utility;Development;' "$DESKTOP" || fail "Categories line"
# The manual page names its sections; it is roff that man can read.
for s in SYNOPSIS KEYS FILES; do grep -q "^\.SH $s" "$P/share/man/man1/bytana.1" || fail "man page lacks $s"; done
echo "PASS (installed files)"

start_xvfb
FILE="$WORK/data.bin"
head -c 700 "$SRC/samples/sample.bin" >"$FILE"
# Root may write any folder: the installed program must still keep its settings out of
# the prefix. The test runs as whoever runs the suite.
"$P/bin/bytana" "$FILE" >"$WORK/run.log" 2>&1 &
PID=$!
PIDS+=("$PID")
MAIN=$(wait_window "DATA.BIN - Bytana" 60) || fail "the installed program did not open the file: $(cat "$WORK/run.log")"
xdotool windowfocus --sync "$MAIN"
sleep 0.3
xdotool key F1
HELP=$(wait_window "Bytana Help" 20) || fail "F1 did not show the installed help file"
xdotool windowfocus --sync "$HELP"
xdotool key Escape
sleep 0.3
xdotool windowfocus --sync "$MAIN"
xdotool key --clearmodifiers ctrl+q
wait_exit "$PID" 20 || fail "Ctrl+Q did not end the installed program"
[ "$EXIT_CODE" = 0 ] || fail "exit code $EXIT_CODE"
[ -e "$P/bin/bytana.ini" ] && fail "settings were written into the prefix's bin folder"
grep -q '^\[DeskTop\]' "$XDG_CONFIG_HOME/win16/bytana.ini" || fail "no settings in the per-user store"
echo "PASS (installed program)"
