// One sample of the FM engine: LFO, envelopes and phases, then the operators of a channel through
// its algorithm into a 9-bit output.
#include <array>
#include <cmath>

#include "sound/ym2612_chip.h"

namespace {

constexpr uint32_t kLfoMask = 0x7F;             // 128 LFO steps per cycle
constexpr uint32_t kLevelMax = 0x1FFF;          // log-domain level clamp of the chip
constexpr uint16_t kSilentAtten = 0x340;        // from here every phase gives an output of 0
constexpr int32_t kChannelMin = -256;           // channel accumulator: 9 bits
constexpr int32_t kChannelMax = 255;

// Samples per LFO step, $22 bits 0-2 (3.98 .. 72.2 Hz at 8 MHz).
constexpr uint8_t kLfoPeriod[8] = {109, 78, 72, 68, 63, 45, 9, 6};

// Log-sine ROM: index = quarter-wave phase (8 bits); value = -log2(sin) in 4.8 fixed point.
constexpr std::array<uint16_t, 256> make_logsin() {
    std::array<uint16_t, 256> t{};
    for (int i = 0; i < 256; ++i)
        t[i] = static_cast<uint16_t>(std::lround(-std::log2(std::sin((i + 0.5) * M_PI / 512)) * 256));
    return t;
}
constexpr auto kLogSin = make_logsin();

// Exponent ROM: index = fraction of the level (8 bits); value = (2^(i/256) - 1) in 0.10 fixed point.
constexpr std::array<uint16_t, 256> make_exp() {
    std::array<uint16_t, 256> t{};
    for (int i = 0; i < 256; ++i) t[i] = static_cast<uint16_t>(std::lround((std::exp2(i / 256.0) - 1) * 1024));
    return t;
}
constexpr auto kExp = make_exp();

static_assert(kLogSin[0] == 0x859 && kLogSin[255] == 0);
static_assert(kExp[0] == 0 && kExp[255] == 0x3FA);
// The largest level, logsin[0] + (0x3FF << 2), stays below the clamp: no clamp needed.
static_assert(kLogSin[0] + (kFmMaxAtten << 2) <= kLevelMax);

// Log-sine over a half wave. Index: phase bits 0-8 (bit 8 mirrors the quarter).
constexpr std::array<uint16_t, 512> make_logsin_half() {
    std::array<uint16_t, 512> t{};
    for (int i = 0; i < 512; ++i) t[i] = kLogSin[(i & 0x100) ? (~i & 0xFF) : (i & 0xFF)];
    return t;
}
constexpr auto kLogSinHalf = make_logsin_half();

// Output magnitude of a level's fraction before the shift by level >> 8. Index: level bits 0-7.
constexpr std::array<uint16_t, 256> make_exp_out() {
    std::array<uint16_t, 256> t{};
    for (int i = 0; i < 256; ++i) t[i] = static_cast<uint16_t>((kExp[i ^ 0xFF] | 0x400) << 2);
    return t;
}
constexpr auto kExpOut = make_exp_out();

// 14-bit output at phase bits 0-9 (bit 9 negates) and a 10-bit attenuation.
inline int32_t op_output(uint32_t phase10, uint32_t atten) {
    const uint32_t level = kLogSinHalf[phase10 & 0x1FF] + (atten << 2);
    const int32_t out = kExpOut[level & 0xFF] >> (level >> 8);
    const int32_t neg = -static_cast<int32_t>((phase10 >> 9) & 1);
    return (out ^ neg) - neg;
}

}  // namespace

int32_t fm_operator_output(uint32_t phase10, uint32_t atten) {
    return op_output(phase10 & 0x3FF, atten);
}

void FmEngine::clock() {
    if (key_dirty) apply_keys();
    if (lfo_enable && ++lfo_sub >= kLfoPeriod[lfo_rate]) {
        lfo_sub = 0;
        lfo_counter = (lfo_counter + 1) & kLfoMask;
    }
    // AM: triangle 0..126 over the whole cycle
    am_value = static_cast<uint8_t>(((lfo_counter & 0x40) ? 0x3F - (lfo_counter & 0x3F) : (lfo_counter & 0x3F)) << 1);
    // PM: 32 steps, a quarter wave in 8 steps mirrored, the second half negative
    const uint32_t pm = lfo_counter >> 2;
    pm_step = static_cast<uint8_t>(((pm & 0x08) ? (~pm & 7) : (pm & 7)) | ((pm & 0x10) ? 0x08 : 0));
    envelope_tick();
    advance_phases();
}

void FmEngine::output(int c, int32_t* left, int32_t* right) {
    FmChannel& chan = ch[c];
    uint32_t att[4];
    bool audible = false;
    for (int o = 0; o < 4; ++o) {
        const FmOperator& op = chan.op[o];
        const uint32_t env = op.heard;
        audible |= env < kSilentAtten;
        const uint32_t a = env + op.tl + (op.am_mask & (am_value >> chan.ams_shift));
        att[o] = a < kFmMaxAtten ? a : kFmMaxAtten;
    }
    if (!audible) {   // every operator outputs 0 whatever its phase
        chan.fb_hist[1] = chan.fb_hist[0];
        chan.fb_hist[0] = 0;
        *left = *right = 0;
        return;
    }
    auto op_out = [&](int o, int32_t mod) {
        return op_output(static_cast<uint32_t>(static_cast<int32_t>(chan.op[o].phase >> 10) + mod), att[o]);
    };
    const int32_t fb_mod = chan.fb ? (chan.fb_hist[0] + chan.fb_hist[1]) >> (10 - chan.fb) : 0;
    const int32_t o1 = op_out(0, fb_mod);
    chan.fb_hist[1] = chan.fb_hist[0];
    chan.fb_hist[0] = o1;
    int32_t o2, o3, o4, sum;
    switch (chan.alg) {
    case 0:   // 1 -> 2 -> 3 -> 4
        o2 = op_out(1, o1 >> 1);
        o3 = op_out(2, o2 >> 1);
        o4 = op_out(3, o3 >> 1);
        sum = o4 >> 5;
        break;
    case 1:   // (1 + 2) -> 3 -> 4
        o2 = op_out(1, 0);
        o3 = op_out(2, (o1 + o2) >> 1);
        o4 = op_out(3, o3 >> 1);
        sum = o4 >> 5;
        break;
    case 2:   // (1 + (2 -> 3)) -> 4
        o2 = op_out(1, 0);
        o3 = op_out(2, o2 >> 1);
        o4 = op_out(3, (o1 + o3) >> 1);
        sum = o4 >> 5;
        break;
    case 3:   // ((1 -> 2) + 3) -> 4
        o2 = op_out(1, o1 >> 1);
        o3 = op_out(2, 0);
        o4 = op_out(3, (o2 + o3) >> 1);
        sum = o4 >> 5;
        break;
    case 4:   // 1 -> 2*, 3 -> 4*
        o2 = op_out(1, o1 >> 1);
        o3 = op_out(2, 0);
        o4 = op_out(3, o3 >> 1);
        sum = (o2 >> 5) + (o4 >> 5);
        break;
    case 5:   // 1 -> 2*, 3*, 4*
        o2 = op_out(1, o1 >> 1);
        o3 = op_out(2, o1 >> 1);
        o4 = op_out(3, o1 >> 1);
        sum = (o2 >> 5) + (o3 >> 5) + (o4 >> 5);
        break;
    case 6:   // 1 -> 2*, 3*, 4*
        o2 = op_out(1, o1 >> 1);
        o3 = op_out(2, 0);
        o4 = op_out(3, 0);
        sum = (o2 >> 5) + (o3 >> 5) + (o4 >> 5);
        break;
    default:   // 1*, 2*, 3*, 4*
        o2 = op_out(1, 0);
        o3 = op_out(2, 0);
        o4 = op_out(3, 0);
        sum = (o1 >> 5) + (o2 >> 5) + (o3 >> 5) + (o4 >> 5);
        break;
    }
    sum = sum < kChannelMin ? kChannelMin : (sum > kChannelMax ? kChannelMax : sum);
    *left = chan.pan_l ? sum : 0;
    *right = chan.pan_r ? sum : 0;
}
