// Envelope generator: key on/off, the rate tables and global counter of the chip, attack, decay,
// sustain and release, and SSG-EG's repeat, hold, alternate and invert.
#include "sound/ym2612_chip.h"

namespace {

constexpr uint32_t kEgCounterMask = 0xFFF;    // 12-bit global envelope counter
constexpr uint32_t kEgSamplesPerTick = 3;     // the envelope advances every third sample
constexpr uint32_t kEgMaxRate = 63;
constexpr uint32_t kEgFastRate = 48;          // from here every tick steps
constexpr uint32_t kEgInstantRate = 62;       // attack at once
constexpr uint32_t kEgMaxStep = 4;
constexpr uint16_t kSsgThreshold = 0x200;     // SSG-EG acts from this attenuation

// Rates below 48, one tick in 2^(11 - rate / 4): step or not. Index: [rate & 3][(counter >> shift) & 7].
constexpr uint8_t kEgStepLow[4][8] = {
    {0, 1, 0, 1, 0, 1, 0, 1},
    {0, 1, 0, 1, 1, 1, 0, 1},
    {0, 1, 1, 1, 0, 1, 1, 1},
    {0, 1, 1, 1, 1, 1, 1, 1},
};

// Rates from 48: extra step size. Index: [rate & 3][counter & 3].
constexpr uint8_t kEgStepHigh[4][4] = {
    {0, 0, 0, 0},
    {1, 0, 0, 0},
    {1, 0, 1, 0},
    {1, 1, 1, 0},
};

uint32_t effective_rate(uint32_t r, uint32_t ksr) {
    if (r == 0) return 0;
    const uint32_t rate = 2 * r + ksr;
    return rate < kEgMaxRate ? rate : kEgMaxRate;
}

// Step size of this tick: 0 none, else a shift (decay adds 1 << (step - 1)).
uint32_t eg_step(uint32_t rate, uint32_t counter) {
    if (rate < 2) return 0;
    if (rate < kEgFastRate) {
        const uint32_t shift = 11 - (rate >> 2);
        if (counter & ((1u << shift) - 1)) return 0;
        return kEgStepLow[rate & 3][(counter >> shift) & 7];
    }
    const uint32_t step = kEgStepHigh[rate & 3][counter & 3] + (rate >> 2) - 11;
    return step < kEgMaxStep ? step : kEgMaxStep;
}

bool ssg_inverted(const FmOperator& op) {
    return (op.ssg & 0x08) && (((op.ssg >> 2) ^ op.ssg_toggle) & 1);
}

void start_attack(FmOperator& op) {
    op.eg_state = kEgAttack;
    if (effective_rate(op.ar, op.ksr) >= kEgInstantRate) op.att = 0;
}

// Decay and sustain with SSG-EG at or past the threshold.
void ssg_update(FmOperator& op) {
    if (op.ssg & 0x01) {   // hold: alternate flips once, then the level stays at its end
        if (op.ssg & 0x02) op.ssg_toggle = 1;
        op.att = ssg_inverted(op) ? kSsgThreshold : kFmMaxAtten;
        return;
    }
    if (op.ssg & 0x02)
        op.ssg_toggle ^= 1;
    else
        op.phase = 0;
    start_attack(op);
}

void step_operator(FmOperator& op, uint32_t counter) {
    const bool ssg = (op.ssg & 0x08) != 0;
    if (ssg && op.att >= kSsgThreshold && (op.eg_state == kEgDecay || op.eg_state == kEgSustain)) ssg_update(op);
    if (op.eg_state == kEgAttack && op.att == 0) op.eg_state = kEgDecay;
    if (op.eg_state == kEgDecay && op.att >= op.sl) op.eg_state = kEgSustain;

    uint32_t r = op.rr;
    switch (op.eg_state) {
    case kEgAttack: r = op.ar; break;
    case kEgDecay: r = op.dr; break;
    case kEgSustain: r = op.sr; break;
    default: break;
    }
    const uint32_t rate = effective_rate(r, op.ksr);
    const uint32_t step = eg_step(rate, counter);
    if (step == 0) return;

    if (op.eg_state == kEgAttack) {
        if (rate >= kEgInstantRate) {
            op.att = 0;
        } else {
            const int32_t a = op.att;
            op.att = static_cast<uint16_t>(a + ((~a << step) >> 5));
        }
        return;
    }
    if (ssg && (op.ssg & 0x01) && op.eg_state != kEgRelease && op.att >= kSsgThreshold) return;   // held
    const uint32_t add = (1u << (step - 1)) << (ssg ? 2 : 0);
    const uint32_t a = op.att + add;
    op.att = static_cast<uint16_t>(a < kFmMaxAtten ? a : kFmMaxAtten);
}

void tick_operator(FmOperator& op, uint32_t counter) {
    step_operator(op, counter);
    op.heard = static_cast<uint16_t>(fm_envelope_output(op));
}

}  // namespace

uint32_t fm_envelope_output(const FmOperator& op) {
    if (op.eg_state != kEgRelease && ssg_inverted(op)) return (kSsgThreshold - op.att) & kFmMaxAtten;
    return op.att;
}

void FmEngine::apply_keys() {
    key_dirty = 0;
    for (FmChannel& c : ch)
        for (FmOperator& op : c.op) {
            if (op.key_req == op.key_on) continue;
            if (op.key_req) {
                op.key_on = 1;
                op.phase = 0;
                op.ssg_toggle = 0;
                start_attack(op);
            } else {
                // the level heard so far is where the release starts
                if (op.eg_state != kEgRelease && ssg_inverted(op)) op.att = (kSsgThreshold - op.att) & kFmMaxAtten;
                op.key_on = 0;
                op.eg_state = kEgRelease;
            }
            op.heard = static_cast<uint16_t>(fm_envelope_output(op));
        }
}

void FmEngine::envelope_tick() {
    if (++eg_sub < kEgSamplesPerTick) return;
    eg_sub = 0;
    eg_counter = (eg_counter + 1) & kEgCounterMask;
    if (eg_counter == 0) eg_counter = 1;
    for (FmChannel& c : ch)
        for (FmOperator& op : c.op) tick_operator(op, eg_counter);
}
