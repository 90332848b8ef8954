// Chip rules where a per-sample sum is not enough: the key pipe, operator order within a sample,
// the clamped accumulator, AM with the LFO off and SSG-EG's per-sample checks. The expected
// figures are computed here from the rules, from the operator output function and the phases.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/ym2612/ym_rig.h"

namespace {

constexpr uint32_t kInc1084 = 8672;    // block 4, F-number 1084, multiple 1: increment per sample

// Channel 0 with the given algorithm; operator o has multiple mul[o] and total level tl[o], attack
// 31, no decay; nothing keyed.
void voice(FmRig& rig, int alg, const int (&mul)[4], const int (&tl)[4]) {
    rig.ch_reg(0, 0xB0, static_cast<uint8_t>(alg));
    rig.ch_reg(0, 0xB4, 0xC0);
    for (int o = 0; o < 4; ++o)
        rig.op(0, o, static_cast<uint8_t>(mul[o]), static_cast<uint8_t>(tl[o]), 0x1F, 0x00, 0x00, 0x0F);
    rig.freq(0, 4, 1084);
}

int32_t out_at(uint32_t phase, int32_t mod, int tl) {
    return fm_operator_output(static_cast<uint32_t>(static_cast<int32_t>(phase >> 10) + mod), static_cast<uint32_t>(tl) << 3);
}

// One more carrier into the 9-bit channel sum: its output >> 5, clamped.
int32_t add9(int32_t acc, int32_t out) {
    const int32_t v = acc + (out >> 5);
    return v < -256 ? -256 : (v > 255 ? 255 : v);
}

}  // namespace

TEST(FmTiming, KeyWritesReachOperatorsTwoToFourOnTheFifthClockAndOneOnTheSixth) {
    struct Case {
        const char* name;
        std::function<void(FmRig&)> writes;   // after a settled key-on of all four operators
        int want[4][12];                      // key state of operators 1-4 after clocks 1..12
    };
    const Case cases[] = {
        {"key on", [](FmRig& r) { r.key(0, 0xF); },
         {{0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1}, {0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1},
          {0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1}, {0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1}}},
        {"operator 1 alone", [](FmRig& r) { r.key(0, 0x1); },
         {{0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1}, {0}, {0}, {0}}},
    };
    for (const Case& c : cases) {
        FmRig rig;
        voice(rig, 7, {1, 1, 1, 1}, {0, 0, 0, 0});
        c.writes(rig);
        for (int t = 0; t < 12; ++t) {
            rig.chip.engine.clock();
            for (int o = 0; o < 4; ++o) EXPECT_EQ(rig.oper(0, o).key_on, c.want[o][t]) << c.name << " op " << o + 1 << " clock " << t + 1;
        }
    }
    // A key-off and a key-on two samples apart both arrive: the note retriggers.
    FmRig rig;
    voice(rig, 7, {1, 1, 1, 1}, {0, 0, 0, 0});
    rig.key_settled(0, 0xF);
    for (int i = 0; i < 10; ++i) rig.chip.engine.clock();
    rig.key(0, 0);
    rig.chip.engine.clock();
    rig.chip.engine.clock();
    rig.key(0, 0xF);
    std::string op2, op1;
    for (int t = 0; t < 10; ++t) {
        rig.chip.engine.clock();
        op2 += static_cast<char>('0' + rig.oper(0, 1).key_on);
        op1 += static_cast<char>('0' + rig.oper(0, 0).key_on);
    }
    // a key-off lands a sample before a key-on's level would be heard: off on clocks 2-4
    EXPECT_EQ(op2, "1000111111");
    EXPECT_EQ(op1, "1100011111");
}

TEST(FmTiming, FirstOutputFourSamplesAfterTheWriteFiveForOperatorOne) {
    for (int o = 0; o < 4; ++o) {
        FmRig rig;
        int tl[4] = {127, 127, 127, 127};
        tl[o] = 0;
        voice(rig, 7, {1, 1, 1, 1}, tl);
        rig.key(0, 1 << o);
        const std::vector<int32_t> out = rig.run(0, 12);
        size_t first = 0;
        while (first < out.size() && out[first] == 0) ++first;
        const size_t want = static_cast<size_t>(o == 0 ? FmRig::kKeyClocksOp1 : FmRig::kKeyClocksOps) - 1;
        EXPECT_EQ(first, want) << "operator " << o + 1;
        // The keying sample is the operator at phase one increment, envelope 0.
        ASSERT_LT(first, out.size());
        EXPECT_EQ(out[first], out_at(kInc1084, 0, 0) >> 5);
    }
}

// Operators run in the order 1, 3, 2, 4: operator 3 takes operator 2's output of the sample before,
// and operator 1's too, which it comes too soon after to take that of its own sample; operator 4
// comes right after operator 2 and takes its output of the sample before as well.
TEST(FmTiming, OperatorThreeHearsOperatorTwoOneSampleLate) {
    struct Case {
        int alg;
        // o1..o4 of sample m from the phases, this sample's o1, o2 and the previous sample's o1, o2
        std::function<int32_t(const uint32_t* ph, int32_t o1, int32_t o2, int32_t o1_prev, int32_t o2_prev)> carrier;
    };
    const int tl[4] = {20, 16, 12, 0};
    const int mul[4] = {3, 2, 1, 1};
    const Case cases[] = {
        {0, [&](const uint32_t* ph, int32_t, int32_t, int32_t, int32_t o2_prev) {   // 1 -> 2 -> 3 -> 4
             const int32_t o3 = out_at(ph[2], o2_prev >> 1, tl[2]);
             return out_at(ph[3], o3 >> 1, tl[3]);
         }},
        {1, [&](const uint32_t* ph, int32_t, int32_t, int32_t o1_prev, int32_t o2_prev) {   // (1 + 2) -> 3 -> 4
             const int32_t o3 = out_at(ph[2], (o1_prev + o2_prev) >> 1, tl[2]);
             return out_at(ph[3], o3 >> 1, tl[3]);
         }},
        {2, [&](const uint32_t* ph, int32_t o1, int32_t, int32_t, int32_t o2_prev) {   // (1 + (2 -> 3)) -> 4
             const int32_t o3 = out_at(ph[2], o2_prev >> 1, tl[2]);
             return out_at(ph[3], (o1 + o3) >> 1, tl[3]);
         }},
        {3, [&](const uint32_t* ph, int32_t, int32_t, int32_t, int32_t o2_prev) {   // ((1 -> 2) + 3) -> 4
             const int32_t o3 = out_at(ph[2], 0, tl[2]);
             return out_at(ph[3], (o2_prev + o3) >> 1, tl[3]);
         }},
    };
    for (const Case& c : cases) {
        FmRig rig;
        voice(rig, c.alg, mul, tl);
        rig.key(0, 0xF);
        const std::vector<int32_t> out = rig.run(0, FmRig::kKeyClocksOps - 1 + 400);
        // the sample before, operators 2-4 restart their phase with their instant attacks already at
        // their levels: operator 2 gives its phase-0 output; operator 1 is still silent
        int32_t o1_prev = 0, o2_prev = out_at(0, 0, tl[1]);
        for (int m = 0; m < 400; ++m) {
            // Operators 2-4 restart their phase on sample 0, operator 1 on sample 1.
            uint32_t ph[4];
            for (int o = 0; o < 4; ++o) {
                const uint32_t steps = static_cast<uint32_t>(o == 0 ? m : m + 1);
                ph[o] = steps * kInc1084 * static_cast<uint32_t>(mul[o]) & 0xFFFFF;
            }
            // on sample 0, its phase-restart sample, operator 1's instant attack is already at its level
            const int32_t o1 = out_at(ph[0], 0, tl[0]);
            const int32_t o2 = out_at(ph[1], (c.alg == 0 || c.alg == 3) ? o1 >> 1 : 0, tl[1]);
            const int32_t want = c.carrier(ph, o1, o2, o1_prev, o2_prev) >> 5;
            o1_prev = o1;
            o2_prev = o2;
            ASSERT_EQ(out[static_cast<size_t>(FmRig::kKeyClocksOps - 1 + m)], want) << "alg " << c.alg << " sample " << m;
        }
    }
}

// Four loud carriers: each enters the sum as its output >> 5 and every partial sum is clamped to
// 9 bits in the order 1, 3, 2, 4.
TEST(FmClipping, EachPartialSumOfCarriersIsClamped) {
    const int mul[4] = {1, 2, 3, 5};
    FmRig rig;
    voice(rig, 7, mul, {0, 0, 0, 0});
    rig.key_settled(0, 0xF);
    const std::vector<int32_t> out = rig.run(0, 2000);
    int partial_differs = 0;
    for (int m = 0; m < 2000; ++m) {
        int32_t o[4];
        for (int k = 0; k < 4; ++k) {   // operators 2-4 were keyed one sample before operator 1
            const uint32_t steps = static_cast<uint32_t>(k == 0 ? m + 1 : m + 2);
            o[k] = out_at(steps * kInc1084 * static_cast<uint32_t>(mul[k]) & 0xFFFFF, 0, 0);
        }
        const int32_t want = add9(add9(add9(add9(0, o[0]), o[2]), o[1]), o[3]);
        ASSERT_EQ(out[static_cast<size_t>(m)], want) << m;
        const int32_t once = (o[0] >> 5) + (o[1] >> 5) + (o[2] >> 5) + (o[3] >> 5);   // clamped only at the end
        partial_differs += want != (once < -256 ? -256 : (once > 255 ? 255 : once));
    }
    EXPECT_GT(partial_differs, 100) << "the scenario never clipped a partial sum";
}

// With the LFO off its counter stays at step 0, where AM attenuates fully: AM operators are
// 126 >> {8, 3, 1, 0} quieter for AMS 0-3.
TEST(FmLfo, AmWithTheLfoOffHoldsStepZerosAttenuation) {
    struct Case {
        uint8_t ams;
        bool am_on;
        uint32_t atten;
    };
    const Case cases[] = {{0, true, 0}, {1, true, 126 >> 3}, {2, true, 126 >> 1}, {3, true, 126}, {3, false, 0}};
    for (const Case& c : cases) {
        FmRig rig;
        rig.reg(0, 0x22, 0x00);
        voice(rig, 7, {1, 1, 1, 1}, {0, 127, 127, 127});
        rig.ch_reg(0, 0xB4, static_cast<uint8_t>(0xC0 | c.ams << 4));
        rig.op_reg(0, 0, 0x60, c.am_on ? 0x80 : 0x00);
        rig.key_settled(0, 1);
        const std::vector<int32_t> out = rig.run(0, 300);
        EXPECT_EQ(rig.chip.engine.lfo_counter, 0);
        for (int m = 0; m < 300; ++m)
            ASSERT_EQ(out[static_cast<size_t>(m)],
                      fm_operator_output((static_cast<uint32_t>(m + 1) * kInc1084 & 0xFFFFF) >> 10, c.atten) >> 5)
                << "AMS " << int(c.ams) << " sample " << m;
    }
}

namespace {

// The heard level of operator 1 with SSG-EG, checked sample by sample against the chip's rule: the
// check looks at the level the sample's step left; at or past $200 outside release alternate flips
// the inversion (alternate with hold sets it) and the sample is heard with it. On the next sample
// a repeat restarts the attack, without alternate also the phase, which is heard at 0 there; in
// release the operator goes silent on the sample after it reached $200.
struct SsgTrace {
    int turnarounds = 0;     // samples on which a repeat acted
    int flips = 0;           // inversion changes
    int phase_resets = 0;
    bool ended_silent = false;
    uint8_t toggle_at_key = 0;
};

uint32_t heard_with(uint32_t att, bool inverted) {
    return inverted ? (0x200 - att) & 0x3FF : att;
}

SsgTrace trace_ssg(uint8_t ar, uint8_t shape, int key_off_at, int samples) {
    FmRig rig;
    rig.ch_reg(0, 0xB0, 0x07);
    rig.op(0, 0, 0x01, 0x00, ar, 24, 0, 0xFF, shape);   // DR 24: 4 per tick with SSG-EG; RR 15
    rig.freq(0, 4, 1084);
    rig.key_settled(0, 1);
    rig.chip.engine.clock();   // keyed
    SsgTrace t;
    t.toggle_at_key = rig.oper(0, 0).ssg_toggle;
    const FmOperator& op = rig.oper(0, 0);
    for (int n = 0; n < samples; ++n) {
        if (n == key_off_at) rig.key(0, 0);
        const uint16_t att = op.att;
        const uint8_t state = op.eg_state, toggle = op.ssg_toggle;
        rig.chip.engine.clock();
        if (state == kEgRelease || op.eg_state == kEgRelease) {
            // A released SSG operator rests past $200 for one sample at most, then falls silent.
            if (state == kEgRelease && att >= 0x200) {
                EXPECT_EQ(op.att, 0x3FF) << std::hex << int(shape) << " att " << att;
            }
            continue;
        }
        const bool hold = shape & 1, alternate = shape & 2;
        if (att >= 0x200 && !hold) {
            ++t.turnarounds;
            EXPECT_EQ(op.eg_state, kEgAttack) << "a repeat restarts the attack";
            if (!alternate) {
                EXPECT_EQ(op.phase, 0u) << "a repeat is heard at phase 0";
                ++t.phase_resets;
            }
        }
        const bool hit = op.att >= 0x200;
        const uint8_t want_toggle = !hit || !alternate ? toggle : (hold ? 1 : toggle ^ 1);
        EXPECT_EQ(op.ssg_toggle, want_toggle) << std::hex << int(shape) << " sample " << std::dec << n;
        t.flips += want_toggle != toggle;
        const bool inverted = ((op.ssg >> 2) & 1) != op.ssg_toggle;
        EXPECT_EQ(op.heard, heard_with(op.att, inverted)) << std::hex << int(shape) << " sample " << std::dec << n;
    }
    t.ended_silent = op.att == 0x3FF;
    return t;
}

}  // namespace

TEST(FmSsgEg, ChecksEverySampleInAttackDecayAndSustain) {
    struct Case {
        uint8_t ar, shape;
        int turnarounds, flips;   // over 2,000 samples (-1: at least 50)
    };
    // AR 31: DR 24 at key code 19 is rate 50, 6 per tick with SSG-EG on average, so a segment is
    // about 85 ticks (256 samples): seven segments end in 2,000 samples. AR 20 (rate 42) attacks
    // from silence: its first samples and the start of every later attack lie at or past $200,
    // where repeat and alternate act on every sample, and alternate with hold sets the inversion
    // on the first sample after the keying one.
    const Case cases[] = {
        {0x1F, 0x8, 7, 0}, {0x1F, 0x9, 0, 0}, {0x1F, 0xA, 7, 7}, {0x1F, 0xB, 0, 1},
        {0x1F, 0xC, 7, 0}, {0x1F, 0xD, 0, 0}, {0x1F, 0xE, 7, 7}, {0x1F, 0xF, 0, 1},
        {0x14, 0x8, -1, 0}, {0x14, 0x9, 0, 0}, {0x14, 0xA, -1, -1}, {0x14, 0xB, 0, 1},
        {0x14, 0xC, -1, 0}, {0x14, 0xD, 0, 0}, {0x14, 0xE, -1, -1}, {0x14, 0xF, 0, 1},
    };
    for (const Case& c : cases) {
        const SsgTrace t = trace_ssg(c.ar, c.shape, -1, 2000);
        const std::string what = "AR " + std::to_string(c.ar) + " shape " + std::to_string(c.shape);
        EXPECT_EQ(t.toggle_at_key, 0) << what << ": the keying sample is not checked";
        if (c.turnarounds < 0)
            EXPECT_GE(t.turnarounds, 50) << what;
        else
            EXPECT_EQ(t.turnarounds, c.turnarounds) << what;
        if (c.flips < 0)
            EXPECT_GE(t.flips, 50) << what;
        else
            EXPECT_EQ(t.flips, c.flips) << what;
    }
}

// Mode 10 at its first turnaround: the sample whose step reaches $200 is heard inverted, so loud
// for that one sample, and the instant attack of the next starts the inverted rise from $200 heard.
TEST(FmSsgEg, ModeTenTurnaroundIsHeardInvertedForOneSample) {
    FmRig rig;
    rig.ch_reg(0, 0xB0, 0x07);
    rig.op(0, 0, 0x01, 0x00, 0x1F, 24, 0, 0xFF, 0x0A);
    rig.freq(0, 4, 1084);
    rig.key_settled(0, 1);
    std::vector<uint32_t> heard, att;
    size_t at = 0;   // first sample heard inverted
    for (int n = 0; n < 500; ++n) {
        rig.chip.engine.clock();
        heard.push_back(rig.oper(0, 0).heard);
        att.push_back(rig.oper(0, 0).att);
        if (!at && rig.oper(0, 0).ssg_toggle) at = heard.size() - 1;
    }
    ASSERT_GT(at, 10u);
    ASSERT_LT(at + 20, heard.size());
    ASSERT_GE(att[at], 0x200u);
    EXPECT_EQ(heard[at], (0x200u - att[at]) & 0x3FF) << "the turnaround sample is heard inverted";
    EXPECT_GE(heard[at - 1], 0x1C0u) << "the fall ends near $200";
    EXPECT_EQ(heard[at + 1], 0x200u) << "the rise starts from $200 heard";
    for (size_t i = at + 1; i < at + 20; ++i) EXPECT_GE(heard[i], 0x1C0u) << "sample " << i;
}

TEST(FmSsgEg, ReleaseEndsInSilenceAtHalfAttenuation) {
    struct Case {
        uint8_t shape;
        int key_off_at;
    };
    // Key-off early in the fall, late in the fall, and on inverted shapes where the level heard
    // (taken over by the release) is already near $200.
    for (const Case& c : {Case{0x8, 100}, Case{0x8, 350}, Case{0xC, 10}, Case{0xC, 300}, Case{0xA, 500}, Case{0xE, 700}}) {
        const SsgTrace t = trace_ssg(0x1F, c.shape, c.key_off_at, 2000);
        EXPECT_TRUE(t.ended_silent) << std::hex << int(c.shape) << " off at " << std::dec << c.key_off_at;
    }
}
