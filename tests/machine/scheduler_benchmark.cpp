// Cost of the frame loop itself: 262 lines of fiber switches, budget checks and interrupt
// deliveries around a game that only burns cycles. Prints microseconds per frame.
#include <chrono>
#include <cstdio>

#include "tests/machine/sched_fixture.h"

namespace {

using SchedulerBenchmark = SchedTest;

TEST_F(SchedulerBenchmark, MicrosecondsPerFrame) {
    g_machine.vdp.reg[0] = 0x10;
    g_machine.vdp.reg[1] = 0x60;
    g_machine.vdp.reg[10] = 0;  // HINT on every active line as well
    start_game();
    constexpr int kFrames = 600;
    const auto t0 = std::chrono::steady_clock::now();
    for (int f = 0; f < kFrames; ++f) run_frame();
    const double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count() / kFrames;
    std::printf("[bench] scheduler frame with 262 chunks, 224 HINTs and a VINT: %.1f us\n", us);
    EXPECT_EQ(handlers.size(), static_cast<size_t>(kFrames) * 225);
}

} // namespace
