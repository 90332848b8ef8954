// Stage timing and the end-of-run reports: time-stamp-counter ticks charged to fourteen stage slots
// in a live and an unpresented bank, twenty unit counters per bank, and the reports built from them
// (stages, units, path audit, host-timing hitches). The reports of the machine's own counters are
// machine/machine_reports.h's.
#pragma once
#include <x86intrin.h>

#include <cstdint>
#include <cstdio>

constexpr int kStageBanks = 2;              // 0 live, 1 unpresented
constexpr int kStageSlots = 14;
constexpr int kStageUnits = 20;
constexpr uint32_t kStageFineEvery = 8;     // the per-scanline split is charged on one tick in eight

enum StageSlot : int {
    kStageHost = 0,
    kStageSim = 1,
    kStageM68k = 2,
    kStageZ80 = 3,
    kStageVdp = 4,
    kStageTitleVideo = 5,
    kStageAudioSynth = 6,
    kStageReplay = 7,
    kStageAudioOut = 8,
    kStagePresent = 9,
    kStagePacer = 10,
    kStageRewind = 11,
    kStageNetplay = 12,
    kStageM68kFloor = 13,
};

enum StageUnit : int {
    kUnitTicks = 0,
    kUnitZ80Insns = 1,
    kUnitZ80Cycles = 2,
    kUnitVdpRows = 3,
    kUnitVdpEvalRows = 4,
    kUnitProducerRows = 5,
    kUnitFmSamples = 6,
    kUnitPsgSamples = 7,
    kUnitReplayTicks = 8,
    kUnitRewindCaptures = 9,
    kUnitAudioFlushes = 10,
    kUnitMixFrames = 11,
    kUnitPresents = 12,
    kUnitRamCalls = 13,
    kUnitRamInsns = 14,
    kUnitRamFailures = 15,
    kUnitMisses = 16,
    kUnitMissesSkipped = 17,
    kUnitFloorRuns = 18,
    kUnitFloorInsns = 19,
};

extern uint64_t g_gstage_ticks[kStageBanks][kStageSlots];      // coarse ticks per slot
extern uint64_t g_gstage_fine_ticks[kStageBanks][kStageSlots]; // charged only while g_gstage_fine is set
extern int g_gstage_cur;                    // slot being charged
extern int g_gstage_bank;                   // bank being charged
extern uint64_t g_gstage_mark;              // tick count of the last charge
extern int g_gstage_fine;                   // this tick splits the machine stages
extern uint64_t g_gunit[kStageBanks][kStageUnits]; // unit counters

// Which paths the run used, filled by the stage report.
struct PathAudit {
    const char* vdp;
    const char* z80;
    const char* rb_digest;
    const char* video_mode;
    const char* renderer;
    int trace_server;
    int dev_trace;
    int netplay_built;
    int netplay_active;
    int replay_recording;
    int rewind;
    int interval;
    int hd_scale;
};
extern PathAudit g_gpath;

// What the host shell records for the path audit.
struct StageRunInputs {
    const char* video_cli;                  // video mode text from the command line, or null
    int hd_scale;                           // HD scale in use
    int replay_recording;                   // the feedback replay is initialised, healthy and recording or playing
    uint64_t rewind_captures;               // captures taken by the rewind ring
};
extern StageRunInputs g_gstage_run;
extern char s_stage_renderer[48];           // renderer in use, recorded by the video set-up

extern uint64_t (*g_gstage_clock)();        // tick source of the reports (rdtsc unless replaced)
extern uint64_t (*g_gstage_wall_ns)();      // monotonic nanoseconds (CLOCK_MONOTONIC unless replaced)

inline uint64_t gstage_read_ticks() { return __rdtsc(); }

// Adds the ticks since the last charge to the running slot; the caller then enters its slot.
inline void gstage_charge(uint64_t now) {
    const uint64_t d = now - g_gstage_mark;
    g_gstage_ticks[g_gstage_bank][g_gstage_cur] += d;
    g_gstage_fine_ticks[g_gstage_bank][g_gstage_cur] += g_gstage_fine ? d : 0;
    g_gstage_mark = now;
}

// Charges the running slot and enters `slot`; answers the slot it left, for the caller to restore.
inline int gstage_switch(int slot) {
    gstage_charge(gstage_read_ticks());
    const int prev = g_gstage_cur;
    g_gstage_cur = slot;
    return prev;
}

inline uint64_t& gunit(int unit) { return g_gunit[g_gstage_bank][unit]; } // unit counter of the running bank

// Start of a guest tick: charge, choose the bank, count the tick, decide the fine split.
inline void gstage_tick_begin(int unpresented) {
    gstage_charge(gstage_read_ticks());
    g_gstage_bank = unpresented ? 1 : 0;
    const uint64_t before = g_gunit[g_gstage_bank][kUnitTicks]++;
    g_gstage_fine = before % kStageFineEvery == 0;
}

void gstage_begin();                        // clears the tables and starts accounting (before the frame loop)
bool gstage_print_report(uint64_t frames);  // stage, unit and path-audit report on stderr; false before gstage_begin

struct HitchRing;                           // the host-timing ring the frame loop fills (diagnostics/hitch_ring.h)
void host_timing_dump(const HitchRing* ring, FILE* out); // "[HOST-TIMING]" and the retained "[HOST-HITCH]" lines
int host_timing_dump_requested();           // GENESIS_HOST_TIMING_DUMP set, not empty, not starting with '0'
