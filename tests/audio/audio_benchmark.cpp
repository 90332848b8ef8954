// Speed of the sound path's hot spots: the device callback's pull of 1,024 frames from the bridge
// (steady, and the pull that starts a concealment), and the PSG in nanoseconds per sample.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "sound/audio_device.h"
#include "sound/sega_psg.h"
#include "tests/audio/bridge_harness.h"
#include "tests/audio/psg_util.h"

namespace {

using Clock = std::chrono::steady_clock;

// The double result keeps fractions of a microsecond, which the PSG case needs when it scales the
// time to nanoseconds.
double us_since(Clock::time_point t0) {
    return std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
}

// The caller's `*at` holds the running sample position, so the sine goes on from block to block
// without a phase jump. Left and right get the same sample.
void push_frames(uint64_t* at, int frames) {
    std::vector<int16_t> block(static_cast<size_t>(frames) * 2);
    const Signal s = sine(523.25);
    for (int i = 0; i < frames; ++i) block[2 * i] = block[2 * i + 1] = s(*at + i);
    *at += frames;
    vab_push(&s_bridge, block.data(), frames);
}

}  // namespace

TEST(AudioBenchmark, CallbackPullOf1024Frames) {
    const VabConfig c = host_bridge_config();
    ASSERT_EQ(vab_init(&s_bridge, &c), 0);
    // Raised only once vab_init has succeeded, and lowered again before vab_free, so the flag is
    // never set here without an initialised bridge behind it.
    s_audio.bridge_ready = true;
    uint64_t at = 0;
    std::vector<uint8_t> out(4096);
    std::vector<double> steady;
    for (int i = 0; i < 14; ++i) push_frames(&at, kBlockFrames);   // past the preroll
    // The top-up to at least 120 ms happens before the clock starts, so its cost stays out of the
    // figure. One pull takes 1,024 / 48,000 s, about 21 ms.
    for (int round = 0; round < 2000; ++round) {
        while (vab_fill_ms(&s_bridge) < 120) push_frames(&at, kBlockFrames);
        const auto t0 = Clock::now();
        genesis_audio_callback(nullptr, out.data(), 4096);
        steady.push_back(us_since(t0));
    }
    // A single concealment above would have mixed a slow pull into the steady figures.
    EXPECT_EQ(s_bridge.stats.conceals, 0u);
    // Worst case: the pull on which the ring runs dry and the loop search runs.
    std::vector<double> conceal;
    // Nothing is pushed inside the inner loop, so the ring can only drain, and just the pull that
    // moves the counter is recorded. This relies on vab_reset clearing stats.conceals: a count
    // left from the round before would skip the loop.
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
    // Sorting turns indices into percentiles: of 2,000 steady pulls, element 1000 is the median
    // and element 1980 the 99th percentile.
    std::sort(steady.begin(), steady.end());
    std::sort(conceal.begin(), conceal.end());
    std::printf("[audio benchmark] callback pull of 1,024 frames at 48 kHz from 223,721 Hz: median %.1f us, "
                "99th %.1f us, max %.1f us; the pull that starts a concealment: median %.1f us, max %.1f us\n",
                steady[steady.size() / 2], steady[steady.size() * 99 / 100], steady.back(), conceal[conceal.size() / 2],
                conceal.back());
    // Only the median is bounded, so a few pulls delayed by a busy machine do not fail the test.
    EXPECT_LT(steady[steady.size() / 2], 1000.0);
}

TEST(AudioBenchmark, PsgNanosecondsPerSample) {
    struct Case {
        const char* what;
        bool audible;
    };
    for (const Case c : {Case{"three tones and white noise", true}, Case{"silent (fast path)", false}}) {
        PsgPtr p = make_psg();
        // The three tones get different periods, 100, 137 and 174; 15 is the PSG's attenuation for
        // off.
        for (int ch = 0; ch < 3; ++ch) psg_tone(p.get(), ch, static_cast<uint16_t>(100 + 37 * ch), c.audible ? 2 : 15);
        psg_noise(p.get(), 4, c.audible ? 3 : 15);
        int16_t f[4096], r[4096];
        std::vector<double> per_sample;
        for (int run = 0; run < 7; ++run) {
            size_t samples = 0;
            const auto t0 = Clock::now();
            for (int frame = 0; frame < 300; ++frame) {
                sega_psg_advance(p.get(), 895780);
                sega_psg_reset_leftover(p.get());
                // The divisor is the count the renderer returned, not an assumed 3,732 a frame.
                samples += sega_psg_render_pair(p.get(), f, r, 4096);
            }
            per_sample.push_back(us_since(t0) * 1000 / static_cast<double>(samples));
        }
        // With seven runs, element 3 is the median.
        std::sort(per_sample.begin(), per_sample.end());
        std::printf("[psg benchmark] %s: best %.2f ns per sample, median %.2f ns (%.3f ms per frame of 3,732)\n", c.what,
                    per_sample.front(), per_sample[3], per_sample[3] * 3732 / 1e6);
    }
}
