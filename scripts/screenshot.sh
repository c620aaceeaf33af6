#!/usr/bin/env bash
# Starts Tovrin on a virtual screen of its own, plays a few chess moves against the persona with
# the mouse (xdotool) and writes a screenshot of the whole screen: scripts/screenshot.sh [PNG]
# [PROGRAM FOLDER]. Needs `bash scripts/setup.sh --look` once.
set -euo pipefail
out=$(realpath -m "${1:-build/screenshot.png}")
folder=$(realpath "${2:-build/program}")
bash "$(dirname "$0")/setup.sh" --look

if [ -z "${INSIDE_XVFB:-}" ]; then
  INSIDE_XVFB=1 exec xvfb-run -a -s "-screen 0 1600x1000x24" bash "$0" "$out" "$folder"
fi

"$folder/tovrin" &
program=$!
trap 'kill $program 2>/dev/null || true' EXIT
window=""
for _ in $(seq 100); do
  window=$(xdotool search --onlyvisible --name "Tovrin" 2>/dev/null | head -1 || true)
  [ -n "$window" ] && break
  sleep 0.1
done
[ -n "$window" ] || { echo "no window appeared" >&2; exit 1; }
# The first window found can be a short-lived one of the start-up: look again once it has settled.
sleep 2
window=$(xdotool search --onlyvisible --name "Tovrin" | tail -1)
xdotool windowmove "$window" 0 0 windowsize "$window" 1260 810
sleep 1

# Window pixels of a board square (file a..h, rank 1..8) at the canvas's own size.
square() {
  local file=$(( $(printf '%d' "'$1") - 97 )) rank=$2
  local size=$(( 610 * 100 / 8 ))
  echo $(( 310 + (file * size + size / 2) / 100 )) $(( 110 + ((8 - rank) * size + size / 2) / 100 ))
}
# Click-click for a move, then time for the persona to answer.
move() {
  xdotool mousemove --window "$window" $(square "${1:0:1}" "${1:1:1}") click 1
  sleep 0.3
  xdotool mousemove --window "$window" $(square "${1:2:1}" "${1:3:1}") click 1
  sleep 4
}
move e2e4
move g1f3
move f1c4
# A piece picked up: the selection and its targets show on the screenshot.
xdotool mousemove --window "$window" $(square b 1) click 1
sleep 1
import -window root "$out"
echo "$out"
