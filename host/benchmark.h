// The benchmark line of a benchmark or measurement run and the figures it is made of.
#pragma once
#include <cstddef>
#include <cstdint>

#include "persist/rb_digest.h"

constexpr uint64_t kStateHashBasis = 0x14650FB0739D0383ull;  // start of the state and sound-state hashes

// Every field of the line, in line order.
struct BenchmarkReport {
    const char* game;                  // short game id
    uint32_t frames;                   // frames completed
    double seconds;                    // wall time since the start counter
    double cpu_seconds;                // process CPU time since the start
    uint64_t state_hash;               // cosim_state_hash
    uint64_t audio_state_hash;         // its three sound components folded
    const char* workload_scope;        // "uncapped-core", "paced-runtime" or "uncapped-runtime"
    uint32_t requested_frames;         // N of --benchmark / --measure-runtime
    uint32_t audio_flushes;            // sound flush statistics
    uint64_t mixed_fm_frames;
    uint64_t mixed_psg_frames;
    uint64_t audio_pushed_frames;      // bridge statistics; 0 without a device
    uint64_t audio_overflow_drops;
    uint64_t native_register_spans;    // execution-core counters
    uint64_t native_direct_calls;
    uint64_t native_direct_tails;
};

double benchmark_process_cpu_seconds();                      // CLOCK_PROCESS_CPUTIME_ID; 0.0 when unreadable
uint64_t benchmark_audio_state_hash(const uint64_t* sound3); // the three sound components folded in order
int benchmark_format_line(const BenchmarkReport& r, char* buf, size_t size); // the whole line; its length
void benchmark_print_line(const BenchmarkReport& r);         // to standard output, flushed
