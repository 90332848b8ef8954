// Speed of the canonical chip: six 4-operator channels keyed, LFO AM and PM and SSG-EG on.
// Prints nanoseconds per sample and milliseconds per 60 Hz frame (about 889 samples).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "tests/ym2612/ym_wrapper_util.h"

namespace {

// Loads the chip with six keyed voices through register writes, then times how long it takes to
// advance and render them. The voices are set up once and keep sounding across the timed runs,
// each of which advances one frame of clocks and drains its samples before the next. The times are
// only printed; the one expectation is on the number of samples rendered.
void busy_music() {
    wreg(0, 0x22, 0x0B);
    for (int c = 0; c < 6; ++c) {
        const int part = c / 3, off = c % 3;
        wreg(part, static_cast<uint8_t>(0xB0 + off), static_cast<uint8_t>(0x30 | c));
        wreg(part, static_cast<uint8_t>(0xB4 + off), 0xE4);   // both sides, AMS 2, PMS 4
        for (int slot = 0; slot < 4; ++slot) {
            // A channel's operators sit 4 registers apart: slot 3 with off 2 gives 14, so its
            // first write goes to 0x3E.
            const uint8_t o = static_cast<uint8_t>(off + 4 * slot);
            wreg(part, static_cast<uint8_t>(0x30 + o), static_cast<uint8_t>(0x10 * slot + slot + 1));
            wreg(part, static_cast<uint8_t>(0x40 + o), static_cast<uint8_t>(slot * 4));
            wreg(part, static_cast<uint8_t>(0x50 + o), 0x1F);
            wreg(part, static_cast<uint8_t>(0x60 + o), 0x94);
            wreg(part, static_cast<uint8_t>(0x70 + o), 0x02);
            wreg(part, static_cast<uint8_t>(0x80 + o), 0x3F);
            // The sum wraps within 0 to 7, so bit 3, the SSG-EG enable, stays set: slot 3 of
            // channel 5 gives 0x08.
            wreg(part, static_cast<uint8_t>(0x90 + o), static_cast<uint8_t>(0x08 + (slot + c) % 8));
        }
        // The high frequency byte is latched by the chip and takes effect with the low byte, so it
        // must be written first.
        wreg(part, static_cast<uint8_t>(0xA4 + off), 0x22);
        wreg(part, static_cast<uint8_t>(0xA0 + off), static_cast<uint8_t>(0x30 + 29 * c));
        wreg(0, 0x28, static_cast<uint8_t>(0xF0 | part << 2 | off));
    }
}

}  // namespace

TEST(YmBenchmark, NanosecondsPerSample) {
    reset();
    busy_music();
    constexpr int kRuns = 7;
    constexpr int kFrames = 120;
    constexpr uint32_t kFrameClocks = 895780;   // one frame's audio span
    static int16_t out[4096 * 2], raw[4096 * 2];
    std::vector<double> per_sample;
    for (int run = 0; run < kRuns; ++run) {
        size_t samples = 0;
        const auto t0 = std::chrono::steady_clock::now();
        for (int f = 0; f < kFrames; ++f) {
            ym2612_advance(kFrameClocks);
            samples += ym2612_render_pair(out, raw, 4096);
        }
        const double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count();
        per_sample.push_back(ns / static_cast<double>(samples));
        // At 1008 master clocks per sample a frame spans about 888.67 samples, so 888 per frame is
        // a floor the fractional carry cannot undercut.
        EXPECT_GE(samples, static_cast<size_t>(kFrames) * 888);
    }
    std::sort(per_sample.begin(), per_sample.end());
    // With 7 sorted runs, index 3 is the middle one.
    const double best = per_sample.front(), median = per_sample[kRuns / 2];
    std::printf("[ym2612 benchmark] six 4-op channels, LFO AM/PM, SSG-EG: best %.1f ns per sample (%.3f ms per 60 Hz frame "
                "of 889 samples), median %.1f ns (%.3f ms)\n",
                best, best * 889 / 1e6, median, median * 889 / 1e6);
}
