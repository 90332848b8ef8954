#include <algorithm>
#include <cstdlib>
#include <random>
#include <string>

#include "host/sim_step.h"
#include "sound/mixer.h"
#include "tests/machine/sched_fixture.h"
#include "tests/support/test_support.h"

namespace {

MixerEvent ev(uint32_t stamp, uint8_t port, uint8_t value = 0, uint32_t seq = 0) {
    return MixerEvent{stamp, port, value, {0, 0}, seq};
}

std::vector<uint32_t> stamps(const std::vector<MixerEvent>& list) {
    std::vector<uint32_t> out;
    for (const MixerEvent& e : list) out.push_back(e.stamp);
    return out;
}

std::vector<AudioEvent> ring_contents() {
    std::vector<AudioEvent> out;
    for (size_t i = 0; i < audio_events_pending(); ++i) out.push_back(audio_events_peek(i));
    return out;
}

class SimEvents : public testing::Test {
protected:
    void SetUp() override { audio_events_clear(); }
    void TearDown() override { audio_events_clear(); }
};

TEST_F(SimEvents, PairGuardMovesAddressWritesOntoTheirDataWrite) {
    struct Case {
        const char* what;
        std::vector<MixerEvent> in;
        std::vector<uint32_t> want;
    };
    const Case cases[] = {
        {"address then data", {ev(100, 0), ev(300, 1)}, {300, 300}},
        {"PSG in between does not count", {ev(100, 2), ev(150, 4), ev(300, 3)}, {300, 150, 300}},
        {"the other part's data does not count", {ev(100, 0), ev(300, 3)}, {100, 300}},
        {"one data write serves the nearest address write", {ev(100, 0), ev(200, 0), ev(300, 1)}, {100, 300, 300}},
        {"an address write left at the end keeps its stamp", {ev(100, 1), ev(200, 0)}, {100, 200}},
        {"both parts interleaved", {ev(10, 0), ev(20, 2), ev(30, 3), ev(40, 1)}, {40, 30, 30, 40}},
    };
    for (const Case& c : cases) {
        std::vector<MixerEvent> list = c.in;
        sim_pair_guard(list.data(), static_cast<uint32_t>(list.size()));
        EXPECT_EQ(stamps(list), c.want) << c.what;
    }
}

TEST_F(SimEvents, SortIsStableAndMatchesAStableSort) {
    std::vector<MixerEvent> list = {ev(300, 1, 0, 0), ev(100, 0, 0, 1), ev(300, 4, 0, 2), ev(100, 1, 0, 3),
                                    ev(0, 4, 0, 4)};
    std::vector<MixerEvent> scratch(list.size());
    sim_sort_events(list.data(), scratch.data(), static_cast<uint32_t>(list.size()));
    std::vector<uint32_t> seq;
    for (const MixerEvent& e : list) seq.push_back(e.seq);
    EXPECT_EQ(seq, std::vector<uint32_t>({4, 1, 3, 0, 2}));

    std::mt19937 rng(7);
    for (uint32_t n : {2u, 3u, 17u, 1000u, 5001u}) {
        std::vector<MixerEvent> a(n);
        for (uint32_t i = 0; i < n; ++i) a[i] = ev(rng() % 64, 0, 0, i);
        std::vector<MixerEvent> want = a;
        std::stable_sort(want.begin(), want.end(), [](const MixerEvent& x, const MixerEvent& y) { return x.stamp < y.stamp; });
        std::vector<MixerEvent> tmp(n);
        sim_sort_events(a.data(), tmp.data(), n);
        for (uint32_t i = 0; i < n; ++i) ASSERT_EQ(a[i].seq, want[i].seq) << "n=" << n << " at " << i;
    }
}

TEST_F(SimEvents, CarryOverPastTheFrameSpan) {
    struct Case {
        const char* what;
        std::vector<MixerEvent> in;
        uint32_t kept;
        std::vector<uint32_t> carried_stamps;
    };
    const Case cases[] = {
        {"at the span stays, one past goes", {ev(100, 4), ev(895780, 4), ev(895781, 4)}, 2, {1}},
        {"a closing address write goes with its data", {ev(100, 1), ev(895000, 0), ev(895900, 1)}, 1, {0, 120}},
        {"an address write closing the frame waits for its data", {ev(100, 1), ev(895000, 2)}, 1, {0}},
        {"nothing past the span", {ev(1, 4), ev(2, 1)}, 2, {}},
        {"everything past the span", {ev(900000, 4), ev(1000000, 1)}, 0, {4220, 104220}},
    };
    for (const Case& c : cases) {
        audio_events_clear();
        EXPECT_EQ(sim_carry_over(c.in.data(), static_cast<uint32_t>(c.in.size())), c.kept) << c.what;
        std::vector<uint32_t> got;
        for (const AudioEvent& e : ring_contents()) got.push_back(e.stamp);
        EXPECT_EQ(got, c.carried_stamps) << c.what;
    }
}

TEST_F(SimEvents, CarriedEventsStayAheadOfTheFramesOwn) {
    // A key-on carried from the frame before must not sort after this frame's key-off.
    std::vector<MixerEvent> list = {ev(200, 0, 0x28, 0), ev(200, 1, 0xF0, 1), ev(50, 0, 0x28, 2), ev(60, 1, 0x00, 3)};
    std::vector<MixerEvent> scratch(list.size());
    sim_keep_carried_first(list.data(), 4, 2);
    sim_sort_events(list.data(), scratch.data(), 4);
    std::vector<uint32_t> seq;
    for (const MixerEvent& e : list) seq.push_back(e.seq);
    EXPECT_EQ(seq, std::vector<uint32_t>({0, 1, 2, 3}));
    EXPECT_EQ(stamps(list), std::vector<uint32_t>({200, 200, 200, 200}));
}

TEST_F(SimEvents, FullRingLosesTheCarriedRestAndSaysSoOnce) {
    while (audio_events_pending() < kAudioRingUsable - 1) audio_event_push(0, 4, 0);
    const uint64_t overflows = audio_events_overflow_count();
    const std::vector<MixerEvent> tail = {ev(895781, 4), ev(895790, 0), ev(895791, 1)};
    testing::internal::CaptureStderr();
    EXPECT_EQ(sim_carry_over(tail.data(), 3), 0u);
    EXPECT_EQ(audio_events_overflow_count(), overflows + 1);
    EXPECT_EQ(audio_events_pending(), size_t{kAudioRingUsable});
    sim_carry_over(tail.data(), 3);
    const std::string err = testing::internal::GetCapturedStderr();
    const std::string line = "[audio-queue] carried YM2612 data write lost on a full ring (p1 $00)\n";
    EXPECT_NE(err.find(line), std::string::npos) << err;
    EXPECT_EQ(err.find(line), err.rfind(line)) << "reported more than once";
}

class SimStep : public SchedTest {
protected:
    static inline std::vector<uint32_t> s_pre_pads;
    static inline int s_post_result = 1;
    static void pre(void*, const SimHooks*, uint32_t pads) { s_pre_pads.push_back(pads); }
    static int post(void*, const SimHooks*) { return s_post_result; }
    SimHooks hooks{pre, nullptr, nullptr, post, nullptr, nullptr};

    void SetUp() override {
        SchedTest::SetUp();
        s_pre_pads.clear();
        s_post_result = 1;
    }
};

TEST_F(SimStep, PadsHooksAndCounters) {
    g_machine.bus.pad_data[0] = 0x40;
    g_machine.bus.pad_data[1] = 0x00;
    g_machine.bus.th_pulses[0] = 9;
    g_machine.bus.th_pulses[1] = 9;
    SimInput in{{0x0F01, 0x0080, 0x1111, 0x2222, 0x3333, 0x4444}, {1, 0}, {0xAA, 0xBB}, 0x3F};
    g_frame_count = 5;
    g_audio_cycle_counter = 1234;
    g_hybrid_cycle_counter = 99;
    s_vblank_executed_this_frame = 1;
    ASSERT_EQ(genesis_sim_step(&in, nullptr, &hooks), 1);
    const GenesisBus& bus = g_machine.bus;
    EXPECT_EQ(bus.pad_buttons[0], 0x0F01);
    EXPECT_EQ(bus.pad_buttons[1], 0x0080);
    EXPECT_EQ(bus.pad_kind[0], 1);
    EXPECT_EQ(bus.pad_kind[1], 0);
    EXPECT_EQ(bus.th_pulses[0], 0);
    EXPECT_EQ(bus.th_pulses[1], 0);
    EXPECT_EQ(bus.last_th[0], 0x40);
    EXPECT_EQ(bus.last_th[1], 0x00);
    EXPECT_EQ(s_pre_pads, std::vector<uint32_t>({0x00800F01u}));
    EXPECT_EQ(g_sim_input.pads[5], 0x4444);
    EXPECT_EQ(g_sim_input.reserved[0], 0);  // saved and hashed whole: no stray padding
    EXPECT_EQ(g_sim_input.reserved[1], 0);
    EXPECT_EQ(g_frame_count, 6u);
    EXPECT_EQ(g_snd_frame, 1u);
    EXPECT_EQ(g_audio_cycle_counter, 0u);
    EXPECT_EQ(g_hybrid_cycle_counter, 0u);
    EXPECT_EQ(s_vblank_executed_this_frame, 0);
    // No wait for VINT this frame: the step raised the accumulator for the late VBlank check.
    EXPECT_GE(g_cycle_accumulator, g_vblank_threshold);

    // A post-drain hook that says stop: the frame ran and was mixed, the counters stay.
    s_post_result = 0;
    const uint64_t ticks = g_sim_tick_count;
    EXPECT_EQ(genesis_sim_step(&in, nullptr, &hooks), 0);
    EXPECT_EQ(g_snd_frame, 2u);
    EXPECT_EQ(g_frame_count, 6u);
    EXPECT_EQ(g_sim_tick_count, ticks);
}

TEST_F(SimStep, SilentFrameStillRunsTheFmForTheWholeSpan) {
    std::vector<int16_t> fm(2 * 4096), psg(16384);
    uint64_t fm_n = 77, psg_n = 77;
    const SimAudioOut out{fm.data(), 4096, &fm_n, psg.data(), 16384, &psg_n};
    SimInput in{};
    uint64_t total = 0;
    for (int f = 0; f < 8; ++f) {
        ASSERT_EQ(genesis_sim_step(&in, &out, nullptr), 1);
        // 895,780 master clocks at 1,008 per FM sample, the remainder carried.
        EXPECT_TRUE(fm_n == 888 || fm_n == 889) << fm_n;
        EXPECT_LE(psg_n, 16384u);
        total += fm_n;
    }
    EXPECT_NEAR(static_cast<double>(total), 8.0 * 895780 / 1008, 1.0);

    // A small caller buffer takes what fits; the rest waits in the chip.
    const SimAudioOut small{fm.data(), 32, &fm_n, psg.data(), 16, &psg_n};
    ASSERT_EQ(genesis_sim_step(&in, &small, nullptr), 1);
    EXPECT_EQ(fm_n, 32u);
    EXPECT_LE(psg_n, 16u);
}

TEST_F(SimStep, FrameEventsAreOrderedCarriedAndDumped) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The step reads its switches on the first tick of the process: the child inherits these.
    std::string dir;
    if (const char* inherited = std::getenv("GENESIS_AUDIO_APPLIEDDUMP")) {
        dir = std::string(inherited).substr(0, std::string(inherited).rfind('/'));
    } else {
        dir = test_make_temp_dir("simstep");
        setenv("GENESIS_AUDIO_APPLIEDDUMP", (dir + "/applied.txt").c_str(), 1);
        setenv("GENESIS_FRAME_LOG", (dir + "/frames.txt").c_str(), 1);
        setenv("GENESIS_MIXER_NO_CLAMP", "1", 1);
    }
    EXPECT_EXIT(
        {
            g_ram[0x0000] = 0x0C;
            g_ram[0x0001] = 0x03;
            g_ram[0xF628] = 0x12;
            g_ram[0xF629] = 0x34;
            g_ram[0x859C] = 0xCA;
            g_ram[0x859F] = 0xFE;
            // Queued before the frame: the previous frame's carried events.
            audio_event_push(100, 0, 0x28);
            audio_event_push(300, 1, 0xF0);
            audio_event_push(50, 4, 0x9F);
            audio_event_push(895781, 4, 0xBF);
            SimInput in{};
            genesis_sim_step(&in, nullptr, nullptr);
            genesis_sim_step(&in, nullptr, nullptr);
            std::exit(audio_events_pending() == 0 ? 0 : 1);
        },
        testing::ExitedWithCode(0), "\\[MIXER-TOGGLE\\] no_spread=0 no_pairguard=0 no_leftover=0 no_clamp=1\n");
    unsetenv("GENESIS_AUDIO_APPLIEDDUMP");
    unsetenv("GENESIS_FRAME_LOG");
    unsetenv("GENESIS_MIXER_NO_CLAMP");
    EXPECT_EQ(test_read_file(dir + "/applied.txt"),
              "f=1 APP PSG $9F cyc=50 pi=2\n"
              "f=1 APP FM  p0 $28 cyc=300 pi=0\n"
              "f=1 APP FM  p1 $F0 cyc=300 pi=1\n"
              "f=2 APP PSG $BF cyc=1 pi=0\n");
    EXPECT_EQ(test_read_file(dir + "/frames.txt"),
              "F000 mode=0C vbl=0C cnt=1234 scrl=0000 plc=0000 fcnt=CA0000FE obj0=0C/03\n"
              "F001 mode=0C vbl=0C cnt=1234 scrl=0000 plc=0000 fcnt=CA0000FE obj0=0C/03\n");
}

TEST_F(SimStep, CarriedKeyOnStaysAheadOfTheNextFramesKeyOff) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    std::string path;
    if (const char* inherited = std::getenv("GENESIS_AUDIO_APPLIEDDUMP")) {
        path = inherited;
    } else {
        path = test_make_temp_dir("carry") + "/applied.txt";
        setenv("GENESIS_AUDIO_APPLIEDDUMP", path.c_str(), 1);
    }
    EXPECT_EXIT(
        {
            // The game writes a key-on at the very end of frame 1 and the key-off at the start of frame 2.
            on_chunk = [](int line) {
                if (g_snd_frame == 0 && line == 261) {
                    audio_event_push(895790, 0, 0x28);
                    audio_event_push(895790, 1, 0xF0);
                }
                if (g_snd_frame == 1 && line == 0) {
                    audio_event_push(0, 0, 0x28);
                    audio_event_push(0, 1, 0x00);
                }
            };
            start_game();
            SimInput in{};
            genesis_sim_step(&in, nullptr, nullptr);
            genesis_sim_step(&in, nullptr, nullptr);
            std::exit(0);
        },
        testing::ExitedWithCode(0), "");
    unsetenv("GENESIS_AUDIO_APPLIEDDUMP");
    EXPECT_EQ(test_read_file(path),
              "f=2 APP FM  p0 $28 cyc=10 pi=0\n"
              "f=2 APP FM  p1 $F0 cyc=10 pi=1\n"
              "f=2 APP FM  p0 $28 cyc=10 pi=2\n"
              "f=2 APP FM  p1 $00 cyc=10 pi=3\n");
}

} // namespace
