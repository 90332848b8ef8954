#!/usr/bin/env bash
# Installs what is missing, builds the runner and opens the launcher on the bundled cartridge, or the
# game straight away once "Skip launcher on boot" is ticked (--launcher brings the launcher back).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
bash "$here/scripts/install-deps.sh"
build=${GRIDHOLT_BUILD_DIR:-$here/build}
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build "$build" -j "$(nproc)" --target gridholt gridholt_cartridge gridholt_assets
exec "$build/gridholt" --launcher-unless-skipped "$@" "$build/cartridge/gridholt.bin"
