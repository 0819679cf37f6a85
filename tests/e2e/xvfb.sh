# Sourced by the window tests. start_xvfb WxHxD starts an X server on a
# display number the server picks itself, so tests running side by side (or
# any other server on the machine) never share one; it sets $display and
# $xvfb_pid and waits until clients can connect. Needs $work.
start_xvfb() {
  : >"$work/display.num"
  Xvfb -displayfd 3 -screen 0 "$1" -nolisten tcp 3>"$work/display.num" >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 100); do
    if [ -s "$work/display.num" ]; then
      display=:$(head -n1 "$work/display.num")
      DISPLAY=$display xdotool getdisplaygeometry >/dev/null 2>&1 && return 0
    fi
    kill -0 "$xvfb_pid" 2>/dev/null || break
    sleep 0.1
  done
  echo "Xvfb did not start:"
  cat "$work/xvfb.log"
  return 1
}
