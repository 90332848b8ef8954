// One host tick of the machine: pads in, one guest frame, the frame's sound-chip writes applied
// and mixed, and the frame's closing work.
#pragma once
#include <cstdint>

#include "machine/sim_input.h"
#include "vdp/sim_hooks.h"

// The caller's sample buffers; any pointer may be null.
struct SimAudioOut {
    int16_t* fm;            // interleaved stereo
    uint64_t fm_capacity;   // stereo frames
    uint64_t* fm_count;     // receives the FM frames produced
    int16_t* psg;           // mono
    uint64_t psg_capacity;  // samples
    uint64_t* psg_count;    // receives the PSG samples produced
};

constexpr uint32_t kSimFrameSpan = 895780;   // master clocks of sound applied per frame
constexpr uint32_t kSimEventCapacity = 262144;

extern SimInput g_sim_input;                // the input the current frame runs with (rollback "input")
extern uint64_t g_sim_process_frames;       // frames stepped by this process
extern uint64_t g_sim_tick_count;           // ticks that ran to the end
extern int g_sim_resimulating;              // the rollback probe runs ticks again: the run's counts leave them out
extern uint64_t g_sim_frame_insn_base;      // g_native_insn_count at the end of the last frame
extern uint64_t g_sim_frame_bus_base;       // s_bus_access_total at the end of the last frame

// sim_step.cpp
int genesis_sim_step(const SimInput* input, const SimAudioOut* out, const SimHooks* hooks); // 1 continue, 0 stop
void sim_step_close_logs();  // closes GENESIS_AUDIO_APPLIEDDUMP and GENESIS_FRAME_LOG, reporting a failed write

// sim_step_events.cpp: the frame's event list between drain and mixing
struct MixerEvent;
uint32_t sim_drain_events(MixerEvent* list, uint32_t max);            // ring to list in ring order, with drain indexes
void sim_pair_guard(MixerEvent* list, uint32_t n);                     // address writes take their data write's stamp
void sim_keep_carried_first(MixerEvent* list, uint32_t n, uint32_t carried); // carried events stay ahead of the frame's own
void sim_sort_events(MixerEvent* list, MixerEvent* scratch, uint32_t n); // stable natural merge sort by stamp
uint32_t sim_carry_over(const MixerEvent* list, uint32_t n);           // push the tail past the span back; returns the kept count

// sim_step_mix.cpp: the frame's events into the chips, their samples into the buffers
struct SimMixResult {
    uint64_t fm_frames;
    uint64_t psg_samples;
};
SimMixResult sim_mix_frame(const MixerEvent* list, uint32_t n, const SimAudioOut* out, bool keep_leftover); // apply and render

// Feedback replay (persistence)
int genesis_replay_begin(SimInput* input);  // 1 run the frame, 0 stop the tick; may replace the input
void genesis_replay_checkpoint();           // after the frame: checkpoint hashes of a recording or playback
