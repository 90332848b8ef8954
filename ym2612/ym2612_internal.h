// State of the canonical YM2612 shared by the wrapper's files.
#pragma once
#include <cstddef>
#include <cstdint>

#include "ym2612/ym2612.h"
#include "ym2612/ym2612_chip.h"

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

// A channel's output and the DAC word are 9-bit signed, so a ladder sum of six sources stays
// within +-kYmLadderSumMax, and the filter's input within +-kYmFilterInMax.
constexpr int32_t kYmLadderSumMax = kFmChannels * (255 + kYmLadderPos);
static_assert(-256 + kYmLadderNeg == -(255 + kYmLadderPos));
constexpr int32_t kYmLevelNum = 195;            // filter input level
constexpr int32_t kYmLevelDen = 256;
constexpr int32_t kYmFilterInMax = kYmLadderSumMax * kYmScaleNum / kYmScaleDen * kYmLevelNum / kYmLevelDen;

// The DAC word on each side as a channel's output would be there: channel 6's pan bits ($B6 of part
// II) steer it, a side it is not panned to carries its sign.
inline void ym_dac_sides(const Ym2612Chip& chip, int32_t* left, int32_t* right) {
    const int32_t d = static_cast<int16_t>(chip.dac_data << 7) >> 7;
    const FmChannel& ch6 = chip.engine.ch[5];
    *left = fm_pan_side(d, ch6.pan_l);
    *right = fm_pan_side(d, ch6.pan_r);
}

// The chip's output pins over one sample, lr the channels' outputs of this sample, of which only those
// in live may differ from 0: every source through the ladder's offset, channels 1, 3 and 5 of this
// sample, 2, 4 and 6 of the last one (chip.late, which then takes this sample's), the DAC of this
// sample in place of channel 6 while it is on. Scaled; with kMasked also the masked mix, where a
// masked-out source contributes 4 on each side, as a channel giving 0 does.
template <bool kMasked>
inline void ym_ladder_mix(Ym2612Chip& chip, const FmFrame& lr, uint32_t live, uint32_t mask, int32_t* full,
                          int32_t* masked) {
    int32_t sl = 0, sr = 0, ml = 0, mr = 0;
    for (int k = 0; k < kFmChannels; ++k) {
        int32_t v[2] = {0, 0};
        uint32_t bit = k;
        if (k == kFmChannels - 1 && chip.dac_enable) {
            ym_dac_sides(chip, &v[0], &v[1]);
            bit = kYmMaskDacBit;
        } else if (k & 1) {
            v[0] = chip.late[k >> 1][0];
            v[1] = chip.late[k >> 1][1];
        } else if ((live >> k) & 1) {
            v[0] = lr[k][0];
            v[1] = lr[k][1];
        }
        const int32_t l = ym_ladder(v[0]);
        const int32_t r = ym_ladder(v[1]);
        sl += l;
        sr += r;
        if (kMasked) {
            const bool keep = (mask >> bit) & 1;
            ml += keep ? l : kYmLadderPos;
            mr += keep ? r : kYmLadderPos;
        }
    }
    for (int k = 1; k < kFmChannels; k += 2) {
        const bool on = (live >> k) & 1;
        chip.late[k >> 1][0] = on ? lr[k][0] : 0;
        chip.late[k >> 1][1] = on ? lr[k][1] : 0;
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
    const uint32_t live = chip.engine.render(1, kFmChannels, &lr);
    ym_ladder_mix<kMasked>(chip, lr, live, mask, full, masked);
}
