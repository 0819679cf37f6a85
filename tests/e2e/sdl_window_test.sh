#!/usr/bin/env bash
# The real SDL window under Xvfb: it opens, takes keys from xdotool and ends
# with exit code 0 on Alt+X.
set -u
binary=$1
work=$(mktemp -d)
# No run reads or leaves settings outside this directory.
export XDG_CONFIG_HOME="$work/config"
trap 'kill $xvfb_pid 2>/dev/null; rm -rf "$work"' EXIT
source "$(dirname "$0")/xvfb.sh"
start_xvfb 1400x1000x24 || exit 1
cd "$work"
# In a sanitizer build the X and D-Bus client libraries that SDL loads report
# leaks of their own at exit; ours are checked by every other test.
DISPLAY=$display SDL_VIDEODRIVER=x11 ASAN_OPTIONS=${ASAN_OPTIONS:-}:detect_leaks=0 "$binary" >"$work/out.log" 2>&1 &
pid=$!
if ! DISPLAY=$display timeout 20 xdotool search --sync --onlyvisible --name '^Veltrane$' >"$work/win" 2>/dev/null; then
  echo "no Veltrane window appeared"; cat "$work/out.log"; kill $pid 2>/dev/null; exit 1
fi
win=$(head -n1 "$work/win")
sleep 0.5
DISPLAY=$display xdotool windowactivate --sync "$win" >/dev/null 2>&1 ||
  DISPLAY=$display xdotool windowfocus "$win" >/dev/null 2>&1
DISPLAY=$display xdotool key --window "$win" alt+x
for _ in $(seq 100); do
  kill -0 $pid 2>/dev/null || break
  sleep 0.1
done
if kill -0 $pid 2>/dev/null; then
  echo "Alt+X did not end Veltrane"; kill $pid; exit 1
fi
wait $pid
code=$?
[ "$code" -eq 0 ] || { echo "exit code $code"; cat "$work/out.log"; exit 1; }
echo "window opened and Alt+X ended it with exit code 0"
