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
# Windows and OpenGL need a display: run the suites under a virtual one.
(cd "$build" && xvfb-run -a -s "-screen 0 1920x1080x24" ctest --output-on-failure -j "$(nproc)" --timeout 1200)

# Sanitizer lane: the whole tree built again with AddressSanitizer and UndefinedBehaviorSanitizer in
# a second folder, and every suite but the long zex and benchmark runs under it.
sanitized=${GRIDHOLT_SANITIZE_BUILD_DIR:-$here/build-sanitize}
cmake -S "$here" -B "$sanitized" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGRIDHOLT_SANITIZE=ON
cmake --build "$sanitized" -j "$(nproc)"
GENESIS_USER_DIR=$(mktemp -d /tmp/gridholt-ci-XXXXXX)
export ASAN_OPTIONS=detect_leaks=1:detect_stack_use_after_return=0
export LSAN_OPTIONS=suppressions=$here/scripts/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
(cd "$sanitized" && xvfb-run -a -s "-screen 0 1920x1080x24" ctest --output-on-failure -j "$(nproc)" --timeout 1200 \
    -LE "benchmark|zex")
