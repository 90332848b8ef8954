#include "tests/machine/bus_fixture.h"
#include "ym2612/ym_timer.h"

namespace {

class YmTimer : public BusTest {
protected:
    void reg(uint8_t r, uint8_t v, uint64_t t) {
        ym_write_side_effect(bus(), 0, r, t);
        ym_write_side_effect(bus(), 1, v, t);
    }
    uint8_t status(uint64_t t) {
        ym_timer_update(bus(), t);
        return bus()->ym_status;
    }
};

TEST_F(YmTimer, TimerAPeriodAndFlag) {
    const uint64_t t0 = 5'000'000'000ull;  // absolute time runs past 32 bits
    reg(0x24, 0x80, t0);
    reg(0x25, 0x02, t0);                  // A = 514
    const uint64_t period = (1024 - 514) * 1008ull;
    reg(0x27, 0x15, t0);                  // load A, enable A, clear flag A
    EXPECT_EQ(status(t0 + period - 1), 0);
    EXPECT_EQ(status(t0 + period), 1);
    EXPECT_EQ(bus()->timer_a_next, t0 + 2 * period);
    // A late look catches up by whole periods.
    EXPECT_EQ(status(t0 + 10 * period + 7), 1);
    EXPECT_EQ(bus()->timer_a_next, t0 + 11 * period);
    // Clearing the flag leaves the timer running; reloading does not restart it.
    reg(0x27, 0x15, t0 + 11 * period - 5);
    EXPECT_EQ(bus()->ym_status, 0);
    EXPECT_EQ(bus()->timer_a_next, t0 + 11 * period);
    EXPECT_EQ(status(t0 + 11 * period), 1);
}

TEST_F(YmTimer, TimerBAndFlagEnables) {
    reg(0x26, 0xF0, 0);  // B = 240: 16 x 16,128 clocks
    const uint64_t period = 16 * 16128ull;
    EXPECT_EQ(bus()->timer_b_period, period);
    reg(0x27, 0x02, 1000);  // load B, flag B not enabled
    EXPECT_EQ(status(1000 + period), 0);
    EXPECT_EQ(bus()->timer_b_next, 1000 + 2 * period);
    reg(0x27, 0x0A, 1000 + period + 1);  // enable flag B; B keeps running from where it was
    EXPECT_EQ(bus()->timer_b_next, 1000 + 2 * period);
    EXPECT_EQ(status(1000 + 2 * period), 2);
    reg(0x27, 0x2A, 1000 + 2 * period);  // clear flag B
    EXPECT_EQ(bus()->ym_status, 0);
    reg(0x27, 0x00, 1000 + 2 * period);  // stop both
    EXPECT_EQ(status(1000 + 100 * period), 0);
}

TEST_F(YmTimer, WritesThatDoNotTouchTheModel) {
    const GenesisBus before = *bus();
    ym_write_side_effect(bus(), 0, 0x28, 10);
    ym_write_side_effect(bus(), 1, 0xF0, 10);  // key on: no timer register
    ym_write_side_effect(bus(), 2, 0x27, 10);
    ym_write_side_effect(bus(), 3, 0x3F, 10);  // $27 on part II is no timer control
    EXPECT_EQ(bus()->ym_addr[0], 0x28);
    EXPECT_EQ(bus()->ym_addr[1], 0x27);
    EXPECT_EQ(bus()->timer_ctrl, before.timer_ctrl);
    EXPECT_EQ(bus()->timer_a_running, 0);
    EXPECT_EQ(bus()->timer_b_running, 0);
    // Timer B loaded before its register was ever written: period from B = 0.
    reg(0x27, 0x02, 50);
    EXPECT_EQ(bus()->timer_b_period, 256 * 16128ull);
    EXPECT_EQ(bus()->timer_b_next, 50 + 256 * 16128ull);
}

} // namespace
