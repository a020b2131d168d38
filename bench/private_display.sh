# Sourced by the real-window benchmarks: a private X display for the real binary.
#
# private_display WORK WM: gives the program its own settings, runtime and home folders
# under WORK, starts Xvfb (and openbox when WM is not empty) and exports DISPLAY. Sets
# XPID and WMPID for the caller's clean-up.
private_display() {
  local work=$1 wm=$2
  mkdir -p "$work/config" "$work/run" "$work/home"
  chmod 700 "$work/run"
  export XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/run" HOME="$work/home"
  export SDL_AUDIODRIVER=dummy
  unset WIN16_HOST

  local fifo="$work/displayfd" d
  mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$fifo" >"$work/xvfb.log" 2>&1 &
  XPID=$!
  read -r -t 30 d <"$fifo" || { echo "no Xvfb: $(cat "$work/xvfb.log")" >&2; exit 1; }
  export DISPLAY=":$d"
  for _ in $(seq 1 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
  if [ -n "$wm" ]; then
    openbox >"$work/openbox.log" 2>&1 &
    WMPID=$!
    sleep 1
  fi
}
