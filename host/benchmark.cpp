/*
 * Turns a filled BenchmarkReport into one tagged JSON line on standard output. The caller supplies
 * raw counts and times; the rates are worked out here while formatting.
 */
#include "host/benchmark.h"

#include <time.h>

#include <cstdio>

namespace {
// Includes the terminator. A longer line would be cut by snprintf and lose its closing brace and
// newline, so check this when adding fields.
constexpr size_t kLineMax = 1536;
}  // namespace

// Counts the CPU time of all threads together, so a difference of two readings can exceed the wall
// time.
double benchmark_process_cpu_seconds() {
    timespec ts{};
    if (clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts) != 0) return 0.0;
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

// Reads exactly three words. Each step feeds on the hash before it, so swapping two components
// changes the result.
uint64_t benchmark_audio_state_hash(const uint64_t* sound3) {
    uint64_t h = kStateHashBasis;
    for (int i = 0; i < 3; ++i) h = cosim_fnv_u64(h, sound3[i]);
    return h;
}

int benchmark_format_line(const BenchmarkReport& r, char* buf, size_t size) {
    // 600 frames in 10 s give 60 fps and 16.667 ms per frame. A zero divisor yields 0.0, since inf
    // or nan would not be valid JSON.
    const double fps = r.seconds > 0.0 ? r.frames / r.seconds : 0.0;
    const double ms_per_frame = r.frames ? r.seconds * 1000.0 / r.frames : 0.0;
    const double cpu_fps = r.cpu_seconds > 0.0 ? r.frames / r.cpu_seconds : 0.0;
    // Strings go in unescaped, so game and workload_scope must hold no quotes or backslashes.
    return std::snprintf(
        buf, size,
        "ZODEZUVUVODUZ_BENCHMARK {\"game\":\"%s\",\"frames\":%u,\"seconds\":%.9f,\"fps\":%.3f,\"ms_per_frame\":%.6f,"
        "\"cpu_seconds\":%.9f,\"cpu_fps\":%.3f,\"cpu_cycles\":%llu,\"cycles_per_frame\":%.3f,"
        "\"state_fnv1a64\":\"%016llX\",\"audio_state_fnv1a64\":\"%016llX\",\"vdp_plane_impl\":\"%s\","
        "\"host_wait_native\":%s,\"rb_digest_impl\":\"%s\",\"workload_scope\":\"%s\",\"requested_frames\":%u,"
        "\"complete\":%s,\"audio_flushes\":%u,\"mixed_fm_frames\":%llu,\"mixed_psg_frames\":%llu,"
        "\"audio_pushed_frames\":%llu,\"audio_overflow_drops\":%llu,\"native_register_spans\":%llu,"
        "\"native_direct_calls\":%llu,\"native_direct_tails\":%llu}\n",
        r.game, r.frames, r.seconds, fps, ms_per_frame, r.cpu_seconds, cpu_fps, 0ull, 0.0,
        static_cast<unsigned long long>(r.state_hash), static_cast<unsigned long long>(r.audio_state_hash), "BATCHED",
        "false", "XXH64-v0.8.3", r.workload_scope, r.requested_frames, r.frames == r.requested_frames ? "true" : "false",
        r.audio_flushes, static_cast<unsigned long long>(r.mixed_fm_frames),
        static_cast<unsigned long long>(r.mixed_psg_frames), static_cast<unsigned long long>(r.audio_pushed_frames),
        static_cast<unsigned long long>(r.audio_overflow_drops), static_cast<unsigned long long>(r.native_register_spans),
        static_cast<unsigned long long>(r.native_direct_calls), static_cast<unsigned long long>(r.native_direct_tails));
}

void benchmark_print_line(const BenchmarkReport& r) {
    char line[kLineMax];
    benchmark_format_line(r, line, sizeof line);
    std::fputs(line, stdout);
    std::fflush(stdout);
}
