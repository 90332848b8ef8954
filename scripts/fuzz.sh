#!/usr/bin/env bash
# Fuzzing lane: the parsers of outside input built with clang, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer (build-fuzz/), each target run over a fixed number of inputs grown from
# its seed corpus in tests/fuzz/corpus/<target>/. Any sanitizer report, crash, leak or hang fails.
#   bash scripts/fuzz.sh                   every target, GRIDHOLT_FUZZ_RUNS inputs each
#   bash scripts/fuzz.sh TARGET [ARGS...]  one target, libFuzzer's own arguments after it
#                                          (say -max_total_time=3600 for an hour)
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${GRIDHOLT_FUZZ_BUILD_DIR:-$here/build-fuzz}
runs=${GRIDHOLT_FUZZ_RUNS:-4000}
CC=clang CXX=clang++ cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGRIDHOLT_FUZZ=ON >/dev/null
cmake --build "$build" -j "$(nproc)" --target gridholt_fuzzers

work=$(mktemp -d /tmp/gridholt-fuzz-lane-XXXXXX)
export ASAN_OPTIONS=detect_leaks=1:detect_stack_use_after_return=0:intercept_tls_get_addr=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy

# One target in a working folder of its own; new inputs go there, the seeds in the tree stay as they are.
run_target() {
    local t=$1
    shift
    local dir=$work/$t
    mkdir -p "$dir/corpus"
    (cd "$dir" && "$build/tests/fuzz/fuzz_$t" -seed=1 -timeout=60 -rss_limit_mb=4096 -max_len=65536 \
        -close_fd_mask=3 -artifact_prefix="$dir/" "$@" "$dir/corpus" "$here/tests/fuzz/corpus/$t") >"$dir/log" 2>&1
}

if [ $# -gt 0 ]; then
    t=$1
    shift
    [ -x "$build/tests/fuzz/fuzz_$t" ] || { echo "no fuzz target $t" >&2; exit 2; }
    echo "fuzzing $t in $work"
    run_target "$t" "$@" || { tail -n 60 "$work/$t/log"; exit 1; }
    tail -n 3 "$work/$t/log"
    exit 0
fi

targets=$(cd "$here/tests/fuzz/corpus" && ls)
failed=()
pids=()
for t in $targets; do
    run_target "$t" -runs="$runs" &
    pids+=("$!:$t")
done
for p in "${pids[@]}"; do
    wait "${p%%:*}" || failed+=("${p#*:}")
done
for t in $targets; do
    printf '%-16s %s\n' "$t" "$(grep -E '^Done|^#[0-9]+.*DONE' "$work/$t/log" | tail -n 1)"
done
if [ ${#failed[@]} -gt 0 ]; then
    for t in "${failed[@]}"; do
        echo "=== fuzz target $t failed (inputs and log kept in $work/$t) ==="
        tail -n 60 "$work/$t/log"
    done
    exit 1
fi
rm -rf "$work"
