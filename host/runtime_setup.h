// Machine reset and run-time set-up: everything between opening the window and the first pass of
// the frame loop, in its fixed order, and the values it decides for the loop and the end of the run.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "host/run_options.h"
#include "settings/app_config.h"


constexpr int kDebugTextMax = 31;
constexpr size_t kHdSlotBytes = 6227248;
constexpr int kHdSlots = 3;

// debug.ini beside the settings.
struct DebugIni {
    int present;                            // the file exists
    double target_fps;                      // 0 = none
    char pacing[kDebugTextMax + 1];
    char interlace_display[kDebugTextMax + 1];
};

struct RewindConfig {
    int enabled;
    int depth;                              // snapshots, 4..240
    int interval;                           // frames, 1..60
};

// What the set-up leaves for the loop and the end of the run.
struct RuntimeState {
    DebugIni debug;
    FILE* frame_log;                        // --framelog, or null
    FILE* present_trace;                    // GENESIS_PRESENT_TRACE, or null
    int rb_digest = -1;                     // -1 undecided, then 0 or 1
    RewindConfig rewind;
    uint8_t* hd_slots[kHdSlots];            // high-resolution frame slots, or null
    int hd_enabled;
    uint8_t* cold_snapshot;                 // the cold machine, or null
    size_t cold_snapshot_size;
    int wav_open;                           // --wav recording running
    uint64_t counter_frequency;             // performance counter ticks per second
    uint64_t start_counter;                 // benchmark or measurement start
    double start_cpu_seconds;
};

extern RuntimeState g_runtime;

// Decisions (tested without a machine)
int debug_ini_parse_line(const char* line, DebugIni* d);           // 1 when the line set a known key
int debug_ini_read(const char* path, DebugIni* d);                 // 1 when the file exists
int runtime_interlace_mode(const RunOptions& opts, const DebugIni& d, int current); // 0 tv, 1 raw; printed
RewindConfig runtime_rewind_config(const AppConfig& cfg);          // settings, then the environment, clamped
std::string runtime_yield_log_path(const char* env_value);         // the yield log's file

// The whole sequence; 0, or the exit code after printing why.
int runtime_setup(std::vector<uint8_t>& image, const std::string& rom_path, const RunOptions& opts);
void runtime_release();                     // frees what the set-up allocated
