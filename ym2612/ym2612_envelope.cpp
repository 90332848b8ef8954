// Envelope generator: key on/off, the rate tables and global counter of the chip, attack, decay,
// sustain and release, and SSG-EG's repeat, hold, alternate and invert.
// The chip rules at its edges, with their sources, are in ym2612_envelope_rules.md beside this file.
#include "ym2612/ym2612_chip.h"

namespace {

constexpr uint32_t kEgCounterMask = 0xFFF;    // 12-bit global envelope counter
constexpr uint32_t kEgMaxRate = 63;
constexpr uint32_t kEgFastRate = 48;          // from here every tick steps
constexpr uint32_t kEgInstantRate = 62;       // attack at once
constexpr uint32_t kEgMaxStep = 4;
constexpr uint16_t kSsgThreshold = 0x200;     // SSG-EG acts from this attenuation
constexpr int kKeyLateChannels = 2;           // channels 1-2 take a key write a sample after the others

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
    return (op.ssg & 0x08) && op.key_on && (((op.ssg >> 2) ^ op.ssg_toggle) & 1);
}

// Shapes 11 (alternate, hold) and 13 (attack, hold) hold their inverted end: the level stays where
// the last decay step left it. The other holding shapes fall silent.
bool ssg_holds_up(const FmOperator& op) {
    const uint8_t shape = op.ssg & 0x07;
    return shape == 0x03 || shape == 0x05;
}

// A hold that has taken effect: level and inversion stay as they are until a key change.
bool held(const FmOperator& op) {
    return (op.ssg & 0x01) && op.eg_state != kEgAttack && (!(op.ssg & 0x02) || op.ssg_toggle) &&
           (ssg_holds_up(op) || op.att == kFmMaxAtten);
}

// The SSG check of the next sample may change something: at or past $200 and not yet settled
// (held, or silent in release).
bool ssg_pending(const FmOperator& op) {
    if (op.att < kSsgThreshold) return false;
    if (op.eg_state == kEgRelease) return op.att != kFmMaxAtten;
    return !held(op);
}

// Enters the attack. An SSG-EG restart from another phase takes no attack step on this sample; a
// key-on does, when the tick is due, unless the attack is instant.
bool start_attack(FmOperator& op) {
    const bool fresh = op.eg_state != kEgAttack;
    op.eg_state = kEgAttack;
    if (op.eg_rate[kEgAttack] >= kEgInstantRate) op.att = 0;
    return fresh;
}

// SSG-EG acting on the sample after its check found the level at or past the threshold, in attack,
// decay or sustain. True when the attack restarts from another phase.
bool ssg_update(FmOperator& op) {
    if (op.ssg & 0x01) {   // hold: the level stays or falls silent
        if (op.eg_state != kEgAttack && !ssg_holds_up(op)) op.att = kFmMaxAtten;
        return false;
    }
    return start_attack(op);   // repeat: the attack restarts from the level reached
}

// The check itself, on the level the sample's step left, while the key is on: alternate flips the
// inversion (on every such sample, so also through a slow attack), alternate with hold sets it.
void ssg_check(FmOperator& op) {
    if (!op.key_on || op.eg_state == kEgRelease || op.att < kSsgThreshold) return;
    if ((op.ssg & 0x03) == 0x02)
        op.ssg_toggle ^= 1;
    else if ((op.ssg & 0x03) == 0x03)
        op.ssg_toggle = 1;
}

// Rates below the result make no step at this counter: below 48 a rate steps only when the
// counter's low 11 - rate / 4 bits are 0, and rates 0-1 never.
uint32_t eg_due_rate(uint32_t counter) {
    const uint32_t zeros = static_cast<uint32_t>(__builtin_ctz(counter));   // the counter skips 0
    return zeros >= 11 ? 2 : 4 * (11 - zeros);
}

// One step of the envelope; false when the level stayed (the phase may have moved on, which the
// heard level does not depend on outside release).
bool step_operator(FmOperator& op, uint32_t counter, uint32_t due, bool fresh) {
    const bool ssg = (op.ssg & 0x08) != 0;
    if (fresh) return false;   // the attack (or, after an instant one, the decay) starts on the next step
    if (op.eg_state == kEgAttack && op.att == 0) op.eg_state = kEgDecay;
    if (op.eg_state == kEgDecay && op.att >= op.sl) op.eg_state = kEgSustain;

    const uint32_t rate = op.eg_rate[op.eg_state];
    if (rate < due) return false;
    const uint32_t step = eg_step(rate, counter);
    if (step == 0) return false;

    if (op.eg_state == kEgAttack) {
        if (rate >= kEgInstantRate) {
            op.att = 0;
        } else {
            const int32_t a = op.att;
            op.att = static_cast<uint16_t>(a + ((~a << step) >> 5));
        }
        return true;
    }
    if (ssg && op.eg_state != kEgRelease && op.att >= kSsgThreshold) return false;   // SSG-EG decays no further than $200
    const uint32_t add = (1u << (step - 1)) << (ssg ? 2 : 0);
    const uint32_t a = op.att + add;   // an SSG release reaching $200 falls silent on the next sample
    op.att = static_cast<uint16_t>(a < kFmMaxAtten ? a : kFmMaxAtten);
    return true;
}

// No envelope step can change the operator until a key change or a register write: released down
// to silence (every step clamps at the maximum again and release is heard as it stands), or, without
// SSG-EG, in a phase whose rate never steps and with no change of phase due.
bool idle(const FmOperator& op) {
    if (op.eg_state == kEgRelease && op.att == kFmMaxAtten) return true;
    if ((op.ssg & 0x08) || op.eg_rate[op.eg_state] >= 2) return false;
    if (op.eg_state == kEgAttack) return op.att != 0;
    return op.eg_state != kEgDecay || op.att < op.sl;
}

// The rate the operator's next step uses; the top rate when that step changes its phase first.
uint32_t next_rate(const FmOperator& op) {
    const bool turns = (op.eg_state == kEgAttack && op.att == 0) || (op.eg_state == kEgDecay && op.att >= op.sl);
    return turns ? kFmEgAnyRate : op.eg_rate[op.eg_state];
}

}  // namespace

void fm_envelope_rates(FmOperator& op) {
    op.eg_rate[kEgAttack] = static_cast<uint8_t>(effective_rate(op.ar, op.ksr));
    op.eg_rate[kEgDecay] = static_cast<uint8_t>(effective_rate(op.dr, op.ksr));
    op.eg_rate[kEgSustain] = static_cast<uint8_t>(effective_rate(op.sr, op.ksr));
    op.eg_rate[kEgRelease] = static_cast<uint8_t>(effective_rate(op.rr, op.ksr));
}

uint32_t fm_envelope_output(const FmOperator& op) {
    if (op.eg_state != kEgRelease && ssg_inverted(op)) return (kSsgThreshold - op.att) & kFmMaxAtten;
    return op.att;
}

// A key-on is heard on operators 2-4 four samples after the chip sees the write and on operator 1
// one sample later still; on channels 3-6, which the chip takes later in the sample than the
// write's latch, one sample sooner. A key-off lands a sample before that. A key-on starts the
// attack with the step of that sample's tick (none when the attack is instant) and, when that step
// is due, without an SSG check on that sample.
void FmEngine::advance_keys() {
    --key_dirty;
    for (uint32_t m = eg_preview; m; m &= m - 1) {   // last sample's previews end; the key-on, if it comes, sets its own
        FmOperator& op = ch[__builtin_ctz(m) >> 2].op[__builtin_ctz(m) & 3];
        op.heard = static_cast<uint16_t>(fm_envelope_output(op));
    }
    eg_preview = 0;
    for (FmChannel& c : ch) {
        uint32_t written = 0;
        for (int o = 0; o < 4; ++o) written |= static_cast<uint32_t>(c.op[o].key_req) << o;
        c.key_pipe = (c.key_pipe << 4 | written) & kKeyPipeMask;
        for (int o = 0; o < 4; ++o) {
            FmOperator& op = c.op[o];
            const uint32_t stage = (o ? 16 : 20) - (&c - ch >= kKeyLateChannels ? 4 : 0);
            // the chip takes the key a sample before a key-on's level is heard: a key-off and a
            // key-on's phase restart land there
            const uint32_t taken = (c.key_pipe >> (stage - 4) >> o) & 1;
            const uint8_t want = static_cast<uint8_t>((c.key_pipe >> stage >> o) & taken);
            const uint32_t bit = 1u << ((&c - ch) * 4 + o);
            if (!want && taken) {
                phase_zero |= bit;
                if (op.eg_rate[kEgAttack] >= kEgInstantRate) eg_preview |= bit;
            }
            if (want == op.key_on) continue;
            eg_busy |= bit;
            eg_peak = kFmEgAnyRate;
            if (want) {
                op.key_on = 1;
                op.phase = 0;
                op.ssg_toggle = 0;
                start_attack(op);
                eg_fresh |= bit;
                if (op.eg_rate[kEgAttack] < kEgInstantRate) eg_keyed |= bit;
            } else {
                // the level heard so far is where the release starts; the sample's step still
                // takes the rate of the phase left (none from the attack)
                if (op.eg_state != kEgRelease && ssg_inverted(op)) op.att = (kSsgThreshold - op.att) & kFmMaxAtten;
                op.key_on = 0;
                if (op.eg_state == kEgDecay || op.eg_state == kEgSustain)
                    eg_leaving |= bit;
                else
                    op.eg_state = kEgRelease;
            }
            op.heard = static_cast<uint16_t>(fm_envelope_output(op));
        }
    }
    if (ssg_mask) ssg_refresh();
}

// On the sample the chip takes a key-on, a sample before its level is heard, an instant attack is
// already at its level: the operator gives its phase-0 output at full level there, too small for a
// carrier to show but heard by what it modulates and by its own feedback.
void FmEngine::preview_attacks() {
    for (uint32_t m = eg_preview; m; m &= m - 1) {
        FmOperator& op = ch[__builtin_ctz(m) >> 2].op[__builtin_ctz(m) & 3];
        op.heard = ((op.ssg & 0x0C) == 0x0C) ? kSsgThreshold : 0;   // with the key-on's SSG-EG inversion
    }
}

// Every sample, before the envelope steps, the operators that the last check found at or past $200
// hold or repeat in any phase but release; in release they fall silent. An operator keyed on this
// sample acts from the next one.
void FmEngine::ssg_sample() {
    for (uint32_t m = ssg_live & ~(eg_fresh | eg_leaving); m; m &= m - 1) {
        const int i = __builtin_ctz(m);
        FmOperator& op = ch[i >> 2].op[i & 3];
        if (op.att >= kSsgThreshold) {
            eg_peak = kFmEgAnyRate;
            if (op.eg_state == kEgRelease)
                op.att = kFmMaxAtten;
            else if (ssg_update(op))
                eg_fresh |= 1u << i;
            // a repeat without alternate restarts the phase: the sample is heard at phase 0
            if (!(op.ssg & 0x03)) phase_zero |= 1u << i;
        }
        op.heard = static_cast<uint16_t>(fm_envelope_output(op));
        if (!ssg_pending(op)) ssg_live &= ~(1u << i);
    }
}

// Every sample, after the envelope steps: the SSG checks of the operators at or past $200, whose
// inversion the sample is heard with.
void FmEngine::ssg_checks() {
    for (uint32_t m = ssg_live; m; m &= m - 1) {
        const int i = __builtin_ctz(m);
        FmOperator& op = ch[i >> 2].op[i & 3];
        if (!((eg_keyed >> i) & 1)) ssg_check(op);
        op.heard = static_cast<uint16_t>(fm_envelope_output(op));
    }
}

// The level changes only on envelope steps, key changes and register writes: each of them
// refreshes which SSG operators the per-sample check must visit.
void FmEngine::ssg_refresh() {
    uint32_t live = 0;
    for (uint32_t m = ssg_mask; m; m &= m - 1) {
        const int i = __builtin_ctz(m);
        if (ssg_pending(ch[i >> 2].op[i & 3])) live |= 1u << i;
    }
    ssg_live = live;
}

// A tick on which no busy operator's rate is due and none changes phase changes nothing, the SSG
// operators to check included: it only moves the counter. The steps are a call of their own, so
// that such a tick, the common one, saves no registers.
uint32_t FmEngine::envelope_tick() {
    eg_sub = 0;
    eg_counter = (eg_counter + 1) & kEgCounterMask;
    if (eg_counter == 0) eg_counter = 1;
    const uint32_t due = eg_due_rate(eg_counter);
    return due > eg_peak ? 0 : step_envelopes(due);
}

uint32_t FmEngine::step_envelopes(uint32_t due) {
    uint32_t peak = 0, moved = 0;
    for (uint32_t m = eg_busy; m; m &= m - 1) {
        const int i = __builtin_ctz(m);
        FmOperator& op = ch[i >> 2].op[i & 3];
        if (idle(op)) {
            eg_busy &= ~(1u << i);
            continue;
        }
        if (step_operator(op, eg_counter, due, ((eg_fresh & ~eg_keyed) >> i) & 1)) {
            op.heard = static_cast<uint16_t>(fm_envelope_output(op));
            moved |= 1u << i;
        }
        const uint32_t next = next_rate(op);
        peak = next > peak ? next : peak;
    }
    eg_peak = static_cast<uint8_t>(peak);
    if (ssg_mask) ssg_refresh();
    return moved;
}

// Key-offs of this sample from decay or sustain enter the release once its step is done.
void FmEngine::leave_phases() {
    for (uint32_t m = eg_leaving; m; m &= m - 1) {
        const int i = __builtin_ctz(m);
        FmOperator& op = ch[i >> 2].op[i & 3];
        op.eg_state = kEgRelease;
        op.heard = static_cast<uint16_t>(fm_envelope_output(op));
    }
    eg_busy |= eg_leaving;   // the step of the phase left may have found it idle
    eg_leaving = 0;
    eg_peak = kFmEgAnyRate;
    if (ssg_mask) ssg_refresh();
}
