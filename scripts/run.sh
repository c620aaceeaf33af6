#!/usr/bin/env bash
# Starts Tovrin from its program folder.
set -euo pipefail
folder=${1:-build/program}
exec "$folder/tovrin"
