#!/usr/bin/env bash
# Measures the program's window on a virtual screen of its own (Xvfb, 1600 x 1000):
#   tools/window-timing.sh first-frame [--runs N] [PROGRAM FOLDER]
#   tools/window-timing.sh idle-cpu [--seconds S] [PROGRAM FOLDER]
# The folder defaults to build/program; the measuring is done by build/tools/window-timing.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
mode=${1:?first-frame or idle-cpu}
shift
options=()
if [ $# -ge 2 ] && [[ $1 == --* ]]; then
  options=("$1" "$2")
  shift 2
fi
folder=$(realpath "${1:-$here/build/program}")
exec xvfb-run -a -s "-screen 0 1600x1000x24" "$here/build/tools/window-timing" "$mode" "${options[@]}" "$folder"
