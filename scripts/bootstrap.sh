#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Bytana need, when they
# are missing. Uses sudo when not run as root.
set -euo pipefail

packages=(
  build-essential cmake pkg-config clang clang-format
  libsdl2-dev libcairo2-dev libfontconfig-dev libfreetype-dev libcups2-dev
  libharfbuzz-dev libdeflate-dev
  fonts-liberation2 fonts-dejavu-core fonts-droid-fallback
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  xvfb xauth xdotool x11-utils openbox weston poppler-utils qpdf desktop-file-utils xclip xsel
  libxtst-dev
  xxd locales cups-daemon cups-client python3
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
echo "Installing: ${missing[*]}"
"${sudo_cmd[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq "${missing[@]}"
