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
(cd "$build" && xvfb-run -a -s "-screen 0 1920x1080x24 -noreset" ctest --output-on-failure -j "$(nproc)" --timeout 1200)

# Sanitizer lane: the whole tree built again with AddressSanitizer and UndefinedBehaviorSanitizer in
# a second folder, and every suite but the long zex and benchmark runs under it.
sanitized=${GRIDHOLT_SANITIZE_BUILD_DIR:-$here/build-sanitize}
cmake -S "$here" -B "$sanitized" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGRIDHOLT_SANITIZE=ON
cmake --build "$sanitized" -j "$(nproc)"
GENESIS_USER_DIR=$(mktemp -d /tmp/gridholt-ci-XXXXXX)
# gcc 12's runtime takes a dynamic TLS block that happens to start 16 bytes into a page for a
# pre-2.25 glibc one and reads a bogus range from before it, and the leak checker's tracer crashes at
# exit; blocks of today's glibc come from malloc and are scanned as heap without the interception.
export ASAN_OPTIONS=detect_leaks=1:detect_stack_use_after_return=0:intercept_tls_get_addr=0
export LSAN_OPTIONS=suppressions=$here/scripts/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
(cd "$sanitized" && xvfb-run -a -s "-screen 0 1920x1080x24 -noreset" ctest --output-on-failure -j "$(nproc)" --timeout 1200 \
    -LE "benchmark|zex")

# Fuzzing lane: every parser of outside input under libFuzzer, a fixed number of inputs each.
bash "$here/scripts/fuzz.sh"
