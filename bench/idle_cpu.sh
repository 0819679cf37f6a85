#!/usr/bin/env bash
# Idle CPU of the real window: starts Veltrane under Xvfb, lets it sit for a
# few seconds and prints the share of one core it used.
set -eu
binary=${1:-build/veltrane}
seconds=${2:-5}
display=:$((500 + RANDOM % 400))
Xvfb "$display" -screen 0 1400x1000x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null' EXIT
sleep 1
DISPLAY=$display "$binary" >/dev/null 2>&1 &
pid=$!
sleep 2
ticks() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
t0=$(ticks)
sleep "$seconds"
t1=$(ticks)
hz=$(getconf CLK_TCK)
kill "$pid"
awk -v a="$t0" -v b="$t1" -v hz="$hz" -v s="$seconds" \
  'BEGIN { printf "idle CPU: %.2f %% of one core over %d s\n", 100 * (b - a) / hz / s, s }'
