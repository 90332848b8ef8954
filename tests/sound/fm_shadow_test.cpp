// The FM shadow: its two output paths and filter against the chip rules, a full ring, the verifier
// over synthetic blocks, the worker job against inline mixing, and the resync after a state load.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "host/sim_step.h"
#include "sound/fm_shadow.h"
#include "sound/mixer.h"
#include "sound/sega_psg.h"
#include "ym2612/ym2612_internal.h"
#include "tests/ym2612/ym_rig.h"
#include "tests/ym2612/ym_wrapper_util.h"

namespace {

MixerEvent ev(uint32_t stamp, uint8_t port, uint8_t value) {
    return MixerEvent{stamp, port, value, {0, 0}, 0};
}

// Register writes as events at one stamp each, 100 master clocks apart from `at`.
struct Events {
    std::vector<MixerEvent> list;
    uint32_t at = 0;
    void reg(int part, uint8_t addr, uint8_t value) {
        list.push_back(ev(at, static_cast<uint8_t>(part * 2), addr));
        list.push_back(ev(at, static_cast<uint8_t>(part * 2 + 1), value));
        at += 100;
    }
    void ch(int c, uint8_t base, uint8_t value) { reg(c / 3, static_cast<uint8_t>(base + c % 3), value); }
    // A plain tone on channel c: algorithm 7 with all four operators heard.
    void note(int c, int block, int fnum, uint8_t tl) {
        ch(c, 0xB0, 0x07);
        ch(c, 0xB4, 0xC0);
        for (uint8_t slot : {0x0, 0x4, 0x8, 0xC}) {
            ch(c, static_cast<uint8_t>(0x30 + slot), static_cast<uint8_t>(0x01 + slot / 4));
            ch(c, static_cast<uint8_t>(0x40 + slot), tl);
            ch(c, static_cast<uint8_t>(0x50 + slot), 0x1F);
            ch(c, static_cast<uint8_t>(0x80 + slot), 0x0F);
        }
        ch(c, 0xA4, static_cast<uint8_t>(block << 3 | fnum >> 8));
        ch(c, 0xA0, static_cast<uint8_t>(fnum & 0xFF));
        reg(0, 0x28, static_cast<uint8_t>(0xF0 | (c / 3) << 2 | c % 3));
    }
};

// Two loud notes, channel 6 panned left, and from mid-frame the DAC in its place.
Events busy_frame() {
    Events e;
    e.note(0, 4, 644, 0x04);
    e.note(3, 3, 900, 0x00);
    e.note(5, 5, 500, 0x10);
    e.ch(5, 0xB4, 0x80);
    e.at = 400000;
    e.reg(0, 0x2A, 0xF0);
    e.reg(0, 0x2B, 0x80);
    e.at = 600000;
    e.reg(0, 0x2A, 0x10);
    return e;
}

class Shadow : public testing::Test {
protected:
    void SetUp() override {
        reset();
        sega_psg_reset(get_psg());
        s_filter_bypass = false;
        audio_mixer_init_filter_spans(kYmSampleRate, 223721);
        fm_shadow_arm(true, false);
        fm_shadow_resync();
    }
    void TearDown() override {
        shadow_worker_cleanup();
        fm_shadow_arm(false, false);
    }
    // The frame's FM block through the canonical chip (filtered and raw) and the shadow.
    void run_block(const std::vector<MixerEvent>& list, std::vector<int16_t>* filt, std::vector<int16_t>* raw) {
        filt->assign(4096 * 2, 0);
        raw->assign(4096 * 2, 0);
        MixerJob fm{list.data(), list.size(), kSimFrameSpan, filt->data(), 4096, 0, 0, raw->data()};
        MixerJob sh{list.data(), list.size(), kSimFrameSpan, nullptr, 0, 0, 0, nullptr};
        mixer_main_job(&fm, nullptr);
        mixer_shadow_job(&sh);
        filt->resize(fm.produced * 2);
        raw->resize(fm.produced * 2);
    }
};

int32_t one_pole(int32_t y, int64_t x) {
    return static_cast<int32_t>((6554 * static_cast<int64_t>(y) + 58982 * x) / 65536);
}

}  // namespace

TEST_F(Shadow, LadderPathIsTheCanonicalSumThroughItsOwnFilter) {
    const Events e = busy_frame();
    std::vector<int16_t> filt, raw;
    int32_t y[2] = {0, 0};
    bool heard = false;
    for (int frame = 0; frame < 3; ++frame) {
        run_block(frame ? std::vector<MixerEvent>{} : e.list, &filt, &raw);
        ASSERT_EQ(fm_shadow_pending(), raw.size() / 2);
        const float* sh = fm_shadow_ring();
        for (size_t i = 0; i < raw.size(); ++i) {
            heard |= std::abs(raw[i]) > 2000;
            // Unclamped raw values: the canonical raw output is the shadow's filter input.
            y[i & 1] = one_pole(y[i & 1], raw[i]);
            ASSERT_EQ(sh[i], static_cast<float>(y[i & 1])) << "frame " << frame << " value " << i;
        }
        fm_shadow_verify_and_substitute(filt.data(), filt.size() / 2);
        EXPECT_EQ(fm_shadow_pending(), 0u);
    }
    EXPECT_TRUE(heard);
}

TEST_F(Shadow, LadderFreePathSumsWithoutOffsets) {
    fm_shadow_arm(true, true);
    EXPECT_TRUE(fm_shadow_ladder_free());
    const Events e = busy_frame();
    // The same writes on a chip of our own give the channel outputs the sum is built from.
    YmfmIface iface;
    Ym2612Chip ref(iface);
    std::vector<int16_t> filt, raw;
    run_block(e.list, &filt, &raw);
    const float* sh = fm_shadow_ring();
    size_t next = 0;
    int32_t y[2] = {0, 0};
    bool dac_heard = false;
    for (size_t n = 0; n < fm_shadow_pending(); ++n) {
        // The chip clocks at the end of each 1,008-clock sample: writes stamped up to then land first.
        for (; next < e.list.size() && e.list[next].stamp < (n + 1) * kYmMasterClocksPerSample; ++next)
            ref.write(e.list[next].port, e.list[next].value);
        ref.engine.clock();
        int32_t sum[2] = {0, 0};
        if (ref.dac_enable) {
            const int32_t d = static_cast<int16_t>(ref.dac_data << 7) >> 7;
            sum[0] = ref.engine.ch[5].pan_l ? d : 0;
            sum[1] = ref.engine.ch[5].pan_r ? d : 0;
            dac_heard = true;
        }
        for (int c = 0; c < 6; ++c) {
            int32_t l, r;
            ref.engine.output(c, &l, &r);   // channel 6 too: the chip computes it under the DAC
            if (ref.dac_enable && c == 5) continue;
            sum[0] += ref.engine.ch[c].pan_l ? l : 0;   // a side the channel is not panned to is silent
            sum[1] += ref.engine.ch[c].pan_r ? r : 0;
        }
        for (int s = 0; s < 2; ++s) {
            y[s] = one_pole(y[s], sum[s] * 128 / 6 * 195 / 256);
            ASSERT_EQ(sh[2 * n + s], static_cast<float>(y[s])) << "sample " << n << " side " << s;
        }
    }
    EXPECT_TRUE(dac_heard);
    EXPECT_EQ(next, e.list.size());
}

TEST_F(Shadow, FullRingDropsSamplesAndTheirChipTime) {
    const Events e = busy_frame();
    YmfmIface iface;
    Ym2612Chip ref(iface);
    for (const MixerEvent& m : e.list) {
        fm_shadow_write(m.port, m.value);
        ref.write(m.port, m.value);
    }
    fm_shadow_advance(9000 * kYmMasterClocksPerSample + 5);
    EXPECT_EQ(fm_shadow_pending(), kShadowRingFrames);
    int32_t w[2];
    for (size_t n = 0; n < kShadowRingFrames; ++n) ym_ladder_sums<false>(ref, kYmMaskAll, w, nullptr);
    uint8_t a[Ym2612Chip::kStateSize], b[Ym2612Chip::kStateSize];
    ASSERT_TRUE(fm_shadow_save_chip(a));
    ref.save(b);
    EXPECT_EQ(std::memcmp(a, b, sizeof a), 0) << "the chip ran for dropped samples";
    // The remainder survives the drop: 1,003 more clocks make the next sample.
    fm_shadow_empty_ring();
    fm_shadow_advance(1002);
    EXPECT_EQ(fm_shadow_pending(), 0u);
    fm_shadow_advance(1);
    EXPECT_EQ(fm_shadow_pending(), 1u);
}

TEST_F(Shadow, NotArmedTheRingIsStillEmptiedEachBlock) {
    std::vector<int16_t> filt, raw;
    run_block({}, &filt, &raw);
    ASSERT_GT(fm_shadow_pending(), 0u);
    fm_shadow_arm(false, false);
    const std::vector<int16_t> before = filt;
    fm_shadow_verify_and_substitute(filt.data(), filt.size() / 2);
    EXPECT_EQ(fm_shadow_pending(), 0u);
    EXPECT_EQ(filt, before);
    fm_shadow_advance(10 * kYmMasterClocksPerSample);
    EXPECT_EQ(fm_shadow_pending(), 0u) << "an unarmed shadow renders nothing";
}

// Runs the frames inline or through the worker from the same start; returns every FM and PSG
// sample delivered.
std::vector<int16_t> mix_frames(int frames, bool worker) {
    reset();
    sega_psg_reset(get_psg());
    fm_shadow_arm(true, false);
    fm_shadow_resync();
    if (worker) {
        EXPECT_TRUE(fm_shadow_start_worker());
    }
    std::vector<int16_t> all;
    std::vector<int16_t> fm(4096 * 2), psg(16384);
    const Events e = busy_frame();
    for (int f = 0; f < frames; ++f) {
        std::vector<MixerEvent> list = f == 0 ? e.list : std::vector<MixerEvent>{};
        list.push_back(ev(1000, 4, static_cast<uint8_t>(0x80 | (f & 15))));
        list.push_back(ev(1000, 4, 0x10));
        uint64_t nf = 0, np = 0;
        const SimAudioOut out{fm.data(), 4096, &nf, psg.data(), 16384, &np};
        const SimMixResult r = sim_mix_frame(list.data(), static_cast<uint32_t>(list.size()), &out, false);
        all.insert(all.end(), fm.begin(), fm.begin() + static_cast<long>(r.fm_frames * 2));
        all.insert(all.end(), psg.begin(), psg.begin() + static_cast<long>(r.psg_samples));
    }
    return all;
}

TEST_F(Shadow, WorkerJobOncePerFrameWithTheInlineOutput) {
    if (SDL_GetCPUCount() <= 1) GTEST_SKIP() << "one processor: no worker";
    const int kFrames = 120;   // past the first window: the shadow substitutes in both runs
    const std::vector<int16_t> inline_out = mix_frames(kFrames, false);
    EXPECT_TRUE(s_vf.substituting);
    EXPECT_EQ(g_mixer_executor, nullptr);
    const std::vector<int16_t> worker_out = mix_frames(kFrames, true);
    EXPECT_TRUE(s_vf.substituting);
    EXPECT_EQ(g_mixer_executor, execute_shadow_jobs);
    testing::internal::CaptureStdout();
    shadow_worker_cleanup();
    const std::string said = testing::internal::GetCapturedStdout();
    EXPECT_EQ(said, "[Engine work] mode=shadow completed=" + std::to_string(kFrames) + "\n");
    EXPECT_EQ(g_mixer_executor, nullptr);
    EXPECT_TRUE(inline_out == worker_out) << "the worker changed the output";
}

// While the shadow substitutes, its output keeps its own filter: turning the bypass on moves the
// fade position but blends nothing.
TEST_F(Shadow, SubstitutedOutputIsNotBlendedByTheBypassFade) {
    std::vector<int16_t> fm_out[2];
    for (int bypass = 0; bypass < 2; ++bypass) {
        mix_frames(120, false);
        ASSERT_TRUE(s_vf.substituting);
        ASSERT_TRUE(s_filter_started);
        audio_mixer_set_filter_bypass(bypass != 0);
        std::vector<int16_t> fm(4096 * 2), psg(16384);
        uint64_t nf = 0, np = 0;
        const SimAudioOut out{fm.data(), 4096, &nf, psg.data(), 16384, &np};
        const SimMixResult r = sim_mix_frame(nullptr, 0, &out, false);
        fm_out[bypass].assign(fm.begin(), fm.begin() + static_cast<long>(r.fm_frames * 2));
        EXPECT_EQ(s_fm_filter_mix, bypass ? s_fm_filter_span : 0u);
        audio_mixer_set_filter_bypass(false);
        s_fm_filter_mix = s_psg_filter_mix = 0;
    }
    EXPECT_TRUE(fm_out[0] == fm_out[1]);
}

TEST_F(Shadow, ExecutorWithoutAWorkerRunsBothJobsInline) {
    std::vector<int> order;
    const MixerJobFn main_job = [](void* arg) { static_cast<std::vector<int>*>(arg)->push_back(1); };
    const MixerJobFn shadow_job = [](void* arg) { static_cast<std::vector<int>*>(arg)->push_back(2); };
    execute_shadow_jobs(main_job, &order, shadow_job, &order, nullptr);
    execute_shadow_jobs(main_job, &order, nullptr, nullptr, nullptr);
    EXPECT_EQ(order, (std::vector<int>{2, 1, 1}));
}

// The chip tells the shadow of a reset as of a load while it is armed, and no one once disarmed.
TEST_F(Shadow, ChipResetResyncsAnArmedShadowOnly) {
    uint8_t a[Ym2612Chip::kStateSize], b[Ym2612Chip::kStateSize];
    fm_shadow_write(0, 0x28);
    fm_shadow_write(1, 0xF0);  // the shadow keys a channel the canonical chip never saw
    ym2612_init();
    ASSERT_TRUE(fm_shadow_save_chip(a));
    s_chip->save(b);
    EXPECT_EQ(std::memcmp(a, b, sizeof a), 0);
    EXPECT_EQ(g_ym2612_replaced, &fm_shadow_resync);
    fm_shadow_arm(false, false);
    EXPECT_EQ(g_ym2612_replaced, nullptr);
}

TEST_F(Shadow, StateLoadWhileSubstitutingResyncsTheShadow) {
    const Events e = busy_frame();
    std::vector<int16_t> filt, raw;
    run_block(e.list, &filt, &raw);
    fm_shadow_verify_and_substitute(filt.data(), filt.size() / 2);
    const std::vector<uint8_t> saved = fm_block();
    for (int f = 0; f < 90; ++f) {   // past the first window
        run_block({}, &filt, &raw);
        fm_shadow_verify_and_substitute(filt.data(), filt.size() / 2);
    }
    ASSERT_TRUE(s_vf.substituting);
    s_vf.gain = 0.9f;
    s_vf.windows_required = 4;
    s_vf.fail_count = 1;
    s_vf.good_windows = 2;
    // The shadow drifts from the canonical chip until the load.
    fm_shadow_write(0, 0x28);
    fm_shadow_write(1, 0x00);

    ASSERT_TRUE(load_block(saved));
    uint8_t a[Ym2612Chip::kStateSize], b[Ym2612Chip::kStateSize];
    ASSERT_TRUE(fm_shadow_save_chip(a));
    s_chip->save(b);
    EXPECT_EQ(std::memcmp(a, b, sizeof a), 0);
    EXPECT_FALSE(s_vf.substituting);
    EXPECT_EQ(s_vf.fail_count, 0u);
    EXPECT_EQ(s_vf.good_windows, 0u);
    EXPECT_EQ(s_vf.gain, 0.9f);
    EXPECT_EQ(s_vf.windows_required, 4u);

    // The next block through the frame step is the canonical filtered FM.
    std::vector<int16_t> fm(4096 * 2), psg(16384);
    uint64_t nf = 0, np = 0;
    const SimAudioOut out{fm.data(), 4096, &nf, psg.data(), 16384, &np};
    const SimMixResult r = sim_mix_frame(nullptr, 0, &out, false);
    ASSERT_TRUE(load_block(saved));
    run_block({}, &filt, &raw);
    ASSERT_EQ(r.fm_frames * 2, filt.size());
    EXPECT_TRUE(std::equal(filt.begin(), filt.end(), fm.begin()));

    // A rollback load resyncs the same way.
    const std::vector<uint8_t> section = rb_section();
    fm_shadow_write(0, 0x28);
    fm_shadow_write(1, 0xF0);
    ASSERT_TRUE(ym2612_rb_load(section.data(), section.size()));
    ASSERT_TRUE(fm_shadow_save_chip(a));
    s_chip->save(b);
    EXPECT_EQ(std::memcmp(a, b, sizeof a), 0);
}

// The verifier over synthetic blocks: a tone whose loudness swells and fades on the canonical side,
// and a shadow that follows it, is louder, quieter, out of step or silent.
namespace {

enum Kind : char {
    kGood = 'G',       // the same signal
    kLoud = 'L',       // 20 % louder
    kQuiet = 'Q',      // at 10 %: level ratio out of range, too far off to calibrate from
    kAnti = 'A',       // its loudness swells where the canonical fades: uncorrelated
    kSilent = 'S',     // both below the level that decides anything
};

class Feeder {
public:
    // One window of 65,536 samples in blocks of 4,096 frames.
    std::string window(Kind k) {
        testing::internal::CaptureStdout();
        for (int b = 0; b < 16; ++b) block(k, 4096);
        return testing::internal::GetCapturedStdout();
    }
    void block(Kind k, int n) {
        std::vector<int16_t> fm(2 * n);
        std::vector<float> sh(2 * n);
        for (int i = 0; i < n; ++i, ++t_) {
            const double swell = std::sin(2 * M_PI * t_ / 20000.0);
            const double tone = std::sin(2 * M_PI * 440.0 * t_ / kYmSampleRate);
            const double a = k == kSilent ? 50 : 8000 + 6000 * swell;
            const double c = a * tone;
            double s = c;
            if (k == kLoud) s = 1.2 * c;
            if (k == kQuiet) s = 0.1 * c;
            if (k == kAnti) s = (8000 - 6000 * swell) * tone;
            fm[2 * i] = fm[2 * i + 1] = static_cast<int16_t>(c);
            sh[2 * i] = sh[2 * i + 1] = static_cast<float>(s);
        }
        fm_shadow_compare(fm.data(), sh.data(), static_cast<uint64_t>(n));
    }

private:
    uint64_t t_ = 0;
};

struct Step {
    Kind kind;
    bool substituting;      // after the window
    uint32_t required;      // windows required after it
    bool degraded_line;     // the window printed the DEGRADED line
};

struct VerifierCase {
    const char* name;
    std::vector<Step> steps;
};

}  // namespace

TEST(ShadowVerifier, WindowsProveDegradeAndRecover) {
    const VerifierCase cases[] = {
        {"perfect agreement substitutes after the first window", {{kGood, true, 1, false}, {kGood, true, 1, false}}},
        {"silence never proves", {{kSilent, false, 1, false}, {kSilent, false, 1, false}, {kGood, true, 1, false}}},
        {"silence never degrades",
         {{kGood, true, 1, false}, {kQuiet, true, 1, false}, {kQuiet, true, 1, false}, {kSilent, true, 1, false},
          {kSilent, true, 1, false}, {kSilent, true, 1, false}}},
        {"bad, bad, good does not degrade",
         {{kGood, true, 1, false}, {kQuiet, true, 1, false}, {kAnti, true, 1, false}, {kGood, true, 1, false}}},
        {"three bad degrade", {{kGood, true, 1, false}, {kQuiet, true, 1, false}, {kQuiet, true, 1, false}, {kAnti, false, 2, true}}},
        {"a bad window while proving starts the count again",
         {{kGood, true, 1, false}, {kQuiet, true, 1, false}, {kQuiet, true, 1, false}, {kQuiet, false, 2, true},
          {kGood, false, 2, false}, {kQuiet, false, 2, false}, {kGood, false, 2, false}, {kGood, true, 2, false}}},
    };
    for (const VerifierCase& c : cases) {
        SCOPED_TRACE(c.name);
        fm_shadow_verifier_reset();
        Feeder f;
        int w = 0;
        for (const Step& s : c.steps) {
            const std::string said = f.window(s.kind);
            EXPECT_EQ(s_vf.substituting, s.substituting) << "window " << w;
            EXPECT_EQ(s_vf.windows_required, s.required) << "window " << w;
            EXPECT_EQ(said.find("[AUDIO-SHADOW] DEGRADED") != std::string::npos, s.degraded_line) << "window " << w << said;
            ++w;
        }
    }
}

// A load in the middle of a window: substitution needs a whole window of the loaded timeline again.
TEST_F(Shadow, StateLoadStartsTheVerifierWindowAgain) {
    const std::vector<uint8_t> saved = fm_block();
    fm_shadow_verifier_reset();
    Feeder f;
    f.window(kGood);
    ASSERT_TRUE(s_vf.substituting);
    for (int b = 0; b < 10; ++b) f.block(kGood, 4096);
    ASSERT_GT(s_vf.point_count, 0u);
    ASSERT_TRUE(load_block(saved));
    ASSERT_FALSE(s_vf.substituting);
    for (int b = 0; b < 15; ++b) f.block(kGood, 4096);
    EXPECT_FALSE(s_vf.substituting) << "substituting after " << 15 * 4096 << " samples of the loaded timeline";
    f.block(kGood, 4096);
    EXPECT_TRUE(s_vf.substituting);
}

TEST(ShadowVerifier, EachDegradeDoublesTheWindowsRequiredUpToSixteen) {
    fm_shadow_verifier_reset();
    Feeder f;
    for (uint32_t required : {1u, 2u, 4u, 8u, 16u, 16u}) {
        ASSERT_EQ(s_vf.windows_required, required);
        for (uint32_t w = 1; w < required; ++w) {
            f.window(kGood);
            ASSERT_FALSE(s_vf.substituting) << "after " << w << " of " << required;
        }
        f.window(kGood);
        ASSERT_TRUE(s_vf.substituting) << required;
        f.window(kQuiet);
        f.window(kQuiet);
        const std::string said = f.window(kQuiet);
        ASSERT_FALSE(s_vf.substituting);
        // Once, at the block's end, with the window's figures.
        EXPECT_EQ(said, std::string("[AUDIO-SHADOW] DEGRADED \xE2\x80\x94 reverting to canon FM: shadow/canon correlation ") +
                            "1.00, level ratio 0.10 (driver variant or unsupported feature)\n");
    }
    EXPECT_EQ(s_vf.degrade_count, 6u);
}

TEST(ShadowVerifier, LouderShadowCalibratesItsGainThenProves) {
    fm_shadow_verifier_reset();
    Feeder f;
    for (int w = 0; w < 3; ++w) {
        EXPECT_FALSE(s_vf.gain_calibrated) << w;
        f.window(kLoud);
        EXPECT_FALSE(s_vf.substituting) << "a calibration window decides nothing";
    }
    EXPECT_TRUE(s_vf.gain_calibrated);
    EXPECT_NEAR(s_vf.gain, 1 / 1.2, 0.01);
    f.window(kLoud);
    EXPECT_TRUE(s_vf.substituting);
    EXPECT_NEAR(s_vf.last_ratio, 1.0, 0.02);
}

TEST(ShadowVerifier, SubstitutedOutputIsTheShadowTimesGainClamped) {
    fm_shadow_verifier_reset();
    Feeder f;
    f.window(kGood);
    ASSERT_TRUE(s_vf.substituting);
    s_vf.gain = 2.0f;
    int16_t fm[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    const float sh[8] = {20000.0f, -20000.0f, 1000.75f, -1000.75f, 0.5f, -0.5f, 16383.9f, -17000.0f};
    fm_shadow_compare(fm, sh, 4);
    const int16_t want[8] = {32767, -32768, 2001, -2001, 1, -1, 32767, -32768};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(fm[i], want[i]) << i;
}
