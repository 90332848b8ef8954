// The envelope, SSG-EG, LFO AM/PM and key scaling held against a small model written here from the
// chip's rules (one sample at a time, as the chip steps), not from the core's own output. The
// model reads only the global counters at key-on.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/ym2612/ym_rig.h"

namespace {

// Envelope step of a rate at a counter value: 0 none, else the shift (decay adds 1 << (step - 1)).
int model_step(int rate, int counter) {
    static const int kLow[4][8] = {
        {0, 1, 0, 1, 0, 1, 0, 1}, {0, 1, 0, 1, 1, 1, 0, 1}, {0, 1, 1, 1, 0, 1, 1, 1}, {0, 1, 1, 1, 1, 1, 1, 1}};
    static const int kHigh[4][4] = {{0, 0, 0, 0}, {1, 0, 0, 0}, {1, 0, 1, 0}, {1, 1, 1, 0}};
    if (rate < 2) return 0;
    if (rate < 48) {
        const int shift = 11 - rate / 4;
        if (counter % (1 << shift) != 0) return 0;
        return kLow[rate % 4][(counter >> shift) % 8];
    }
    const int step = kHigh[rate % 4][counter % 4] + rate / 4 - 11;
    return step < 4 ? step : 4;
}

int model_rate(int r, int ksr) {
    if (r == 0) return 0;
    return 2 * r + ksr < 63 ? 2 * r + ksr : 63;
}

// The global envelope counter: one tick every third sample, 12 bits, zero skipped.
struct ModelCounter {
    int counter, sub;
    explicit ModelCounter(const FmEngine& e) : counter(e.eg_counter), sub(e.eg_sub) {}
    bool tick() {   // one sample; true when the envelope steps on it
        if (++sub < 3) return false;
        sub = 0;
        counter = (counter + 1) & 0xFFF;
        if (counter == 0) counter = 1;
        return true;
    }
};

struct Voice {
    int ar, dr, sr, sl, rr, ssg, ksr;
};

// One operator from key-on: the attenuation heard on each sample, the keying sample first.
std::vector<int> model_heard(const Voice& v, ModelCounter clock, int samples) {
    enum { kAttack, kDecay, kSustain };
    const int sl = (v.sl == 15 ? 31 : v.sl) << 5;
    const bool ssg = v.ssg & 8, hold = v.ssg & 1, alternate = v.ssg & 2, invert = v.ssg & 4;
    const bool hold_up = (v.ssg & 7) == 3 || (v.ssg & 7) == 5;
    const bool instant = model_rate(v.ar, v.ksr) >= 62;
    int level = 0x3FF, state = kAttack;
    bool flipped = false;
    std::vector<int> heard;
    for (int n = 0; n < samples; ++n) {
        bool fresh = false;
        if (n == 0) {   // keying sample: the attack starts with the tick's step, or at once
            fresh = instant;
            if (instant) level = 0;
        } else if (ssg && level >= 0x200) {   // the last check found it at or past $200
            if (hold) {
                if (state != kAttack && !hold_up) level = 0x3FF;
            } else {
                fresh = state != kAttack;
                state = kAttack;
                if (instant) level = 0;
            }
        }
        if (clock.tick() && !fresh) {
            if (state == kAttack && level == 0) state = kDecay;
            if (state == kDecay && level >= sl) state = kSustain;
            const int r = state == kAttack ? v.ar : (state == kDecay ? v.dr : v.sr);
            const int rate = model_rate(r, v.ksr);
            const int step = model_step(rate, clock.counter);
            if (step && state == kAttack) {
                level = rate >= 62 ? 0 : level + ((~level << step) >> 5);
            } else if (step && !(ssg && level >= 0x200)) {
                level += (1 << (step - 1)) * (ssg ? 4 : 1);
                if (level > 0x3FF) level = 0x3FF;
            }
        }
        // the check, on the level the step left; not on the keying sample of a stepping attack
        if (ssg && alternate && level >= 0x200 && (n > 0 || instant)) flipped = hold ? true : !flipped;
        const bool inverted = ssg && (invert != flipped);
        heard.push_back(inverted ? (0x200 - level) & 0x3FF : level);
    }
    return heard;
}

constexpr int kKeyCode19Ksr = 19 >> 3;   // block 4, F-number 1084, KS 0

// Operator 1 of channel 1 alone with the voice; clocked up to the sample before its key-on.
void key_voice(FmRig& rig, const Voice& v) {
    rig.ch_reg(0, 0xB0, 0x07);
    rig.op(0, 0, 0x01, 0x00, static_cast<uint8_t>(v.ar), static_cast<uint8_t>(v.dr), static_cast<uint8_t>(v.sr),
           static_cast<uint8_t>(v.sl << 4 | v.rr), static_cast<uint8_t>(v.ssg));
    rig.freq(0, 4, 1084);
    rig.key_settled(0, 1);
}

}  // namespace

TEST(FmChipModel, SsgEgShapesAtSlowMiddleAndFastRates) {
    struct Rates {
        const char* name;
        int ar, dr, sr, sl, rr;
        int samples;
    };
    // Slow is a voice whose first segment outlasts the run: its inversion after the attack is set by
    // how many samples the attack spends at or past $200.
    const Rates rates[] = {
        {"slow", 20, 7, 5, 5, 8, 40000},
        {"middle", 26, 16, 12, 3, 8, 12000},
        {"fast", 31, 24, 20, 1, 8, 6000},
    };
    const int probes[] = {0, 1, 2, 3, 5, 8, 13, 21, 34, 55, 89, 144, 233, 377, 610, 987, 1597, 2584, 4181, 5999};
    for (const Rates& r : rates) {
        for (int shape = 8; shape < 16; ++shape) {
            const Voice v{r.ar, r.dr, r.sr, r.sl, r.rr, shape, kKeyCode19Ksr};
            FmRig rig;
            key_voice(rig, v);
            const std::vector<int> want = model_heard(v, ModelCounter(rig.chip.engine), r.samples);
            std::vector<int> got;
            for (int n = 0; n < r.samples; ++n) {
                rig.chip.engine.clock();
                got.push_back(rig.oper(0, 0).heard);
            }
            const std::string what = std::string(r.name) + " shape " + std::to_string(shape);
            for (int p : probes) EXPECT_EQ(got[p], want[p]) << what << " sample " << p;
            int first = -1;
            for (int n = 0; n < r.samples && first < 0; ++n)
                if (got[n] != want[n]) first = n;
            EXPECT_EQ(first, -1) << what << ": first difference at sample " << first;
        }
    }
}

// The slow mode-10 voice: the check flips the inversion on every sample whose step leaves the attack
// at or past $200 after the keying sample, an odd number here, so the decay is heard inverted, near
// $200: nearly silent, as the chip keeps a slow mode-10 attack.
TEST(FmChipModel, SlowAlternateVoiceIsHeardInvertedAfterItsAttack) {
    const Voice v{20, 7, 5, 5, 8, 0x0A, kKeyCode19Ksr};
    FmRig rig;
    key_voice(rig, v);
    int at_or_past = 0;
    for (int n = 0; n < 4000; ++n) {
        rig.chip.engine.clock();
        at_or_past += n > 0 && rig.oper(0, 0).att >= 0x200 && rig.oper(0, 0).eg_state == kEgAttack;
    }
    EXPECT_EQ(at_or_past % 2, 1) << at_or_past;
    EXPECT_EQ(rig.oper(0, 0).ssg_toggle, 1);
    EXPECT_GT(rig.oper(0, 0).heard, 0x1C0) << "near $200";
}

// Algorithm 4 with all four operators on AM (AMS 3) and PM (PMS 7) at LFO rate 7: every operator,
// modulators too, is attenuated by the AM triangle of the sample's LFO step, and its phase moves by
// the PM increment of the step, which PM takes a sample after AM.
TEST(FmChipModel, AmAndPmTogetherOnFourOperators) {
    FmRig rig;
    rig.reg(0, 0x22, 0x0F);
    rig.ch_reg(0, 0xB0, 0x04);
    rig.ch_reg(0, 0xB4, 0xC0 | 3 << 4 | 7);
    const int mul[4] = {2, 1, 3, 1}, tl[4] = {24, 4, 30, 8};
    for (int o = 0; o < 4; ++o)
        rig.op(0, o, static_cast<uint8_t>(mul[o]), static_cast<uint8_t>(tl[o]), 0x1F, 0x80, 0x00, 0x0F);
    rig.freq(0, 5, 1500);
    rig.key(0, 0xF);
    for (int i = 0; i < FmRig::kKeyClocksOp1; ++i) rig.chip.engine.clock();   // all four keyed, envelopes at 0
    const FmEngine& e = rig.chip.engine;
    int lfo = e.lfo_counter, lfo_sub = e.lfo_sub;
    uint32_t phase[4];
    for (int o = 0; o < 4; ++o) phase[o] = rig.oper(0, o).phase;
    const int kcode = 5 << 2 | 3;   // F-number 1500: note bits 3
    int differing = 0;
    for (int n = 0; n < 128 * 5 * 2; ++n) {
        if (++lfo_sub >= 5) {
            lfo_sub = 0;
            lfo = (lfo + 1) & 0x7F;
        }
        const int tri = lfo < 64 ? 63 - lfo : lfo - 64;   // 63 at step 0, 0 mid-cycle
        const uint32_t am = static_cast<uint32_t>(tri * 2);
        const int pm = (lfo_sub == 0 ? (lfo - 1) & 0x7F : lfo) >> 2;   // PM takes the step a sample later
        const uint32_t pm_step = static_cast<uint32_t>(((pm & 8) ? (~pm & 7) : (pm & 7)) | (pm & 16 ? 8 : 0));
        int32_t out[4];
        for (int o = 0; o < 4; ++o) {
            const uint32_t fnum2 = static_cast<uint32_t>(1500 * 2 + fm_pm_offset(1500, 7, pm_step)) & 0xFFF;
            phase[o] = (phase[o] + fm_phase_increment(fnum2, 5, static_cast<uint32_t>(kcode), 0, static_cast<uint32_t>(mul[o]))) & 0xFFFFF;
        }
        const auto atten = [&](int o) { return static_cast<uint32_t>(tl[o] << 3) + am; };
        out[0] = fm_operator_output(phase[0] >> 10, atten(0));
        out[2] = fm_operator_output(phase[2] >> 10, atten(2));
        out[1] = fm_operator_output((phase[1] >> 10) + static_cast<uint32_t>(out[0] >> 1), atten(1));
        out[3] = fm_operator_output((phase[3] >> 10) + static_cast<uint32_t>(out[2] >> 1), atten(3));
        // each carrier enters the 9-bit sum as its output >> 5
        const int32_t want = std::clamp((out[1] >> 5) + (out[3] >> 5), -256, 255);
        rig.chip.engine.clock();
        int32_t l, r;
        rig.chip.engine.output(0, &l, &r);
        ASSERT_EQ(l, want) << "sample " << n << " LFO step " << lfo;
        const int32_t no_am = (fm_operator_output((phase[1] >> 10) + static_cast<uint32_t>(out[0] >> 1), tl[1] << 3) >> 5) +
                              (fm_operator_output((phase[3] >> 10) + static_cast<uint32_t>(out[2] >> 1), tl[3] << 3) >> 5);
        differing += want != no_am;
    }
    EXPECT_GT(differing, 500) << "AM left the voice untouched";
}

// Key scaling at blocks 6 and 7: rate = 2 * AR + (key code >> (3 - KS)), at most 63. The attack
// takes its first step on the first stepping tick from the keying sample on; from 62 it is at once.
TEST(FmChipModel, KeyScalingAtHighBlocksSetsTheAttackOnset) {
    struct Case {
        int block, fnum, ar;
    };
    const Case cases[] = {{6, 1200, 8}, {6, 700, 14}, {7, 1900, 12}, {7, 300, 20}, {7, 2000, 24}, {6, 1600, 28}};
    const int fn_note[16] = {0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 3, 3, 3, 3, 3, 3};
    for (const Case& c : cases) {
        for (int ks = 0; ks < 4; ++ks) {
            FmRig rig;
            rig.ch_reg(0, 0xB0, 0x07);
            rig.op(0, 0, 0x01, 0x00, static_cast<uint8_t>(ks << 6 | c.ar), 0x00, 0x00, 0x0F);
            rig.freq(0, c.block, c.fnum);
            // settle a random-looking stretch so the counter phase at key-on differs per case
            for (int i = 0; i < c.fnum % 97 + ks * 7; ++i) rig.chip.engine.clock();
            rig.key_settled(0, 1);
            const int kcode = c.block << 2 | fn_note[c.fnum >> 7];
            const Voice v{c.ar, 0, 0, 0, 0, 0, kcode >> (3 - ks)};
            const std::vector<int> want = model_heard(v, ModelCounter(rig.chip.engine), 600);
            int want_onset = -1, got_onset = -1;
            for (int n = 0; n < 600; ++n) {
                rig.chip.engine.clock();
                if (got_onset < 0 && rig.oper(0, 0).att < 0x3FF) got_onset = n;
                if (want_onset < 0 && want[static_cast<size_t>(n)] < 0x3FF) want_onset = n;
                ASSERT_EQ(rig.oper(0, 0).att, want[static_cast<size_t>(n)])
                    << "block " << c.block << " F " << c.fnum << " AR " << c.ar << " KS " << ks << " sample " << n;
            }
            EXPECT_EQ(got_onset, want_onset);
            const int rate = model_rate(c.ar, kcode >> (3 - ks));
            if (rate >= 62) {
                EXPECT_EQ(got_onset, 0) << "instant attack on the keying sample";
            }
        }
    }
}
