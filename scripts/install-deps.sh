#!/usr/bin/env bash
# Installs every Debian package the build, the cartridge and the tests need, and unpacks the Debian
# source of Dear ImGui that the build compiles with 32-bit characters. Safe to run again.
set -euo pipefail
pkgs=(
  build-essential dpkg-dev cmake ninja-build pkg-config git
  libsdl2-dev libgl-dev libgl1-mesa-dri libglx-mesa0 libfreetype-dev libharfbuzz-dev
  libstb-dev libxxhash-dev libtomlplusplus-dev libboost-context-dev
  libgtest-dev libgmock-dev libbenchmark-dev zlib1g-dev
  binutils-m68k-linux-gnu z80asm python3
  clang libclang-rt-14-dev
  xvfb xauth x11-xserver-utils fonts-lato fonts-noto-core fonts-noto-color-emoji
)
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO=sudo
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -q
  $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# The packaged libimgui keeps characters in 16 bits, which cannot hold the emoji planes: the build
# compiles the same release from its Debian source instead (CMake's GRIDHOLT_IMGUI_SOURCE_DIR).
# Each file is checked against the SHA-256 that bookworm's signed Sources index gives it before
# anything is unpacked; an unpacked tree carries the .dsc's hash and is not fetched again.
imgui_version=1.86+ds-1
imgui_dir=/usr/local/src/gridholt/imgui-$imgui_version
imgui_pool=http://deb.debian.org/debian/pool/main/i/imgui
imgui_files=(
  "imgui_1.86+ds-1.dsc a8023a69501688316566ecd615fe98ecc53b11d305205a6636593f7066bdb7c3"
  "imgui_1.86+ds.orig.tar.xz 0dace0e8e57d298eb6e93af12dc19420cb96330832f6495c733b90aeeef11f64"
  "imgui_1.86+ds-1.debian.tar.xz dbf447bb7ab177eda7f1ea70f6f4b85c1e4f9447d473e55e804e4e052ce21d15"
)
dsc_sha=${imgui_files[0]#* }
if [ "$(cat "$imgui_dir/.gridholt-dsc-sha256" 2>/dev/null)" != "$dsc_sha" ]; then
  work=$(mktemp -d /tmp/gridholt-imgui-XXXXXX)
  trap 'rm -rf "$work"' EXIT
  chmod 0755 "$work"
  # apt's downloader runs as its own user when it can write the folder.
  [ "$(id -u)" -ne 0 ] || ! id _apt >/dev/null 2>&1 || chown _apt "$work"
  for f in "${imgui_files[@]}"; do
    name=${f%% *}
    /usr/lib/apt/apt-helper -q download-file "$imgui_pool/${name//+/%2b}" "$work/$name" "SHA256:${f#* }" >/dev/null
  done
  (cd "$work" && echo "$dsc_sha  ${imgui_files[0]%% *}" | sha256sum -c --quiet -)
  # dpkg-source checks the tarballs against the .dsc again and applies Debian's patches.
  (cd "$work" && dpkg-source -x --require-strong-checksums "${imgui_files[0]%% *}" tree >log 2>&1) ||
    { cat "$work/log" >&2; exit 1; }
  $SUDO mkdir -p "$(dirname "$imgui_dir")"
  $SUDO rm -rf "$imgui_dir"
  $SUDO cp -a "$work/tree" "$imgui_dir"
  $SUDO chown -R 0:0 "$imgui_dir"
  # Written last: a copy cut short is unpacked again next time.
  echo "$dsc_sha" | $SUDO tee "$imgui_dir/.gridholt-dsc-sha256" >/dev/null
  echo "Dear ImGui $imgui_version source unpacked in $imgui_dir"
fi
