#!/usr/bin/env bash
# Starts Tovrin from its program folder; without a display, on a virtual one.
set -euo pipefail
folder=${1:-build/program}
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1600x1000x24" "$folder/tovrin"
fi
exec "$folder/tovrin"
