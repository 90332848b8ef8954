// Adaptive-rate bridge: configuration checks, preroll and fades, rate control, overflow, the three
// concealment paths and a sine through the producer/consumer clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "tests/sound/bridge_harness.h"

namespace {

// Ties vab_init and vab_free to a scope, so a test that returns early from a failed ASSERT still
// releases the ring. Do not copy it: both copies would hold the same ring pointer and both
// destructors would free it.
struct Bridge {
    VabBridge b{};
    // EXPECT rather than ASSERT, because gtest's fatal assertions return from the function and
    // cannot be used in a constructor.
    explicit Bridge(const VabConfig& c) { EXPECT_EQ(vab_init(&b, &c), 0); }
    ~Bridge() { vab_free(&b); }
};

// Puts the same value in each channel of each frame. With a constant input, any change in level at
// the output comes from a fade or a gap, not from the signal.
void push_dc(VabBridge* b, int frames, int16_t v) {
    std::vector<int16_t> buf(static_cast<size_t>(frames) * b->cfg.channels, v);
    vab_push(b, buf.data(), frames);
}

std::vector<int16_t> pull(VabBridge* b, int frames) {
    std::vector<int16_t> out(static_cast<size_t>(frames) * b->cfg.channels);
    vab_pull(b, out.data(), frames);
    return out;
}

// Returns a copy, so a test can keep the counters from before a step and compare them with those
// after it.
VabStats stats(const VabBridge* b) {
    VabStats s;
    vab_get_stats(b, &s);
    return s;
}

}  // namespace

TEST(BridgeInit, ErrorCodes) {
    struct Case {
        const char* what;
        std::function<void(VabConfig&)> change;
        int code;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Each case starts from the defaults and changes one field, so the code it expects belongs to
    // that field alone. The change runs on a fresh config in the loop below and cannot leak into
    // the next case.
    const Case cases[] = {
        {"defaults", [](VabConfig&) {}, 0},
        {"mode 3", [](VabConfig& c) { c.mode = 3; }, 8},
        {"target 0", [](VabConfig& c) { c.target_ms = 0; }, 9},
        {"NaN reserved value", [nan](VabConfig& c) { c.reserved_b = nan; }, 9},
        {"infinite rate", [](VabConfig& c) { c.output_rate = INFINITY; }, 9},
        {"negative preroll", [](VabConfig& c) { c.preroll_ms = -1; }, 9},
        {"negative crossfade", [](VabConfig& c) { c.crossfade_ms = -1; }, 9},
        {"limit 1", [](VabConfig& c) { c.rate_limit = 1; }, 9},
        {"shortest above longest", [](VabConfig& c) { c.shortest_ms = 30; }, 9},
        {"3 channels", [](VabConfig& c) { c.channels = 3; }, 2},
        {"31 taps", [](VabConfig& c) { c.taps = 31; }, 3},
        {"2 taps", [](VabConfig& c) { c.taps = 2; }, 3},
        {"8 phases", [](VabConfig& c) { c.phases = 8; }, 4},
        {"rate 0", [](VabConfig& c) { c.input_rate = 0; }, 5},
        {"ring too large", [](VabConfig& c) { c.input_rate = 1e300; }, 10},
        {"longest period too long", [](VabConfig& c) { c.longest_ms = 1e12; }, 10},
    };
    for (const Case& c : cases) {
        VabConfig cfg;
        vab_config_defaults(&cfg);
        c.change(cfg);
        VabBridge b{};
        EXPECT_EQ(vab_init(&b, &cfg), c.code) << c.what;
        // A refused configuration must leave no ring behind. The vab_free below also runs after a
        // failed init, so it has to cope with a bridge that was never set up.
        if (c.code != 0) {
            EXPECT_EQ(b.ring, nullptr) << c.what;
        }
        vab_free(&b);
    }
    VabConfig cfg;
    vab_config_defaults(&cfg);
    EXPECT_EQ(vab_init(nullptr, &cfg), 1);
    VabBridge b{};
    EXPECT_EQ(vab_init(&b, nullptr), 1);
}

TEST(BridgeInit, RingSizes) {
    VabConfig d;
    vab_config_defaults(&d);
    Bridge a(d);
    // 150 ms at 48 frames per ms is 7,200 frames; the 32 taps and 2 more make 7,234.
    EXPECT_EQ(a.b.capacity, 150u * 48 + 32 + 2);   // the 150 ms ring minimum
    // The host's 200 ms preroll: twice the preroll plus 40 ms, so that a restart has room to spare.
    Bridge h(host_bridge_config());
    // 440 is 2 x 200 + 40 ms. At 223,721 Hz that is 98,437.24 frames, cut to 98,437, and the 34
    // are again the taps plus 2.
    EXPECT_EQ(h.b.capacity, static_cast<uint64_t>(std::trunc(440 * kMixRate / 1000)) + 34);
    EXPECT_DOUBLE_EQ(h.b.preroll_threshold, 200);
    EXPECT_DOUBLE_EQ(h.b.read, 15);
}

TEST(BridgePreroll, SilentUntilBufferedThenFadesIn) {
    Bridge br(host_bridge_config());
    VabBridge* b = &br.b;
    // Fill is counted from the read position, which starts at 15: 11 x 3,732 - 15 frames is about
    // 183.4 ms, short of the 200 ms threshold. The twelfth block below brings it to about 200.1
    // ms.
    for (int i = 0; i < 11; ++i) push_dc(b, kBlockFrames, 16384);   // 183 ms
    for (int16_t v : pull(b, 1024)) ASSERT_EQ(v, 0);
    EXPECT_EQ(stats(b).underruns, 0u);   // nothing counted while filling
    EXPECT_EQ(stats(b).pulled, 1024u);
    push_dc(b, kBlockFrames, 16384);      // 200.2 ms
    const std::vector<int16_t> out = pull(b, 1024);
    // 3 ms at 48 kHz: 144 frames of ramp.
    for (int i = 0; i < 144; ++i) {
        // The gain steps before it is applied: frame 0 already has 1/144 of the level (about 114)
        // and frame 143 reaches the full 16,384.
        const double want = 16384.0 * (i + 1) / 144;
        ASSERT_NEAR(out[2 * i], want, 1.5) << i;
        ASSERT_EQ(out[2 * i], out[2 * i + 1]);
    }
    for (int i = 144; i < 1024; ++i) ASSERT_NEAR(out[2 * i], 16384, 1) << i;
}

TEST(BridgeRate, ErrorSmoothingAndSlew) {
    VabConfig c;
    vab_config_defaults(&c);   // 48 kHz both sides, target 50 ms
    Bridge br(c);
    VabBridge* b = &br.b;
    // The extra 15 frames cancel the starting read position, so the fill is exactly 2,880 frames.
    push_dc(b, 60 * 48 + 15, 1000);   // 60 ms ahead of the read position
    pull(b, 1);
    // One frame is about 0.021 ms, far more than the tolerance, so the reported fill is the one
    // measured before the pull uses up its frame.
    EXPECT_NEAR(stats(b).fill_ms, 60, 1e-9);
    EXPECT_NEAR(b->smoothed, 0.2 * 12 / 87, 1e-12);
    EXPECT_NEAR(stats(b).adjust, 0.00009, 1e-12);   // wanted 0.00055, slewed

    // Far too full: the adjustment climbs 0.00009 a pull and stops at the 0.005 limit.
    Bridge big(c);
    b = &big.b;
    // 6,720 frames fit in the 7,234-frame ring, and 80 one-frame pulls take less than 2 ms of
    // them, so the fill stays far above the target for the whole loop.
    push_dc(b, 140 * 48, 1000);
    double prev = 0, top = 0;
    // At 0.00009 a pull the limit of 0.005 is reached on the 56th pull; the remaining ones show
    // that it holds there.
    for (int i = 0; i < 80; ++i) {
        pull(b, 1);
        const double a = stats(b).adjust;
        ASSERT_LE(a - prev, 0.00009 + 1e-12);
        ASSERT_GE(a, prev);
        prev = a;
        top = std::max(top, a);
    }
    EXPECT_DOUBLE_EQ(top, 0.005);
    // The step is the input rate over the output rate times one plus the adjustment. Both rates
    // are 48 kHz here, which leaves 1.005.
    EXPECT_NEAR(b->step, 1.005, 1e-12);
}

TEST(BridgeRate, DeadbandGivesNoError) {
    VabConfig c;
    vab_config_defaults(&c);
    for (double ms : {49.1, 50.0, 50.9}) {
        // A new bridge for each fill, since the smoothed error carries over from one pull to the
        // next.
        Bridge br(c);
        // The cast cuts to whole frames: 49.1 ms gives 2,356 frames (49.08 ms) and 50.9 ms gives
        // 2,443 (50.90 ms), both less than 1 ms from the 50 ms target.
        push_dc(&br.b, static_cast<int>(ms * 48) + 15, 1000);
        pull(&br.b, 1);
        EXPECT_EQ(br.b.smoothed, 0) << ms;
        EXPECT_EQ(stats(&br.b).adjust, 0) << ms;
    }
}

TEST(BridgePush, FullRingDropsTheOldest) {
    VabConfig c;
    vab_config_defaults(&c);
    Bridge br(c);
    VabBridge* b = &br.b;
    const uint64_t g = b->capacity;
    const int n = static_cast<int>(g) + 100;
    push_dc(b, n, 500);
    const VabStats s = stats(b);
    EXPECT_EQ(s.pushed, static_cast<uint64_t>(n));
    // The ring keeps at most capacity - 1 frames ahead of the read position. With 7,334 pushed and
    // 7,233 kept, read has to move from 15 to 101, which counts 86 dropped frames.
    EXPECT_EQ(s.overflows, static_cast<uint64_t>(n) - (g - 1) - 15);   // read starts at half - 1
    EXPECT_NEAR(vab_fill_ms(b), (g - 1) / 48.0, 1e-9);

    // A prepared block that does not fit is refused whole.
    std::vector<float> one(2, 0.5f);
    // The ring is still full here. A refusal must change neither the write position nor the
    // counters, so that the caller can deliver the same block another way.
    const uint64_t write = b->write;
    EXPECT_EQ(vab_try_push_prepared(b, one.data(), 1), 0);
    EXPECT_EQ(b->write, write);
    EXPECT_EQ(stats(b).pushed, s.pushed);
    EXPECT_EQ(stats(b).overflows, s.overflows);
}

TEST(BridgePush, PreparedBlocksMatchTheIntegerPath) {
    VabConfig c = host_bridge_config();
    c.preroll_ms = 0;
    Bridge a(c), p(c);
    std::vector<int16_t> block(kBlockFrames * 2);
    std::vector<float> prepared(kBlockFrames * 2);
    std::vector<int16_t> oa, op;
    const Signal s = sine(700);
    uint64_t at = 0;
    for (int round = 0; round < 60; ++round) {   // wraps the ring a few times
        for (size_t i = 0; i < block.size(); ++i) {
            block[i] = s(at + i / 2);
            // Dividing a 16-bit value by a power of two is exact in a float, so the two paths can
            // be compared sample for sample without a tolerance.
            prepared[i] = block[i] / 32768.0f;
        }
        at += kBlockFrames;
        vab_push(&a.b, block.data(), kBlockFrames);
        ASSERT_EQ(vab_try_push_prepared(&p.b, prepared.data(), kBlockFrames), 1) << round;
        // 800 frames at 48 kHz use about 3,729 input frames before any rate adjustment, nearly the
        // 3,732 pushed, so neither ring runs full or dry over the 60 rounds.
        const std::vector<int16_t> x = pull(&a.b, 800), y = pull(&p.b, 800);
        ASSERT_EQ(x, y) << round;
    }
    EXPECT_EQ(stats(&p.b).pushed, stats(&a.b).pushed);
    std::vector<float> huge((p.b.capacity + 1) * 2);
    // A block longer than the whole ring could never fit, and an empty one is not reported as
    // delivered either.
    EXPECT_EQ(vab_try_push_prepared(&p.b, huge.data(), static_cast<int>(p.b.capacity + 1)), 0);
    EXPECT_EQ(vab_try_push_prepared(&p.b, huge.data(), 0), 0);
}

// Dry ring after a steady periodic signal: every mode loops one period of the newest audio.
TEST(BridgeConceal, LoopsTheNewestPeriodInEveryMode) {
    for (uint32_t mode : {0u, 1u, 2u}) {
        VabConfig c = host_bridge_config();
        c.mode = mode;
        c.preroll_ms = 0;
        c.conceal_cap_ms = 0;   // bounded only by the built-in limit
        Bridge br(c);
        VabBridge* b = &br.b;
        // 2,000 frames lie between the shortest and longest loop periods checked below, 1,118 and
        // 5,593 frames, which are about 5 and 25 ms at the input rate.
        const Signal s = [](uint64_t i) {   // period 2,000 input frames, 111.86 Hz
            return static_cast<int16_t>(std::lrint(9000 * std::sin(2 * M_PI * static_cast<double>(i % 2000) / 2000)));
        };
        BridgeHarness h{b, s};
        // The harness stops pushing at 0.5 s, and the pulls after the run go straight to the
        // bridge, so nothing refills the ring.
        h.allow_push = [](double t) { return t < 0.5; };
        h.run(0.5);
        const VabStats before = stats(b);
        ASSERT_EQ(before.conceals, 0u);
        ASSERT_GT(b->write, 2u * b->half + 5);
        std::vector<int16_t> out;
        uint64_t dry_frames = 0;
        for (int i = 0; i < 8; ++i) {   // about 170 ms: drains the ring, then conceals
            const std::vector<int16_t> o = pull(b, 1024);
            out.insert(out.end(), o.begin(), o.end());
        }
        const VabStats after = stats(b);
        dry_frames = after.repeated;
        // One dry spell counts as one concealment, although it spans several pulls.
        EXPECT_EQ(after.conceals, 1u) << mode;
        EXPECT_GT(dry_frames, 3000u) << mode;
        // The dry part is shorter than the built-in 250 ms limit, so looped sound covers it to the
        // end and no frame counts as an underrun.
        EXPECT_EQ(after.underruns, 0u) << mode;
        EXPECT_EQ(b->loop_period, 2000) << mode;
        EXPECT_GE(b->loop_period, 1118);
        EXPECT_LE(b->loop_period, 5593);
        // The concealed stretch keeps the pitch.
        const size_t frames = out.size() / 2;
        // The looped frames are the last ones pulled, so counting back by their number finds where
        // the loop begins.
        EXPECT_NEAR(measured_hz(out, frames - dry_frames, frames, 48000), kMixRate / 2000, 0.5) << mode;
    }
}

TEST(BridgeConceal, OffFadesOutAndCountsUnderruns) {
    VabConfig c = host_bridge_config();
    c.preroll_ms = 0;
    c.conceal = 0;
    Bridge br(c);
    VabBridge* b = &br.b;
    push_dc(b, kBlockFrames * 4, 20000);   // 67 ms
    std::vector<int16_t> out;
    for (int i = 0; i < 6; ++i) {
        const std::vector<int16_t> o = pull(b, 1024);
        out.insert(out.end(), o.begin(), o.end());
    }
    const VabStats s = stats(b);
    EXPECT_EQ(s.repeated, 0u);
    ASSERT_GT(s.underruns, 2000u);
    const size_t frames = out.size() / 2;
    // Underruns are counted per output frame and come after the buffered sound, so what is left is
    // the index of the first dry frame.
    const size_t dry = frames - s.underruns;
    for (size_t i = dry + 144; i < frames; ++i) ASSERT_EQ(out[2 * i], 0) << i;   // faded within 3 ms
    // The input is a positive constant, so a fade to silence can only fall or stay level; a rise
    // would mean that old sound came back.
    for (size_t i = dry + 1; i < dry + 144; ++i) ASSERT_LE(out[2 * i], out[2 * (i - 1)]) << i;
}

TEST(BridgeConceal, StalledProducerEndsInSilence) {
    for (double cap : {80.0, 0.0}) {
        VabConfig c = host_bridge_config();
        c.preroll_ms = 0;
        c.conceal_cap_ms = cap;
        Bridge br(c);
        VabBridge* b = &br.b;
        BridgeHarness h{b, sine(150)};
        h.allow_push = [](double t) { return t < 0.3; };
        h.run(0.3);
        std::vector<int16_t> out;
        for (int i = 0; i < 40; ++i) {   // 850 ms of a stalled producer
            const std::vector<int16_t> o = pull(b, 1024);
            out.insert(out.end(), o.begin(), o.end());
        }
        // A cap of 80 ms allows 3,840 looped frames; 0 selects the built-in 250 ms, which is
        // 12,000.
        const double limit_frames = (cap > 0 ? cap : 250) * 48;
        EXPECT_EQ(stats(b).conceals, 1u);
        EXPECT_NEAR(static_cast<double>(stats(b).repeated), limit_frames, 1) << cap;
        const size_t frames = out.size() / 2;
        // 40,960 frames are pulled. Even with the longer limit, the buffered sound, the loop and
        // the fade are over before the last 20,000 begin.
        for (size_t i = frames - 20000; i < frames; ++i) ASSERT_EQ(out[2 * i], 0) << cap << " " << i;
        EXPECT_GT(stats(b).underruns, 20000u);
    }
}

// The host's set-up through the producer/consumer clock: a 1 kHz sine comes out at 1 kHz, the
// fill settles near the target and nothing is dropped or concealed.
TEST(BridgeClock, SineKeepsItsFrequency) {
    Bridge br(host_bridge_config());
    BridgeHarness h{&br.b, sine(1000)};
    h.run(60);
    const VabStats s = stats(&br.b);
    EXPECT_EQ(s.overflows, 0u);
    EXPECT_EQ(s.underruns, 0u);
    EXPECT_EQ(s.repeated, 0u);
    EXPECT_NEAR(s.fill_ms, 50, 15);
    const size_t frames = h.out.size() / 2;
    // The producer makes 3,732 frames per 1/59.94 s (223,700 Hz), a little under the nominal rate.
    const double expect = 1000 * (kBlockFrames * kGuestFrameRate) / kMixRate;
    EXPECT_NEAR(measured_hz(h.out, frames - 48000 * 5, frames, 48000), expect, 0.5);
    // Draining means reading faster than the nominal rate, which raises the pitch: an adjustment
    // of 0.005 would turn 1,000 Hz into 1,005.
    EXPECT_NEAR(measured_hz(h.out, 48000 * 2, 48000 * 3, 48000), 1000, 6);   // while the fill drains
}

TEST(BridgeClock, OutputRatesOtherThan48k) {
    for (double rate : {44100.0, 96000.0}) {
        Bridge br(host_bridge_config(rate));
        BridgeHarness h{&br.b, sine(440)};
        // The harness clock has its own output rate. It must match the one in the bridge's
        // configuration, or the pulls would drain the ring at the wrong speed.
        h.out_rate = rate;
        h.run(10);
        const size_t frames = h.out.size() / 2;
        EXPECT_NEAR(measured_hz(h.out, frames - static_cast<size_t>(rate) * 2, frames, rate), 440, 3) << rate;
        EXPECT_EQ(stats(&br.b).underruns, 0u);
    }
}

TEST(BridgeClock, RestartLeavesRoomForAStalledDevice) {
    // Playback restarts reset the bridge while the producer keeps going; the device then misses
    // four callbacks. The fill peaks near 200 + 17 + 85 ms: inside the ring, nothing dropped.
    Bridge br(host_bridge_config());
    BridgeHarness h{&br.b, sine(300)};
    h.run(3);
    vab_reset(&br.b);
    bool started_seen = false;
    h.allow_pull = [&](double t) {
        if (!started_seen && br.b.started) {
            started_seen = true;
            static double skip_until;
            // Four callbacks of 1,024 frames last about 85.3 ms. The value is static because the
            // gate installed on the next line reads it after this call has returned.
            skip_until = t + 4 * 1024 / 48000.0;
            h.allow_pull = [&br](double t2) { return t2 >= skip_until; };
        }
        return true;
    };
    h.run(6);
    // Without this check the overflow count could be zero merely because the stall never took
    // place.
    ASSERT_TRUE(started_seen);
    EXPECT_EQ(stats(&br.b).overflows, 0u);
}

TEST(BridgeWrapper, NullSafeHeapBridge) {
    VabConfig c;
    vab_config_defaults(&c);
    VabBridge* b = vantor_audio_create(&c);
    ASSERT_NE(b, nullptr);
    std::vector<int16_t> frames(200, 100);
    vantor_audio_push(b, frames.data(), 100);
    // 85 frames remain ahead of the starting read position of 15, about 1.77 ms.
    EXPECT_NEAR(vantor_audio_fill_ms(b), (100 - 15) / 48.0, 1e-9);
    vantor_audio_push(b, nullptr, 100);
    vantor_audio_push(b, frames.data(), -1);
    VabStats s;
    vantor_audio_stats(b, &s);
    // The null block and the negative count above must add nothing, so the total stays at the
    // first 100 frames.
    EXPECT_EQ(s.pushed, 100u);
    vantor_audio_reset(b);
    EXPECT_EQ(vantor_audio_fill_ms(b), 0);
    vantor_audio_destroy(b);

    c.mode = 3;
    EXPECT_EQ(vantor_audio_create(&c), nullptr);
    EXPECT_EQ(vantor_audio_create(nullptr), nullptr);
    vantor_audio_destroy(nullptr);
    vantor_audio_reset(nullptr);
    vantor_audio_pull(nullptr, frames.data(), 10);
    EXPECT_EQ(vantor_audio_fill_ms(nullptr), 0);
    VabStats z;
    // A value other than zero, to show that the call clears the caller's struct even when there is
    // no bridge.
    z.pushed = 7;
    vantor_audio_stats(nullptr, &z);
    EXPECT_EQ(z.pushed, 0u);
}
