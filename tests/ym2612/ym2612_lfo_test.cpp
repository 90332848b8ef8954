// LFO: step periods, AM triangle and depths, PM depths and shape, enable/disable.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/ym2612/ym_rig.h"

TEST(FmLfo, StepPeriodsAndHoldWhenDisabled) {
    // The chip's own output steps one sample sooner than the documented frequencies give, and its
    // first step after enabling comes three samples after a period.
    const int periods[8] = {108, 77, 71, 67, 62, 44, 8, 5};
    for (int rate = 0; rate < 8; ++rate) {
        FmRig rig;
        rig.reg(0, 0x22, static_cast<uint8_t>(0x08 | rate));
        int steps = 0, samples = 0;
        while (steps < 128) {
            const uint8_t before = rig.chip.engine.lfo_counter;
            rig.chip.engine.clock();
            ++samples;
            steps += rig.chip.engine.lfo_counter != before;
        }
        EXPECT_EQ(samples, 128 * periods[rate] + 3) << "rate " << rate;
        EXPECT_EQ(rig.chip.engine.lfo_counter, 0);
    }
    FmRig rig;
    rig.reg(0, 0x22, 0x0F);
    for (int i = 0; i < 100; ++i) rig.chip.engine.clock();
    ASSERT_NE(rig.chip.engine.lfo_counter, 0);
    rig.reg(0, 0x22, 0x07);   // disabled: back to step 0 and held there
    for (int i = 0; i < 100; ++i) rig.chip.engine.clock();
    EXPECT_EQ(rig.chip.engine.lfo_counter, 0);
    EXPECT_EQ(rig.chip.engine.am_value, 126);   // step 0: fully attenuated
}

TEST(FmLfo, AmTriangleAndDepths) {
    FmRig tri;
    tri.reg(0, 0x22, 0x0F);
    std::vector<int> am;
    for (int i = 0; i < 128 * 5 + 3; ++i) {   // rate 7: five samples a step
        const uint8_t before = tri.chip.engine.lfo_counter;
        tri.chip.engine.clock();
        if (tri.chip.engine.lfo_counter != before) am.push_back(tri.chip.engine.am_value);
    }
    ASSERT_EQ(am.size(), 128u);
    for (int s = 0; s < 128; ++s) {
        const int step = (s + 1) & 127;
        EXPECT_EQ(am[s], 126 - (step < 64 ? 2 * step : 2 * (127 - step))) << s;
    }
    // Operator 1 alone, level 0 and envelope 0: the output at the AM peak is the operator at the
    // depth's attenuation: AMS 0-3 = 0, 1.4, 5.9, 11.8 dB = 126 >> {8, 3, 1, 0}.
    struct Case {
        uint8_t ams;
        bool am_on;
        uint32_t atten;
    };
    const Case cases[] = {{0, true, 0}, {1, true, 15}, {2, true, 63}, {3, true, 126}, {3, false, 0}};
    for (const Case& c : cases) {
        FmRig rig;
        rig.reg(0, 0x22, 0x0F);
        rig.ch_reg(0, 0xB0, 0x07);
        rig.ch_reg(0, 0xB4, static_cast<uint8_t>(0xC0 | c.ams << 4));
        rig.op(0, 0, 0x01, 0x00, 0x1F, c.am_on ? 0x80 : 0x00, 0x00, 0x0F);
        rig.freq(0, 4, 1084);
        rig.key_settled(0, 1);
        int n = 0;
        do {
            rig.run(0, 1);
            ++n;
        } while (rig.chip.engine.am_value != 126);
        int32_t l, r;
        rig.chip.engine.output(0, &l, &r);
        const uint32_t phase = static_cast<uint32_t>(n) * 8672 & 0xFFFFF;
        EXPECT_EQ(l, fm_operator_output(phase >> 10, c.atten) >> 5) << "AMS " << int(c.ams);
    }
}

TEST(FmLfo, PmDepthsAtFullFnumber) {
    // Peak change of the doubled F-number 4094 per PMS, in cents: 0, 3.4, 6.7, 10, 14, 20, 40, 80.
    const double cents[8] = {0, 3.4, 6.7, 10, 14, 20, 40, 80};
    for (uint32_t pms = 0; pms < 8; ++pms) {
        const int32_t up = fm_pm_offset(2047, pms, 7);
        EXPECT_EQ(fm_pm_offset(2047, pms, 7 | 8), -up);
        const double measured = 1200 * std::log2((4094.0 + up) / 4094.0);
        EXPECT_NEAR(measured, cents[pms], pms < 5 ? 1.0 : cents[pms] * 0.03) << "PMS " << pms;
        for (uint32_t step = 1; step < 8; ++step) EXPECT_GE(fm_pm_offset(2047, pms, step), fm_pm_offset(2047, pms, step - 1));
        EXPECT_EQ(fm_pm_offset(2047, pms, 0), 0);
    }
    EXPECT_EQ(fm_pm_offset(15, 7, 7), 0);   // F-number bits below 4 do not modulate
}

TEST(FmLfo, PmSwingsThePhaseIncrementOnly) {
    FmRig rig;
    rig.reg(0, 0x22, 0x0F);
    rig.ch_reg(0, 0xB4, 0xC7);                      // PMS 7
    rig.op(0, 0, 0x31, 0x00, 0x1F, 0x00, 0x00, 0x0F);   // DT 3, MUL 1
    rig.freq(0, 4, 1600);
    const FmOperator& op = rig.oper(0, 0);
    const uint32_t base = op.inc;
    uint32_t lo = ~0u, hi = 0, last = op.phase;
    int above = 0, below = 0;
    for (int i = 0; i < 128 * 5; ++i) {   // one LFO cycle at rate 7
        rig.chip.engine.clock();
        const uint32_t delta = (op.phase - last) & 0xFFFFF;
        last = op.phase;
        lo = std::min(lo, delta);
        hi = std::max(hi, delta);
        above += delta > base;
        below += delta < base;
    }
    EXPECT_EQ(op.inc, base);                        // the unmodulated increment and key code stay
    EXPECT_EQ(op.kcode, 4 << 2 | 3);
    // (3200 +- (100 + 50)) << 4 >> 2, detune 10 at key code 19
    EXPECT_EQ(hi, ((3200u + 150) << 4 >> 2) + 10);
    EXPECT_EQ(lo, ((3200u - 150) << 4 >> 2) + 10);
    EXPECT_NEAR(above, below, 48);
}
