// The rollback probe: armed by the environment, it snapshots the machine every `period` ticks,
// records the next `depth` ticks' inputs and digests, restores the snapshot, checks the restore
// and re-simulates the ticks, which must give the same digests. Also the one-shot self-test
// (GENESIS_RB_SELFTEST) and the rewind test (GENESIS_RB_REWIND_TEST). Reports on standard error.
// GENESIS_RB_PROBE_FLOOR=1 restores each window's start as a loaded state file instead: the file
// image taken there, applied, and the game resumed on the interpreter floor; the machine's parts
// (not the call chain, the scheduler words or the host's input) must match the live run's.
#pragma once
#include <cstdint>

struct SimHooks;

struct RbProbeSettings {
    int period;                             // 0: the periodic probe is off
    int depth;
    int statics, stackscan;
    int floor;                              // restore through the state file and the floor
    int64_t rewind_test;                    // tick, or -1
    int64_t selftest;                       // tick, or -1
};

RbProbeSettings probe_parse_env(const char* probe, const char* rewind_test, const char* statics,
                                const char* stackscan, const char* selftest,
                                const char* floor); // the environment's texts (null unset)
void probe_read_env();                      // once, on the first question
int rb_probe_armed();
void rb_probe_pre_tick();
void rb_probe_post_tick();
void rb_probe_report();                     // the cost, size and summary lines at the end of a run
int genesis_rb_selftest();                  // the self-test's failures (0: PASS)
extern const SimHooks* g_rb_probe_resim_hooks; // hooks of re-simulated ticks (the host's)
