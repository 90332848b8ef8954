// Speed of the sound path's hot spots: the device callback's pull of 1,024 frames from the bridge
// (steady, and the pull that starts a concealment), and the PSG in nanoseconds per sample.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "sound/audio_device.h"
#include "sound/sega_psg.h"
#include "tests/sound/bridge_harness.h"
#include "tests/sound/psg_step_model.h"
#include "tests/sound/psg_util.h"

namespace {

using Clock = std::chrono::steady_clock;

double us_since(Clock::time_point t0) {
    return std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
}

void push_frames(uint64_t* at, int frames) {
    std::vector<int16_t> block(static_cast<size_t>(frames) * 2);
    const Signal s = sine(523.25);
    for (int i = 0; i < frames; ++i) block[2 * i] = block[2 * i + 1] = s(*at + i);
    *at += frames;
    vab_push(&s_bridge, block.data(), frames);
}

// The benchmark's chip set-up, written to the PSG and to the stepped model alike.
void psg_scene(SegaPsg* p, StepModel* m, bool audible) {
    auto write = [&](uint8_t b) {
        sega_psg_write(p, b);
        m->write(b);
    };
    for (int ch = 0; ch < 3; ++ch) {
        const uint16_t period = static_cast<uint16_t>(100 + 37 * ch);
        write(static_cast<uint8_t>(0x80 | ch << 5 | (period & 15)));
        write(static_cast<uint8_t>((period >> 4) & 0x3F));
        write(static_cast<uint8_t>(0x90 | ch << 5 | (audible ? 2 : 15)));
    }
    write(0xE4);
    write(static_cast<uint8_t>(0xF0 | (audible ? 3 : 15)));
}

}  // namespace

// Timed on the output it checks: the steady pulls carry the pushed tone at its pitch and level.
TEST(AudioBenchmark, CallbackPullOf1024Frames) {
    const VabConfig c = host_bridge_config();
    ASSERT_EQ(vab_init(&s_bridge, &c), 0);
    s_audio.bridge_ready = true;
    uint64_t at = 0;
    std::vector<uint8_t> out(4096);
    std::vector<double> steady;
    for (int i = 0; i < 14; ++i) push_frames(&at, kBlockFrames);   // past the preroll
    std::vector<int16_t> heard;
    heard.reserve(2000 * 2048);
    for (int round = 0; round < 2000; ++round) {
        while (vab_fill_ms(&s_bridge) < 120) push_frames(&at, kBlockFrames);
        const auto t0 = Clock::now();
        genesis_audio_callback(nullptr, out.data(), 4096);
        steady.push_back(us_since(t0));
        const auto* frames = reinterpret_cast<const int16_t*>(out.data());
        heard.insert(heard.end(), frames, frames + 2048);
    }
    EXPECT_EQ(s_bridge.stats.conceals, 0u);
    const size_t heard_frames = heard.size() / 2;
    // The rate control may play the tone up to its limit faster or slower while it steers the fill.
    EXPECT_NEAR(measured_hz(heard, 0, heard_frames, 48000), 523.25, 523.25 * c.rate_limit + 0.5);
    int peak = 0;
    for (size_t i = 0; i < heard.size(); ++i) {
        peak = std::max(peak, std::abs(int(heard[i])));
        if (i % 2) {
            ASSERT_EQ(heard[i], heard[i - 1]) << "both channels carry the one tone, frame " << i / 2;
        }
    }
    EXPECT_NEAR(peak, 12000, 600);
    // Worst case: the pull on which the ring runs dry and the loop search runs.
    std::vector<double> conceal;
    for (int round = 0; round < 50; ++round) {
        vab_reset(&s_bridge);
        for (int i = 0; i < 13; ++i) push_frames(&at, kBlockFrames);
        genesis_audio_callback(nullptr, out.data(), 4096);
        while (s_bridge.stats.conceals == 0) {
            const auto t0 = Clock::now();
            genesis_audio_callback(nullptr, out.data(), 4096);
            const double us = us_since(t0);
            if (s_bridge.stats.conceals) conceal.push_back(us);
        }
    }
    s_audio.bridge_ready = false;
    vab_free(&s_bridge);
    std::sort(steady.begin(), steady.end());
    std::sort(conceal.begin(), conceal.end());
    std::printf("[audio benchmark] callback pull of 1,024 frames at 48 kHz from 223,721 Hz: median %.1f us, "
                "99th %.1f us, max %.1f us; the pull that starts a concealment: median %.1f us, max %.1f us\n",
                steady[steady.size() / 2], steady[steady.size() * 99 / 100], steady.back(), conceal[conceal.size() / 2],
                conceal.back());
    EXPECT_LT(steady[steady.size() / 2], 1000.0);
}

// Timed on the output it checks: before the timing, the same frames through a twin chip equal the
// model stepped one sample at a time, filtered and raw.
TEST(AudioBenchmark, PsgNanosecondsPerSample) {
    struct Case {
        const char* what;
        bool audible;
    };
    for (const Case c : {Case{"three tones and white noise", true}, Case{"silent (fast path)", false}}) {
        int16_t f[4096], r[4096];
        {
            PsgPtr twin = make_psg();
            StepModel model;
            psg_scene(twin.get(), &model, c.audible);
            PsgSamples got, want;
            for (int frame = 0; frame < 300; ++frame) {
                sega_psg_advance(twin.get(), 895780);
                sega_psg_reset_leftover(twin.get());
                model.advance(895780, &want);
                model.leftover = 0;
                const size_t n = sega_psg_render_pair(twin.get(), f, r, 4096);
                got.filtered.insert(got.filtered.end(), f, f + n);
                got.raw.insert(got.raw.end(), r, r + n);
            }
            ASSERT_EQ(got.raw.size(), want.raw.size()) << c.what;
            EXPECT_TRUE(got.raw == want.raw) << c.what;
            EXPECT_TRUE(got.filtered == want.filtered) << c.what;
            EXPECT_EQ(std::any_of(got.raw.begin(), got.raw.end(), [](int16_t v) { return v != 0; }), c.audible) << c.what;
        }
        PsgPtr p = make_psg();
        StepModel unused;
        psg_scene(p.get(), &unused, c.audible);
        std::vector<double> per_sample;
        for (int run = 0; run < 7; ++run) {
            size_t samples = 0;
            const auto t0 = Clock::now();
            for (int frame = 0; frame < 300; ++frame) {
                sega_psg_advance(p.get(), 895780);
                sega_psg_reset_leftover(p.get());
                samples += sega_psg_render_pair(p.get(), f, r, 4096);
            }
            per_sample.push_back(us_since(t0) * 1000 / static_cast<double>(samples));
        }
        std::sort(per_sample.begin(), per_sample.end());
        std::printf("[psg benchmark] %s: best %.2f ns per sample, median %.2f ns (%.3f ms per frame of 3,732)\n", c.what,
                    per_sample.front(), per_sample[3], per_sample[3] * 3732 / 1e6);
    }
}
