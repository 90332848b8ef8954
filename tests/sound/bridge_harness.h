// Deterministic producer/consumer clock for the audio bridge: the producer pushes blocks at the
// guest frame rate, the consumer pulls device buffers at the device rate, both on one simulated
// time line, in time order.
#pragma once
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include "sound/vantor_audio.h"

constexpr double kMixRate = 223721;
constexpr double kGuestFrameRate = 60000.0 / 1001.0;
constexpr int kBlockFrames = 3732;

inline VabConfig host_bridge_config(double out_rate = 48000) {
    VabConfig c;
    vab_config_defaults(&c);
    c.channels = 2;
    c.input_rate = kMixRate;
    c.output_rate = out_rate;
    c.preroll_ms = 200;
    c.conceal = 1;
    return c;
}

// Stereo frame i of a test signal at the mix rate.
using Signal = std::function<int16_t(uint64_t frame)>;

inline Signal sine(double hz, double amplitude = 12000, double rate = kMixRate) {
    return [=](uint64_t i) {
        return static_cast<int16_t>(std::lrint(amplitude * std::sin(2 * M_PI * hz * static_cast<double>(i) / rate)));
    };
}

struct BridgeHarness {
    BridgeHarness(VabBridge* bridge, Signal sig) : b(bridge), signal(std::move(sig)) {}
    VabBridge* b;
    Signal signal;
    double out_rate = 48000;
    int pull_frames = 1024;
    double push_period = 1 / kGuestFrameRate;
    uint64_t produced = 0;          // input frames made
    uint64_t pushes = 0, pulls = 0;
    std::vector<int16_t> out;       // every pulled frame, interleaved
    // Hooks: return false to skip this push / pull at simulated time t.
    std::function<bool(double t)> allow_push = [](double) { return true; };
    std::function<bool(double t)> allow_pull = [](double) { return true; };
    std::function<void(double t)> after_pull = [](double) {};

    void push_block() {
        std::vector<int16_t> block(kBlockFrames * 2);
        for (int i = 0; i < kBlockFrames; ++i) {
            const int16_t v = signal(produced + static_cast<uint64_t>(i));
            block[2 * i] = v;
            block[2 * i + 1] = v;
        }
        vab_push(b, block.data(), kBlockFrames);
        produced += kBlockFrames;
    }

    // Run until simulated time `until` seconds.
    void run(double until) {
        const double pull_period = pull_frames / out_rate;
        std::vector<int16_t> buf(static_cast<size_t>(pull_frames) * 2);
        for (;;) {
            const double tp = static_cast<double>(pushes) * push_period;
            const double tc = static_cast<double>(pulls) * pull_period;
            const double t = tp <= tc ? tp : tc;
            if (t >= until) return;
            if (tp <= tc) {
                ++pushes;
                if (allow_push(t)) push_block();
            } else {
                ++pulls;
                if (!allow_pull(t)) continue;
                vab_pull(b, buf.data(), pull_frames);
                out.insert(out.end(), buf.begin(), buf.end());
                after_pull(t);
            }
        }
    }
};

// Frequency of the left channel of interleaved frames [from, to) by rising zero crossings.
inline double measured_hz(const std::vector<int16_t>& frames, size_t from, size_t to, double rate) {
    size_t first = 0, last = 0, count = 0;
    for (size_t i = from + 1; i < to; ++i) {
        if (frames[2 * (i - 1)] < 0 && frames[2 * i] >= 0) {
            if (!count) first = i;
            last = i;
            ++count;
        }
    }
    return count < 2 ? 0 : static_cast<double>(count - 1) * rate / static_cast<double>(last - first);
}
