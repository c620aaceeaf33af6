#!/usr/bin/env bash
# Installs what building, running and testing Tovrin needs on Debian 12.
# Only missing packages are installed; a machine that has them all is left alone.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  libsdl2-dev libx11-dev libcairo2-dev libpango1.0-dev
  fonts-noto-core fonts-noto-cjk fonts-dejavu-core
  libssl-dev zlib1g-dev
  stockfish fairy-stockfish
  zenity xvfb xauth tidy
  clang libclang-rt-14-dev
)

# `setup.sh --look` adds what scripts/screenshot.sh drives and captures the real window with.
if [ "${1:-}" = "--look" ]; then
  packages+=(xdotool imagemagick)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

sudo=""
if [ "$(id -u)" -ne 0 ]; then
  sudo="sudo"
fi

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
