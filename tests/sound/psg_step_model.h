// A model of the Genesis PSG stepped one sample at a time, as the chip facts give it: the oracle
// for the generator's fast paths and the benchmark's output.
#pragma once
#include <algorithm>
#include <cstdint>

#include "sound/sega_psg_internal.h"
#include "tests/sound/psg_util.h"

// Give it the same writes and advances, in the same order, as the generator under test; its
// samples are appended to the caller's PsgSamples.
struct StepModel {
    uint16_t period[3] = {1, 1, 1};
    // Starting at 1, each tone counter expires on the first sample, so tones go high at once.
    int32_t counter[3] = {1, 1, 1};
    uint8_t tone_out[3] = {};
    uint8_t atten[4] = {15, 15, 15, 15};
    uint8_t noise_ctrl = 0, noise_phase = 0, noise_out = 0, latch = 0;
    int32_t noise_counter = 16;
    uint16_t lfsr = 0x8000;
    int32_t prev_in = 0, prev_out = 0;
    uint32_t leftover = 0;

    // A byte without bit 7 goes to the register latched last. 0x8A then 0x3F gives tone 0 period
    // 10, then 0x3F0 | 10 = 1018.
    void write(uint8_t b) {
        if (b & 0x80) latch = (b >> 4) & 7;
        const int ch = latch >> 1;
        if (latch & 1)
            atten[ch] = b & 15;
        else if (ch == 3)
            noise_ctrl = b & 7, lfsr = 0x8000;
        else if (b & 0x80)
            period[ch] = static_cast<uint16_t>((period[ch] & 0x3F0) | (b & 15));
        else
            period[ch] = static_cast<uint16_t>((b & 0x3F) << 4 | (period[ch] & 15));
    }
    static bool expire(int32_t* c, int32_t reload) {
        // The old value is tested, so a reload of 3 expires on every third call and a reload of 1
        // on every call.
        if ((*c)-- > 1) return false;
        *c = reload;
        return true;
    }
    void sample(PsgSamples* out) {
        int32_t x = 0;
        for (int ch = 0; ch < 3; ++ch) {
            // The period is read only at expiry, so a new one waits for the current count to
            // finish.
            if (expire(&counter[ch], period[ch] ? period[ch] : 1)) tone_out[ch] ^= 1;
            x += tone_out[ch] ? kSnVol[atten[ch]] : -kSnVol[atten[ch]];
        }
        const int32_t rate = noise_ctrl & 3;
        // The phase flips only when the counter expires, since && skips it otherwise. Rate 0
        // therefore shifts every 2 x 16 = 32 samples.
        if (expire(&noise_counter, rate == 3 ? (period[2] ? period[2] : 1) : 16 << rate) && (noise_phase ^= 1)) {
            noise_out = lfsr & 1;   // every other expiry shifts; the bit moved out is heard
            lfsr = psg_noise_shift(lfsr, noise_ctrl & 4);
        }
        x += noise_out ? kSnVol[atten[3]] : -kSnVol[atten[3]];
        // Division truncates toward zero; a right shift would round negative values down and
        // differ.
        const int64_t v = (2517 * (static_cast<int64_t>(x) + prev_in) + 60504 * static_cast<int64_t>(prev_out)) / 65536;
        prev_in = x;
        prev_out = static_cast<int32_t>(std::clamp<int64_t>(v, -32768, 32767));
        out->raw.push_back(static_cast<int16_t>(x));
        out->filtered.push_back(static_cast<int16_t>(prev_out));
    }
    void advance(uint32_t clocks, PsgSamples* out) {
        // Summed in 64 bits so large clock counts cannot wrap. A leftover of 17 plus 463 clocks
        // gives two samples and leaves 0.
        const uint64_t total = uint64_t{leftover} + clocks;
        leftover = static_cast<uint32_t>(total % 240);
        for (uint64_t i = 0; i < total / 240; ++i) sample(out);
    }
};
