#!/usr/bin/env bash
# Measures the program's window beside a bare SDL window on a virtual screen of its own (Xvfb,
# 1600 x 1000):
#   tools/window-timing.sh first-frame [--runs N] [PROGRAM FOLDER]
#   tools/window-timing.sh idle-cpu [--seconds S] [--runs N] [PROGRAM FOLDER]
# The folder defaults to build/program; the measuring is done by build/tools/window-timing. Run it
# under taskset to keep the program, the bare window and the virtual screen on the same cores;
# WINDOW_TIMING_DISPLAY=N takes the first free X display from N on (default 99).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
mode=${1:?first-frame or idle-cpu}
shift
options=()
while [ $# -ge 2 ] && [[ $1 == --* ]]; do
  options+=("$1" "$2")
  shift 2
done
folder=$(realpath "${1:-$here/build/program}")
exec xvfb-run -n "${WINDOW_TIMING_DISPLAY:-99}" -a -s "-screen 0 1600x1000x24" "$here/build/tools/window-timing" "$mode" "${options[@]}" "$folder"
