#!/usr/bin/env bash
# Installs every Debian package the build, the cartridge and the tests need. Safe to run again.
set -euo pipefail
pkgs=(
  build-essential cmake ninja-build pkg-config git
  libsdl2-dev libgl-dev libgl1-mesa-dri libglx-mesa0 libfreetype-dev libharfbuzz-dev
  libimgui-dev libstb-dev libxxhash-dev libtomlplusplus-dev libboost-context-dev
  libgtest-dev libgmock-dev libbenchmark-dev zlib1g-dev
  binutils-m68k-linux-gnu z80asm python3
  clang libclang-rt-14-dev
  xvfb xauth x11-xserver-utils fonts-lato fonts-noto-core fonts-noto-color-emoji
)
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO=sudo
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
