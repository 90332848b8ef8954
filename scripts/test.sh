#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
bash "$here/scripts/install-deps.sh"
build=${GRIDHOLT_BUILD_DIR:-$here/build}
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build "$build" -j "$(nproc)"
export GENESIS_USER_DIR
GENESIS_USER_DIR=$(mktemp -d /tmp/gridholt-ci-XXXXXX)
cd "$build"
# Windows and OpenGL need a display: run the suites under a virtual one.
xvfb-run -a -s "-screen 0 1920x1080x24" ctest --output-on-failure -j "$(nproc)" --timeout 1200
