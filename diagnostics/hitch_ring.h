// The frame loop's slow passes: each pass's phases in microseconds, kept in a ring the timing
// report reads.
#pragma once
#include <cstdint>

// Phases of a pass, in hitch-record order.
enum LoopPhase : int {
    kPhaseInput, kPhaseSimulation, kPhaseReserved, kPhasePost, kPhaseAudio, kPhasePersistence, kPhasePresent,
    kPhaseLayout, kPhasePacer, kPhaseCount,
};

constexpr int kHitchRingSize = 128;

struct HitchRecord {
    uint32_t frame;
    uint32_t total_us;
    uint32_t phase_us[kPhaseCount];
    uint64_t conceals;
    uint64_t repeated;
    uint32_t lock_us;
    uint32_t callback_us;
    uint32_t fill_us;
};

struct HitchRing {
    HitchRecord records[kHitchRingSize];    // record i in slot i mod 128
    uint32_t count;                         // hitches ever recorded
    uint32_t max_frame_us;                  // longest pass
};
