// The canonical chip's wrapper: sample clock, ladder sums, scaling and filter, DAC, ring and mask.
#include <gtest/gtest.h>

#include <utility>

#include "ym2612/ym2612_internal.h"
#include "tests/ym2612/ym_rig.h"
#include "tests/ym2612/ym_wrapper_util.h"

TEST(YmClock, OneSamplePer1008MasterClocks) {
    reset();
    struct Step {
        uint32_t advance;
        size_t pending;
        uint32_t accum;
    };
    const Step steps[] = {
        {1007, 0, 1007}, {1, 1, 0}, {0, 1, 0}, {2016, 3, 0}, {1500, 4, 492}, {516, 5, 0}, {895780, 893, 676},
    };
    for (const Step& s : steps) {
        ym2612_advance(s.advance);
        EXPECT_EQ(ym2612_pending(), s.pending) << "after +" << s.advance;
        EXPECT_EQ(get32(fm_block(), kAccumAt), s.accum) << "after +" << s.advance;
    }
}

TEST(YmMix, SilenceRestsAtTheLadderOffsets) {
    reset();
    ym2612_advance(2000 * kYmMasterClocksPerSample);
    const Frames f = drain();
    ASSERT_EQ(f.raw.size(), 4000u);
    const int16_t start[5] = {55, 149, 216, 264, 298};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(f.filtered[2 * i], start[i]) << i;
        EXPECT_EQ(f.filtered[2 * i + 1], start[i]) << i;
    }
    for (size_t i = 0; i < f.raw.size(); ++i) ASSERT_EQ(f.raw[i], 383) << i;   // 6 x 4 = 24 -> 504 -> 383
    EXPECT_EQ(f.filtered[3998], 380);
    EXPECT_EQ(f.filtered[3999], 380);
}

TEST(YmMix, DacSumsAndPans) {
    struct Case {
        uint8_t sample, ninth, pan;
        int32_t left, right;   // expected sums
    };
    const Case cases[] = {
        {0xFF, 0, 0xC0, 278, 278},    // (0x7F << 1) + 4 + 5 x 4
        {0x00, 0, 0xC0, -239, -239},  // -256 - 3 + 20
        {0x80, 8, 0xC0, 25, 25},      // ninth bit: 1 + 4 + 20
        {0xFF, 0, 0x00, 24, 24},      // no pan bit: the side still gets the offset of the sign, 4
        {0xFF, 0, 0x80, 278, 24},
        {0x00, 0, 0x40, 16, -239},    // and of a negative word -4
        {0x00, 0, 0x00, 16, 16},
    };
    for (const Case& c : cases) {
        reset();
        // channel 6 playing loud: the DAC replaces it entirely
        wreg(1, 0xB2, 0x07);   // algorithm 7: operator 1's outputs would land in its feedback history
        wreg(1, 0x42, 0x00);
        wreg(1, 0x52, 0x1F);
        wreg(1, 0x32, 0x01);
        wreg(1, 0xA6, 0x22);
        wreg(1, 0xA2, 0x3C);
        wreg(0, 0x28, 0x16);
        wreg(1, 0xB6, c.pan);
        wreg(0, 0x2A, c.sample);
        wreg(0, 0x2C, c.ninth);
        wreg(0, 0x2B, 0x80);
        ym2612_advance(50 * kYmMasterClocksPerSample);
        const Frames f = drain();
        for (size_t i = 0; i < 50; ++i) {
            ASSERT_EQ(f.raw[2 * i], raw_of_sum(c.left)) << std::hex << int(c.sample) << " pan " << int(c.pan) << " frame " << i;
            ASSERT_EQ(f.raw[2 * i + 1], raw_of_sum(c.right)) << std::hex << int(c.sample) << " pan " << int(c.pan);
        }
        // channel 6 keeps running, its output computed as the chip does, though the DAC is heard
        EXPECT_NE(s_chip->engine.ch[5].op[0].phase, 0u);
        EXPECT_NE(s_chip->engine.ch[5].fb_hist[0], 0);
        EXPECT_NE(s_chip->engine.ch[5].fb_hist[1], 0);
    }
    EXPECT_EQ(raw_of_sum(278), 4447);
    EXPECT_EQ(raw_of_sum(-239), -3823);
}

TEST(YmMix, LadderOffsetPerChannelAndSide) {
    // The same writes into a standalone chip give the channels' 9-bit values.
    reset();
    FmRig rig;
    auto both = [&](int part, uint8_t addr, uint8_t value) {
        wreg(part, addr, value);
        rig.reg(part, addr, value);
    };
    both(0, 0x22, 0x0C);
    for (int c = 0; c < 6; ++c) {
        const int part = c / 3, off = c % 3;
        both(part, static_cast<uint8_t>(0xB0 + off), static_cast<uint8_t>(c << 3 | c));
        both(part, static_cast<uint8_t>(0xB4 + off), static_cast<uint8_t>((c % 3 == 0 ? 0xC0 : c % 3 == 1 ? 0x80 : 0x40) | 0x11));
        for (int slot = 0; slot < 4; ++slot) {
            const uint8_t o = static_cast<uint8_t>(off + 4 * slot);
            both(part, static_cast<uint8_t>(0x30 + o), static_cast<uint8_t>(slot + c + 1));
            both(part, static_cast<uint8_t>(0x40 + o), static_cast<uint8_t>(slot * 6));
            both(part, static_cast<uint8_t>(0x50 + o), 0x1A);
            both(part, static_cast<uint8_t>(0x60 + o), 0x85);
            both(part, static_cast<uint8_t>(0x80 + o), 0x26);
        }
        both(part, static_cast<uint8_t>(0xA4 + off), static_cast<uint8_t>(0x18 | c % 4));
        both(part, static_cast<uint8_t>(0xA0 + off), static_cast<uint8_t>(0x40 + 31 * c));
        both(0, 0x28, static_cast<uint8_t>(0xF0 | (c / 3) << 2 | c % 3));
    }
    const int n = 3000;
    ym2612_advance(n * kYmMasterClocksPerSample);
    const Frames f = drain();
    int negatives = 0, muted_negatives = 0;
    int32_t late[6][2] = {};   // channels 2, 4 and 6 reach the pins a sample late
    for (int i = 0; i < n; ++i) {
        rig.chip.engine.clock();
        int32_t sl = 0, sr = 0;
        for (int c = 0; c < 6; ++c) {
            int32_t l, r;
            rig.chip.engine.output(c, &l, &r);
            negatives += l < 0;
            muted_negatives += !rig.chip.engine.ch[c].pan_r && r < 0;
            if (c & 1) {
                std::swap(l, late[c][0]);
                std::swap(r, late[c][1]);
            }
            sl += ladder(l);
            sr += ladder(r);
        }
        ASSERT_EQ(f.raw[2 * i], raw_of_sum(sl)) << i;
        ASSERT_EQ(f.raw[2 * i + 1], raw_of_sum(sr)) << i;
    }
    EXPECT_GT(negatives, n);   // both signs exercised
    EXPECT_GT(muted_negatives, n / 4);   // and the sign's offset on a side a channel is not panned to
}

TEST(YmRing, RenderPairTakesWhatIsThere) {
    reset();
    ym2612_advance(10 * kYmMasterClocksPerSample);
    int16_t buf[64] = {};
    EXPECT_EQ(ym2612_render_pair(nullptr, nullptr, 5), 0u);
    EXPECT_EQ(ym2612_render_pair(buf, nullptr, 0), 0u);
    EXPECT_EQ(ym2612_pending(), 10u);
    EXPECT_EQ(ym2612_render_pair(nullptr, buf, 4), 4u);
    EXPECT_EQ(buf[7], 383);
    EXPECT_EQ(ym2612_render_pair(buf, nullptr, 32), 6u);   // more asked than pending: all of it
    EXPECT_EQ(ym2612_pending(), 0u);
    // the emptied ring starts over: a full ring's worth fits again
    ym2612_advance(static_cast<uint32_t>(kYmRingFrames * kYmMasterClocksPerSample));
    EXPECT_EQ(ym2612_pending(), kYmRingFrames);
}

TEST(YmRing, FullRingDropsSamplesAndChipTime) {
    reset();
    FmRig rig;
    auto both = [&](uint8_t addr, uint8_t value) {
        wreg(0, addr, value);
        rig.reg(0, addr, value);
    };
    both(0x22, 0x0F);
    both(0x40, 0x00);
    both(0x50, 0x05);
    both(0xA4, 0x20);
    both(0xA0, 0x80);
    both(0x28, 0xF0);
    ym2612_advance(static_cast<uint32_t>((kYmRingFrames + 500) * kYmMasterClocksPerSample + 7));
    EXPECT_EQ(ym2612_pending(), kYmRingFrames);
    EXPECT_EQ(get32(fm_block(), kAccumAt), 7u);
    ym2612_advance(3 * kYmMasterClocksPerSample);   // no space at all: nothing
    EXPECT_EQ(ym2612_pending(), kYmRingFrames);
    for (size_t i = 0; i < kYmRingFrames; ++i) {
        rig.chip.engine.clock();
        for (int c = 0; c < 6; ++c) {
            int32_t l, r;
            rig.chip.engine.output(c, &l, &r);
        }
    }
    std::vector<uint8_t> want(Ym2612Chip::kStateSize);
    rig.chip.save(want.data());
    const std::vector<uint8_t> block = fm_block();
    EXPECT_EQ(std::vector<uint8_t>(block.begin() + kBlobAt, block.begin() + kAccumAt), want);
}

TEST(YmInit, SecondCallResetsTheEngineOnly) {
    reset(5);
    wreg(0, 0x2A, 0x40);
    wreg(0, 0x2B, 0x80);
    wreg(0, 0x28, 0xF0);
    ym2612_write(2, 0x44);   // part II address latched
    ym2612_advance(5000);
    ym2612_init();
    EXPECT_EQ(ym2612_pending(), 0u);
    const std::vector<uint8_t> b = fm_block();
    EXPECT_EQ(get32(b, kAccumAt), 0u);
    EXPECT_EQ(get32(b, kMaskAt), 5u);                       // the mask stays
    EXPECT_EQ(b[kBlobAt + 8] | b[kBlobAt + 9] << 8, 0x144);   // address latch
    EXPECT_EQ(b[kBlobAt + 10] | b[kBlobAt + 11] << 8, (0x40 ^ 0x80) << 1);
    EXPECT_EQ(b[kBlobAt + 12], 1);                          // DAC enable
    ym2612_write(3, 0x00);                                  // part II data goes to $144: nothing audible
    ym2612_advance(kYmMasterClocksPerSample);
    EXPECT_EQ(drain().raw[0], raw_of_sum(20 + ladder(static_cast<int16_t>(((0x40 ^ 0x80) << 1) << 7) >> 7)));
    reset();
}
