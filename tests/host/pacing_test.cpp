// The pacer's deadlines and the wait, over injected counter values; the start-up choice of the
// target rate and the pacing mode.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "host/pacing.h"
#include "machine/glue.h"

namespace {

// Feeds chosen counter values to the frame pacer and the wait, and checks how the start-up choices
// for rate and mode are settled. The pacer tests fill a FramePacer, pass in times and compare the
// returned deadlines with the stored state. The wait tests swap the global clock for FakeClock,
// whose static state is reset in SetUp and whose place is given back in TearDown. The choice tests
// capture the output and compare whole lines, and the mode test puts the global mode back at the
// end.
constexpr uint64_t kNs = 1000000000ull;  // a nanosecond counter

TEST(Pacer, NtscRateOnANanosecondCounterCarriesTheThirdTick) {
    FramePacer p;
    frame_pacer_setup(&p, kNs, 60000.0 / 1001.0);
    // 1000000000 * 1001 / 60000 is 16683333.33 ticks: the whole part becomes the period and the
    // third is kept as the fraction. Added up over three frames it makes one tick, which is why
    // every third step below is 16683334.
    EXPECT_EQ(p.period, 16683333u);
    EXPECT_NEAR(p.fraction, 1.0 / 3.0, 1e-6);
    EXPECT_EQ(p.started, 0u);

    const uint64_t t0 = 5000;
    EXPECT_EQ(ostrel_frame_pacer_deadline(&p, t0), t0) << "the first call starts the schedule now";
    std::vector<uint64_t> steps;
    uint64_t prev = t0;
    for (int i = 0; i < 6; ++i) {
        const uint64_t d = ostrel_frame_pacer_deadline(&p, prev);  // on time: the stored deadline comes back
        steps.push_back(d - prev);
        prev = d;
    }
    EXPECT_EQ(steps, (std::vector<uint64_t>{16683333, 16683333, 16683334, 16683333, 16683333, 16683334}));
}

TEST(Pacer, LateByMoreThanAPeriodRestartsFromNowLessStaysOnSchedule) {
    FramePacer p;
    frame_pacer_setup(&p, 6000, 60.0);  // 100 ticks, no fraction
    const uint64_t period = p.period;
    ASSERT_EQ(period, 100u);
    ostrel_frame_pacer_deadline(&p, 1000);
    const uint64_t deadline = p.deadline;

    // The first call at 1000 stored 1100 as the next deadline, and each copy starts from that
    // state. At 1150 the pacer returns 1100 and moves on to 1200. At 1250 it gives up the old
    // schedule, returns 1250 and stores 1350. At exactly 1200 it still returns 1100.
    FramePacer a = p;
    const uint64_t half_late = deadline + period / 2;
    EXPECT_EQ(ostrel_frame_pacer_deadline(&a, half_late), deadline) << "a late frame is presented without waiting";
    EXPECT_EQ(a.deadline, deadline + period);

    FramePacer b = p;
    b.fraction_carry = 0.9;
    const uint64_t stalled = deadline + period + period / 2;
    EXPECT_EQ(ostrel_frame_pacer_deadline(&b, stalled), stalled);
    EXPECT_EQ(b.deadline, stalled + period);
    EXPECT_EQ(b.fraction_carry, 0.0) << "a restart drops the carried fraction";

    FramePacer c = p;  // exactly one period late still counts as on schedule
    EXPECT_EQ(ostrel_frame_pacer_deadline(&c, deadline + period), deadline);
}

TEST(Pacer, NoPeriodMeansNoPacing) {
    // Besides zero, negative and NaN rates, a counter of 50 ticks a second at 60 fps has less than
    // one whole tick per frame, so its period is 0 too. The schedule then never starts and each
    // call hands back the time it was given.
    struct Case {
        uint64_t frequency;
        double fps;
    } cases[] = {{kNs, 0.0}, {kNs, -5.0}, {50, 60.0}, {0, 60.0}, {kNs, std::nan("")}};
    for (const Case& c : cases) {
        FramePacer p;
        frame_pacer_setup(&p, c.frequency, c.fps);
        EXPECT_EQ(p.period, 0u) << c.frequency << " " << c.fps;
        for (uint64_t now : {uint64_t{7}, uint64_t{123456}}) {
            EXPECT_EQ(ostrel_frame_pacer_deadline(&p, now), now);
            EXPECT_EQ(p.started, 0u);
        }
    }
}

TEST(Pacer, RationalModeAddsTheNumeratorsTick) {
    FramePacer p{};
    // The numerator is added each frame, and a full denominator turns into one tick: 1, 2, then 3
    // of 3, giving steps of 100, 100 and 101.
    p.period = 100;
    p.numerator = 1;
    p.denominator = 3;
    p.fraction = 0.99;  // ignored while a denominator is set
    uint64_t prev = ostrel_frame_pacer_deadline(&p, 0);
    std::vector<uint64_t> steps;
    for (int i = 0; i < 6; ++i) {
        const uint64_t d = ostrel_frame_pacer_deadline(&p, prev);
        steps.push_back(d - prev);
        prev = d;
    }
    EXPECT_EQ(steps, (std::vector<uint64_t>{100, 100, 101, 100, 100, 101}));
}

// A millisecond-resolution counter that advances on every read and by the slept time.
struct FakeClock {
    static inline uint64_t now;
    static inline uint64_t step;
    static inline std::vector<uint32_t> sleeps;
    static inline int reads;
    // Returns the time before stepping, so the first read after SetUp gives 1000 whatever the step
    // is.
    static uint64_t counter() {
        ++reads;
        const uint64_t t = now;
        now += step;
        return t;
    }
    // Adds the milliseconds as plain ticks whatever frequency a test uses. On the microsecond
    // counter a sleep of 9 therefore moves time by only 9 ticks, and spinning covers the rest.
    static void delay(uint32_t ms) {
        sleeps.push_back(ms);
        now += ms;
    }
};

class Wait : public testing::Test {
protected:
    // Taken when the fixture is constructed, before SetUp installs the fake. A test can therefore
    // call SetUp again without losing the real clock.
    PacingClock saved_ = g_pacing_clock;
    void SetUp() override {
        g_pacing_clock = {FakeClock::counter, FakeClock::delay};
        FakeClock::now = 1000;
        FakeClock::step = 0;
        FakeClock::sleeps.clear();
        FakeClock::reads = 0;
    }
    void TearDown() override { g_pacing_clock = saved_; }
};

TEST_F(Wait, ShortWaitsSpinLongOnesSleepOneMillisecondLess) {
    // The wait is cut to whole milliseconds and one is taken off: 10999 ticks at 1000000 a second
    // is 10 ms, so it sleeps 9. A wait of 2 ms or 2.5 ms does not sleep at all, while 3 ms sleeps
    // 2.
    struct Case {
        uint64_t frequency;
        uint64_t ahead;             // ticks to the deadline
        std::vector<uint32_t> sleeps;
    } cases[] = {
        {1000000, 2500, {}},        // 2.5 ms on a microsecond counter: spun
        {1000, 2, {}},              // exactly 2 ms: spun
        {1000, 10, {9}},            // 10 ms on a millisecond counter
        {1000000, 10999, {9}},      // 10.999 ms counts as 10
        {1000, 3, {2}},
    };
    for (const Case& c : cases) {
        SetUp();
        // Time must advance on each read here, because a spinning wait would never reach its
        // deadline on a clock that stands still.
        FakeClock::step = 1;
        const uint64_t deadline = FakeClock::now + c.ahead;
        genesis_host_wait_until(deadline, c.frequency);
        EXPECT_EQ(FakeClock::sleeps, c.sleeps) << c.frequency << " " << c.ahead;
        EXPECT_GE(FakeClock::now, deadline);
        EXPECT_LE(FakeClock::now, deadline + 2) << "returns within a tick of the deadline";
    }
}

TEST_F(Wait, ReachedDeadlineOrUnknownFrequencyReturnsAtOnce) {
    genesis_host_wait_until(999, 1000);
    genesis_host_wait_until(1000, 1000);
    genesis_host_wait_until(50000, 0);
    EXPECT_TRUE(FakeClock::sleeps.empty());
    // One read for each of the three calls, including the one with frequency 0. The step is 0 in
    // this test, so any loop on the counter would not end.
    EXPECT_EQ(FakeClock::reads, 3);
}

TEST(PacingChoice, TargetRateFromTheCommandLineThenDebugIniThenDefault) {
    // Zero and negative rates count as not given, so -1 and -3 both fall through to the default of
    // 60000 / 1001.
    struct Case {
        double cli, debug, want;
        const char* line;
    } cases[] = {
        {0, 0, 60000.0 / 1001.0, "[pacer] target frame rate: 59.9401 fps\n"},
        {0, 50, 50, "[pacer] target frame rate: 50.0000 fps\n"},
        {75.5, 50, 75.5, "[pacer] target frame rate: 75.5000 fps\n"},
        {-1, -3, 60000.0 / 1001.0, "[pacer] target frame rate: 59.9401 fps\n"},
    };
    for (const Case& c : cases) {
        testing::internal::CaptureStdout();
        EXPECT_EQ(pacing_choose_target(c.cli, c.debug), c.want);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.line);
    }
}

TEST(PacingChoice, ModeFromTheCommandLineThenDebugIniUnknownKeepsTheCurrentOne) {
    // An empty command-line mode counts as given: it is reported as unknown and "fiber" from the
    // debug setting is not tried. An empty debug mode counts as not set and prints no message. In
    // both unknown cases the mode from before the call stays.
    struct Case {
        int before;
        const char* cli;
        const char* debug;
        int after;
        const char* out;
        const char* err;
    } cases[] = {
        {0, nullptr, "", 0, "[pacing] mode=fiber\n", ""},
        {0, nullptr, "accurate", 1, "[pacing] mode=accurate\n", ""},
        {0, "fiber", "accurate", 0, "[pacing] mode=fiber\n", ""},
        {1, "", "fiber", 1, "[pacing] mode=accurate\n", "[pacing] unknown mode '' \xE2\x80\x94 using compiled default\n"},
        {0, "fast", nullptr, 0, "[pacing] mode=fiber\n",
         "[pacing] unknown mode 'fast' \xE2\x80\x94 using compiled default\n"},
        {1, nullptr, nullptr, 1, "[pacing] mode=accurate\n", ""},
    };
    const int32_t saved = g_pacing_mode;
    for (const Case& c : cases) {
        g_pacing_mode = c.before;
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        EXPECT_EQ(pacing_choose_mode(c.cli, c.debug), c.after);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.out);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.err);
    }
    g_pacing_mode = saved;
}

}  // namespace
