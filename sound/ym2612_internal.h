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

constexpr int32_t kYmLadderNeg = -3;            // discrete YM2612: a negative output reads 3 lower
constexpr int32_t kYmLadderPos = 4;             // and a non-negative one 4 higher
constexpr int32_t kYmScaleNum = 8192;           // ladder sum to 16-bit range
constexpr int32_t kYmScaleDen = 390;
constexpr uint32_t kYmMaskDacBit = 6;

inline int32_t ym_ladder(int32_t v) {
    return v < 0 ? v + kYmLadderNeg : v + kYmLadderPos;
}

inline int ym_fm_channels(const Ym2612Chip& chip) { return chip.dac_enable ? 5 : 6; }   // the DAC takes channel 6

// A channel's output and the DAC word are 9-bit signed, so a ladder sum of six sources stays
// within +-kYmLadderSumMax, and the filter's input within +-kYmFilterInMax.
constexpr int32_t kYmLadderSumMax = kFmChannels * (255 + kYmLadderPos);
static_assert(-256 + kYmLadderNeg == -(255 + kYmLadderPos));
constexpr int32_t kYmLevelNum = 195;            // filter input level
constexpr int32_t kYmLevelDen = 256;
constexpr int32_t kYmFilterInMax = kYmLadderSumMax * kYmScaleNum / kYmScaleDen * kYmLevelNum / kYmLevelDen;

// The DAC's ladder value on each side: channel 6's pan bits ($B6 of part II) steer it.
inline void ym_dac_ladder(const Ym2612Chip& chip, int32_t* left, int32_t* right) {
    const int32_t d = ym_ladder(static_cast<int16_t>(chip.dac_data << 7) >> 7);
    const FmChannel& ch6 = chip.engine.ch[5];
    *left = ch6.pan_l ? d : kYmLadderPos;
    *right = ch6.pan_r ? d : kYmLadderPos;
}

// Sums one sample of the channels' outputs lr, of which only those in live may differ from 0:
// every source with its ladder offset (the DAC in place of channel 6), scaled; with kMasked also
// the masked mix, where a masked-out source contributes 4 on each side, as a channel giving 0 does.
template <bool kMasked>
inline void ym_ladder_mix(const Ym2612Chip& chip, const FmFrame& lr, uint32_t live, uint32_t mask, int32_t* full,
                          int32_t* masked) {
    const int channels = ym_fm_channels(chip);
    const int32_t quiet = (channels - __builtin_popcount(live)) * kYmLadderPos;
    const int32_t masked_quiet = (channels - __builtin_popcount(live & mask)) * kYmLadderPos;
    int32_t sl = quiet, sr = quiet, ml = masked_quiet, mr = masked_quiet;
    for (uint32_t m = live; m; m &= m - 1) {
        const int k = __builtin_ctz(m);
        const int32_t l = ym_ladder(lr[k][0]);
        const int32_t r = ym_ladder(lr[k][1]);
        sl += l;
        sr += r;
        if (kMasked && ((mask >> k) & 1)) {
            ml += l;
            mr += r;
        }
    }
    if (chip.dac_enable) {
        int32_t l, r;
        ym_dac_ladder(chip, &l, &r);
        sl += l;
        sr += r;
        if (kMasked) {
            const bool keep = (mask >> kYmMaskDacBit) & 1;
            ml += keep ? l : kYmLadderPos;
            mr += keep ? r : kYmLadderPos;
        }
    }
    full[0] = sl * kYmScaleNum / kYmScaleDen;
    full[1] = sr * kYmScaleNum / kYmScaleDen;
    if (kMasked) {
        masked[0] = ml * kYmScaleNum / kYmScaleDen;
        masked[1] = mr * kYmScaleNum / kYmScaleDen;
    }
}

// Clocks the chip once and sums the sample as ym_ladder_mix does.
template <bool kMasked>
inline void ym_ladder_sums(Ym2612Chip& chip, uint32_t mask, int32_t* full, int32_t* masked) {
    FmFrame lr;
    const uint32_t live = chip.engine.render(1, ym_fm_channels(chip), &lr);
    ym_ladder_mix<kMasked>(chip, lr, live, mask, full, masked);
}
