#!/usr/bin/env bash
# The main window comes back where it was left: five starts and exits leave Top and Left
# in bytana.ini as they were, under a window manager (openbox, which adds a frame) and
# without one.
source "$(dirname "$0")/xvfb_lib.sh"
start_xvfb

ini() { sed -n "s/^$1=//p" "$WORK/bin/bytana.ini" | tr -d '\r'; }

cycles() {
  local label=$1 first_top first_left
  printf '[DeskTop]\nTop=300\nLeft=200\n' >"$WORK/bin/bytana.ini"
  for i in 1 2 3 4 5; do
    start_bytana Bytana "$label$i.log"
    quit_main "$label"
    if [ "$i" = 1 ]; then
      first_top=$(ini Top)
      first_left=$(ini Left)
    fi
    echo "$label cycle $i: Top=$(ini Top) Left=$(ini Left)"
  done
  [ "$(ini Top)" = 300 ] && [ "$(ini Left)" = 200 ] ||
    fail "$label: the window moved from Top=300 Left=200 to Top=$(ini Top) Left=$(ini Left) (first exit: $first_top, $first_left)"
}

# A position that does not fit 16 bits is read as the default, and one wholly above the
# screen is brought back to show the window's last 20 rows: the window is on the screen,
# and stays so at the next start.
off_screen() {
  local label=$1 desktop=$2 X Y WIDTH HEIGHT
  printf '[DeskTop]\n%b\n' "$desktop" >"$WORK/bin/bytana.ini"
  for i in 1 2; do
    start_bytana Bytana "off-$label$i.log"
    eval "$(xdotool getwindowgeometry --shell "$MAIN")"
    echo "$label start $i: x=$X y=$Y, ${WIDTH}x$HEIGHT"
    [ $((Y + HEIGHT)) -gt 0 ] && [ "$Y" -lt 768 ] && [ $((X + WIDTH)) -gt 0 ] && [ "$X" -lt 1024 ] ||
      fail "$label: the window starts off the screen at x=$X y=$Y"
    quit_main "$label"
  done
  echo "$label: written back Top=$(ini Top) Left=$(ini Left)"
}
off_screen beyond 'Top=99999\nLeft=70000'
off_screen above 'Top=34463\nLeft=40000'

cycles bare
start_wm
cycles openbox
stop_wm
echo PASS
