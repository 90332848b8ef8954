// State of the canonical YM2612 shared by the wrapper's files.
#pragma once
#include <cstddef>
#include <cstdint>

#include "sound/ym2612.h"
#include "sound/ym2612_chip.h"

// Channel-mask block: the mask and the masked mix's own filter state, left then right.
struct YmMaskBlock {
    uint32_t mask;      // bits 0-5 FM channels 1-6, bit 6 DAC
    int32_t prev[2];    // masked filter's previous input
    int32_t out[2];     // masked filter's previous output
};

extern Ym2612Chip* s_chip;                      // canonical chip, created on first use, never freed
extern uint32_t s_master_accum;                 // master clocks towards the next sample, 0..1007
extern int32_t s_fm_lpf_prev[2];                // canonical filter's previous input, left and right
extern int32_t s_fm_lpf_out[2];                 // canonical filter's previous output
extern int16_t s_scratch[kYmRingFrames * 2];    // filtered canonical mix
extern int16_t s_raw_scratch[kYmRingFrames * 2];// unfiltered canonical mix
extern int16_t s_aud_scratch[kYmRingFrames * 2];// filtered masked mix
extern int16_t s_aud_raw[kYmRingFrames * 2];    // unfiltered masked mix
extern size_t s_scratch_read;                   // ring indices shared by all four rings
extern size_t s_scratch_write;
extern YmMaskBlock s_aud;                       // channel mask and masked filter
extern bool s_aud_separate;                     // the masked rings differ from the canonical ones
extern bool s_aud_canonical_history;            // masked filter state equals the canonical one
extern bool s_inited;                           // chip exists and has been reset

void ym2612_empty_ring();                       // both indices 0; masked rings follow the mask again
