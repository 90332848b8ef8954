// Pieces shared by the two PSG variants: the attenuation table, the output filter, the tone and
// noise generators stepped one sample at a time or jumped forward over silence.
#pragma once
#include <cstdint>

// Attenuation 0..15 to level: 2 dB a step, 15 off; four channels at 0 sum to 32,764.
constexpr int32_t kSnVol[16] = {8191, 6506, 5168, 4105, 3261, 2590, 2057, 1634,
                                1298, 1031, 819,  650,  516,  410,  326,  0};
constexpr int32_t kPsgMaxSum = 4 * 8191;
constexpr uint16_t kNoiseSeed = 0x8000;
constexpr int32_t kNoiseCounterPowerOn = 16;
constexpr int32_t kCounterMax = 1023;

// y = (2517 (x + x') + 60504 y') / 65536: the console's single-pole output low-pass.
constexpr int64_t kPsgLpfInput = 2517;
constexpr int64_t kPsgLpfFeedback = 60504;
constexpr int64_t kPsgLpfOne = 65536;

inline int16_t psg_clamp16(int64_t v) {
    return static_cast<int16_t>(v < -32768 ? -32768 : (v > 32767 ? 32767 : v));
}

// One filter step: returns y and updates the state.
inline int16_t psg_filter(int32_t x, int32_t* prev_in, int32_t* prev_out) {
    const int16_t y = psg_clamp16((kPsgLpfInput * (static_cast<int64_t>(x) + *prev_in) +
                                   kPsgLpfFeedback * static_cast<int64_t>(*prev_out)) / kPsgLpfOne);
    *prev_in = x;
    *prev_out = y;
    return y;
}

inline int32_t psg_eff_period(uint16_t p) {
    return p ? p : 1;   // period 0 counts as 1 on the integrated PSG
}

// The noise counter's reload: 16, 32 or 64, or tone 2's period for rate 3.
inline int32_t psg_noise_reload(uint8_t ctrl, uint16_t tone2_period) {
    const uint32_t rate = ctrl & 3;
    return rate == 3 ? psg_eff_period(tone2_period) : 16 << rate;
}

// One counter tick: true when it expired and took the reload value.
inline bool psg_counter_tick(int32_t* counter, int32_t reload) {
    const int32_t was = (*counter)--;
    if (was > 1) return false;
    *counter = reload;
    return true;
}

// n ticks at a fixed reload value at once; returns the expiries.
inline uint32_t psg_counter_jump(int32_t* counter, int32_t reload, uint32_t n) {
    const uint32_t c = *counter < 1 ? 1u : static_cast<uint32_t>(*counter);
    if (n < c) {
        *counter = static_cast<int32_t>(c - n);
        return 0;
    }
    const uint32_t r = static_cast<uint32_t>(reload);
    const uint32_t past = n - c;
    *counter = static_cast<int32_t>(r - past % r);
    return 1 + past / r;
}

// Sega's 16-bit noise register: white noise feeds bit 0 XOR bit 3 into bit 15, periodic noise
// rotates bit 0 into bit 15.
inline uint16_t psg_noise_shift(uint16_t r, bool white) {
    const uint16_t fb = static_cast<uint16_t>((r ^ (white ? r >> 3 : 0)) & 1);
    return static_cast<uint16_t>(r >> 1 | fb << 15);
}

// GF(2) matrices of 2^k white-noise shifts, k = 0..15, each as 16 columns (image of bit j).
struct PsgNoiseJump {
    bool built;
    uint16_t m[16][16];
};

void psg_noise_jump_build(PsgNoiseJump* j);                                     // by repeated squaring
uint16_t psg_noise_advance(PsgNoiseJump* j, uint16_t r, uint32_t shifts, bool white); // same as stepping
