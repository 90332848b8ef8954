// The runner's command line: options, validation and the automation decision.
#pragma once
#include <cstdint>
#include <string>

#include "settings/rom_limits.h"

struct RunOptions {
    std::string capture_out;        // --capture-out
    int capture_width = 1920;       // --capture-size
    int capture_height = 1080;
    uint32_t capture_from = 0;      // --capture-from
    uint32_t capture_to = 0;        // --capture-to, when capture_to_given
    bool capture_to_given = false;
    uint32_t capture_every = 1;     // --capture-every; 0 is taken as 1
    std::string capture_wav;        // --capture-wav
    uint32_t exit_at_frame = 0;     // --exit-at-frame
    std::string load_state;         // --load-state
    uint32_t max_frames = 0;        // --max-frames; after validation the run's frame limit (0 none)
    bool runtime_uncapped = false;  // --runtime-uncapped
    uint32_t measure_runtime = 0;   // --measure-runtime N (0 = not given)
    uint32_t benchmark = 0;         // --benchmark N (0 = not given)
    std::string framelog;           // --framelog
    bool turbo = false;             // --turbo; fast-forward from the start
    bool launcher = false;          // --launcher
    bool launcher_unless_skipped = false;  // --launcher-unless-skipped: --launcher until "Skip launcher on boot"
    std::string replay_diagnostic;  // --replay-diagnostic
    bool no_launcher = false;       // --no-launcher
    double target_fps = 0.0;        // --target-fps (0 = not given)
    uint32_t snd_dump_frame = 0;    // --snd-dump-frame
    uint32_t snd_dump_vint = 0;     // --snd-dump-vint
    int psg_vol_div = 8;            // --psg-vol-div, 1..64
    int32_t script_start = -1;      // --script-start frame, -1 none
    int32_t script_right = -1;      // --script-right frame, -1 none
    std::string mem_write_log;      // --mem-write-log
    std::string wav;                // --wav
    std::string pacing;             // --pacing
    bool pacing_given = false;
    std::string interlace_display;  // --interlace-display
    bool interlace_display_given = false;
    uint32_t hash_frames = 0;       // --hash-frames
    bool hash_on_mode = false;      // --hash-on-mode
    std::string input_script;       // --input-script
    std::string exec_coverage_out;  // --exec-coverage-out
    bool yield_log = false;         // --yield-log, or GENESIS_YIELD_LOG set and not starting with '0'
    bool fresh_evidence = false;    // --fresh-evidence
    std::string rom_path;           // last argument that does not begin with '-'
    bool rom_path_given = false;
    bool help = false;              // --help or -h: the list was printed, the program ends with 0

    // Decided by validation.
    bool capture_mode = false;      // --capture-out, --capture-size or --capture-wav given
    bool measurement = false;       // a measured run of measure_runtime frames
    bool automation = false;        // automation by flag (benchmark, measurement, capture, replay, --no-launcher)
    bool automation_option = false; // an option that marks the run as automated is in force
};

extern RunOptions g_run_options; // the parsed command line

constexpr int kExitUsage = 2;

int run_options_parse(int argc, char** argv, RunOptions* out); // 0, or the exit code after printing why
bool run_options_is_automation(const RunOptions& o);           // also looks at the automation variables
