// Mixer jobs and the bypass cross-fade.
#include <gtest/gtest.h>

#include <vector>

#include "host/sim_step.h"
#include "sound/mixer.h"
#include "sound/sega_psg.h"
#include "ym2612/ym2612.h"

namespace {

MixerEvent ev(uint32_t stamp, uint8_t port, uint8_t value) {
    return MixerEvent{stamp, port, value, {0, 0}, 0};
}

struct Block {
    std::vector<int16_t> fm = std::vector<int16_t>(4096 * 2), fm_raw = std::vector<int16_t>(4096 * 2);
    std::vector<int16_t> psg = std::vector<int16_t>(16384), psg_raw = std::vector<int16_t>(16384);
    MixerJob fm_job{};
    MixerJob psg_job{};

    void run(const std::vector<MixerEvent>& events, uint32_t keep_leftover = 0) {
        fm_job = MixerJob{events.data(), events.size(), kSimFrameSpan, fm.data(), 4096, 0, 0, fm_raw.data()};
        psg_job = MixerJob{events.data(), events.size(), kSimFrameSpan, psg.data(), 16384, 0, keep_leftover, psg_raw.data()};
        mixer_main_job(&fm_job, &psg_job);
    }
};

class Mixer : public testing::Test {
protected:
    void SetUp() override {
        ym2612_init();
        sega_psg_reset(get_psg());
        s_filter_bypass = false;
        audio_mixer_init_filter_spans(kYmSampleRate, 223721);
    }
    void TearDown() override {
        s_filter_bypass = false;
        audio_mixer_init_filter_spans(kYmSampleRate, 223721);
    }
};

}  // namespace

TEST_F(Mixer, EmptyFrameStillRunsBothChips) {
    Block b;
    uint64_t fm_total = 0;
    for (int f = 0; f < 6; ++f) {
        b.run({});
        EXPECT_TRUE(b.fm_job.produced == 888 || b.fm_job.produced == 889) << b.fm_job.produced;
        EXPECT_EQ(b.psg_job.produced, 3732u);
        fm_total += b.fm_job.produced;
    }
    EXPECT_NEAR(static_cast<double>(fm_total), 6.0 * kSimFrameSpan / kYmMasterClocksPerSample, 1.0);
    // Kept leftover clocks add up to an extra sample every few frames.
    std::vector<uint64_t> counts;
    for (int f = 0; f < 3; ++f) {
        b.run({}, 1);
        counts.push_back(b.psg_job.produced);
    }
    EXPECT_EQ(counts, std::vector<uint64_t>({3732, 3732, 3733}));
}

TEST_F(Mixer, PsgWritesLandAtTheirStampsNeverBackwards) {
    Block b;
    // Tone 0 on at sample 1,000; an event stamped earlier than the one before it is applied
    // where the chip already is.
    b.run({ev(240 * 1000, 4, 0x81), ev(240 * 1000, 4, 0x00), ev(240 * 1000, 4, 0x90), ev(240 * 10, 4, 0xB0)});
    ASSERT_EQ(b.psg_job.produced, 3732u);
    for (int i = 0; i < 1000; ++i) ASSERT_EQ(b.psg_raw[i], 0) << i;
    // Tone 0 and tone 1 both at full volume from sample 1,000 on.
    for (int i = 1001; i < 3732; ++i) ASSERT_EQ(std::abs(b.psg_raw[i]) % 8191, 0) << i;
    EXPECT_NE(b.psg_raw[1001], 0);
}

TEST_F(Mixer, FmWritesLandAtTheirStamps) {
    Block b;
    const uint32_t at = 448000;   // FM sample 444.4
    b.run({ev(0, 0, 0x2B), ev(0, 1, 0x80), ev(0, 2, 0xB6), ev(0, 3, 0xC0), ev(at, 0, 0x2A), ev(at, 1, 0xFF)});
    ASSERT_GT(b.fm_job.produced, 880u);
    // 444 whole samples fit before the write; the DAC word shows from the next one on.
    size_t first_change = 0;
    for (size_t i = 1; i < b.fm_job.produced && !first_change; ++i)
        if (b.fm_raw[2 * i] != b.fm_raw[2 * (i - 1)]) first_change = i;
    EXPECT_EQ(first_change, 444u);
    EXPECT_GT(b.fm_raw[2 * 450], b.fm_raw[2 * 440] + 3000);
    EXPECT_EQ(b.fm_raw[2 * 450], b.fm_raw[2 * 450 + 1]);   // both sides panned
}

TEST_F(Mixer, NullOutputsTakeNothing) {
    std::vector<MixerEvent> none;
    MixerJob fm{none.data(), 0, kSimFrameSpan, nullptr, 4096, 0, 0, nullptr};
    MixerJob psg{none.data(), 0, kSimFrameSpan, nullptr, 16384, 0, 0, nullptr};
    EXPECT_EQ(mixer_main_job(&fm, &psg), 3732u);   // still pending in the PSG
    EXPECT_EQ(sega_psg_available(get_psg()), 3732u);
}

TEST_F(Mixer, FilterSpansFromRates) {
    EXPECT_EQ(s_fm_filter_span, 266u);
    EXPECT_EQ(s_psg_filter_span, 1118u);
    audio_mixer_init_filter_spans(100, 0);
    EXPECT_EQ(s_fm_filter_span, 1u);
    EXPECT_EQ(s_psg_filter_span, 1u);
}

TEST_F(Mixer, BypassBeforeTheFirstBlockSwitchesAtOnce) {
    audio_mixer_set_filter_bypass(true);
    EXPECT_EQ(s_fm_filter_mix, 266u);
    EXPECT_EQ(s_psg_filter_mix, 1118u);
    std::vector<int16_t> fm(2 * 100, 1000), raw(2 * 100, -1000);
    filter_present(fm.data(), raw.data(), 100, s_fm_filter_span, 1);
    for (int16_t v : fm) ASSERT_EQ(v, -1000);
    audio_mixer_set_filter_bypass(false);
    EXPECT_EQ(s_fm_filter_mix, 0u);
}

TEST_F(Mixer, BypassLaterFadesOverFiveMilliseconds) {
    s_filter_started = true;
    audio_mixer_set_filter_bypass(true);
    EXPECT_EQ(s_fm_filter_mix, 0u);   // the fade starts from where it is
    std::vector<int16_t> fm(2 * 400, 1000), raw(2 * 400, -1000);
    filter_present(fm.data(), raw.data(), 400, s_fm_filter_span, 1);
    struct Case {
        int frame;
        int16_t want;
    };
    // out = (pos x raw + (266 - pos) x filtered) / 266, pos = frame index while fading.
    for (const Case c : {Case{0, 1000}, Case{1, 992}, Case{133, 0}, Case{265, -992}, Case{266, -1000}, Case{399, -1000}}) {
        EXPECT_EQ(fm[2 * c.frame], c.want) << c.frame;
        EXPECT_EQ(fm[2 * c.frame + 1], c.want) << c.frame;
    }
    // Back: blend off still moves the position, leaving the samples alone.
    audio_mixer_set_filter_bypass(false);
    std::vector<int16_t> keep(2 * 100, 7);
    filter_present(keep.data(), raw.data(), 100, s_fm_filter_span, 0);
    for (int16_t v : keep) ASSERT_EQ(v, 7);
    EXPECT_EQ(s_fm_filter_mix, 166u);
}

TEST_F(Mixer, FrameStepFadesThePsgOverItsSpan) {
    // Tone 0 at full volume through the frame step's own mixing: once bypassing, the PSG output
    // becomes the unfiltered square wave after 1,118 samples.
    sega_psg_write(get_psg(), 0x8F);
    sega_psg_write(get_psg(), 0x3F);
    sega_psg_write(get_psg(), 0x90);
    std::vector<int16_t> fm(2 * 4096), psg(16384);
    uint64_t fm_n = 0, psg_n = 0;
    const SimAudioOut out{fm.data(), 4096, &fm_n, psg.data(), 16384, &psg_n};
    sim_mix_frame(nullptr, 0, &out, false);   // starts the cross-fade
    s_filter_started = true;
    audio_mixer_set_filter_bypass(true);
    const SimMixResult r = sim_mix_frame(nullptr, 0, &out, false);
    ASSERT_EQ(r.psg_samples, 3732u);
    EXPECT_LT(std::abs(psg[0]), 8191);
    for (size_t i = 1118; i < 3732; ++i) ASSERT_EQ(std::abs(psg[i]), 8191) << i;
    EXPECT_EQ(s_psg_filter_mix, 1118u);
}
