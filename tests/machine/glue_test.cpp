// The translated-routine contract: epilogue threshold, instruction watchdog, budget charge and
// its yields, the span test and the status-register rule.
#include <gtest/gtest.h>

#include "machine/routine_helpers.h"
#include "tests/machine/core_fixture.h"
#include "tests/support/test_support.h"

namespace {

using GlueTest = CoreTest;
using GlueDeathTest = CoreTest;

// A chunk as the scheduler opens it.
void open_chunk(int32_t budget) {
    // The stamp and the mark are taken from the live counters, so a fresh chunk owes nothing: only
    // cycles and instructions added after this call count against it. Tests therefore call it
    // before they advance g_audio_cycle_counter.
    auto& b = g_native_register_budget;
    b.cycles_left = budget;
    b.clock_divisor = 1;
    b.cycle_stamp = g_audio_cycle_counter;
    b.insn_mark = g_native_insn_count;
    b.interleave = 1;
    s_main_cpu_stalls = 0;
}

// With below at 1 the accumulator goes from threshold - 5 to threshold - 1, and the armed watchdog
// stays silent. With below at 0 it lands on the threshold exactly and the check runs.
TEST_F(GlueDeathTest, EpilogueCallsTheCheckFromTheThresholdOn) {
    // A check that runs with the watchdog armed stops the run: that shows whether it ran.
    for (uint32_t below : {1u, 0u}) {
        core_reset_state();
        g_native_insn_count = 30000000;
        g_cycle_accumulator = kVblankThreshold - 4 - below;
        if (below) {
            m68k_charge(4, 0);
            EXPECT_EQ(g_cycle_accumulator, kVblankThreshold - 1);
        } else {
            // The exit happens in a child process, so the test process itself carries on after the
            // check stops the run.
            EXPECT_EXIT(m68k_charge(4, 0), testing::ExitedWithCode(2), "instruction watchdog");
        }
    }
}

TEST_F(GlueDeathTest, InstructionWatchdogAtTwentyMillion) {
    // The watchdog measures from the mark, not from zero: 19999999 instructions past 1000 still
    // pass, and the one added below makes 20000000 and trips it.
    g_native_register_budget.insn_mark = 1000;
    g_native_insn_count = 1000 + 19999999;
    glue_check_vblank();  // continues
    g_native_insn_count += 1;
    // Each value set here shows up in the expected report. The two nonzero Z80 bytes give
    // nz_z80ram=2, and the bytes at F00A and F00B are printed together as the word $1234.
    g_cpu.pc = 0x01654E;
    g_machine.z80.pc = 0x0004;
    g_machine.bus.reset_released = 1;
    g_machine.bus.bank = 0x1FF;
    g_machine.bus.z80_ram[0] = 0xF3;
    g_machine.bus.z80_ram[12] = 0xAB;
    g_ram[0xF00D] = 0x5A;
    g_ram[0xF00A] = 0x12;
    g_ram[0xF00B] = 0x34;
    // The window around z80pc is cut off at address 0: from $0004 it covers 0 to 12, which is why
    // 13 bytes are expected and not 17.
    EXPECT_EXIT(glue_check_vblank(), testing::ExitedWithCode(2),
                "\\[OWN-DIAG\\] cpuPC=\\$01654E z80pc=\\$0004 z80_run=1 busreq=0 reset_off=1 bank=\\$1FF nz_z80ram=2 "
                "ram_F00D=\\$5A ram_F00A=\\$1234\n"
                "\\[OWN-DIAG\\] z80_ram\\[0\\.\\.0x1F\\]: F3 00 00 00 00 00 00 00 00 00 00 00 AB( 00){19}  \\| "
                "around z80pc\\[\\$0004-8\\.\\.\\+8\\]:( [0-9A-F]{2}){13}\n"
                "(.|\n)*CRASH REPORT  frame=0  reason: instruction watchdog: 20000000 native insns without "
                "yielding\n(.|\n)*  Last access: READ \\$000000\n(.|\n)*"
                "\n  Bus access history is absent from this build\\.\n");
}

TEST_F(GlueTest, BudgetIsChargedFromTheCheckOnlyFrom255712) {
    for (uint32_t acc : {kBudgetCheckLevel - 1, kBudgetCheckLevel}) {
        core_reset_state();
        open_chunk(100000);
        // The 100 cycles are added after the chunk is opened, so they are owed in both passes.
        // Only the accumulator decides whether the check collects them, leaving 99900 or the full
        // 100000.
        g_audio_cycle_counter += 100;
        g_cycle_accumulator = acc;
        glue_check_vblank();
        EXPECT_EQ(g_native_register_budget.cycles_left, acc == kBudgetCheckLevel ? 99900 : 100000) << acc;
    }
}

TEST_F(GlueTest, BudgetCheckSkippedOutsideChunksAndInHandlers) {
    // Everything else calls for a charge of 100 cycles, so each of the two flags has to hold it
    // back alone: first a running handler, then a closed chunk. A charge in either call would
    // leave 99900.
    open_chunk(100000);
    g_audio_cycle_counter += 100;
    g_cycle_accumulator = kBudgetCheckLevel;
    g_native_register_budget.vblank_service = 1;
    glue_check_vblank();
    g_native_register_budget.vblank_service = 0;
    g_native_register_budget.interleave = 0;
    glue_check_vblank();
    EXPECT_EQ(g_native_register_budget.cycles_left, 100000);
}

TEST_F(GlueTest, DividedChargeCarriesTheRemainderAndChargesStallsWhole) {
    open_chunk(1000);
    auto& b = g_native_register_budget;
    // Of the 14 cycles elapsed, the 4 stall cycles count in full and the other 10 are divided: 10
    // / 3 is 3, remainder 1. The charge is 4 + 3 = 7.
    b.clock_divisor = 3;
    g_audio_cycle_counter = 500;
    b.cycle_stamp = 500;
    g_audio_cycle_counter += 14;  // 10 instruction cycles and 4 DMA stall cycles
    s_main_cpu_stalls = 4;
    check_cycle_budget();
    // The shared counter is itself set back from 514 to 507, and the stamp follows it, so the next
    // charge starts from the divided time.
    EXPECT_EQ(g_audio_cycle_counter, 500u + 4 + 3);
    EXPECT_EQ(s_main_cpu_clock, 1u);
    EXPECT_EQ(b.cycle_stamp, 507u);
    EXPECT_EQ(b.cycles_left, 1000 - 7);
    EXPECT_EQ(s_main_cpu_stalls, 0u);
    // The remainder joins the next charge: 2 + 1 = 3 cycles make one.
    g_audio_cycle_counter += 2;
    check_cycle_budget();
    EXPECT_EQ(g_audio_cycle_counter, 508u);
    EXPECT_EQ(s_main_cpu_clock, 0u);
}

TEST_F(GlueTest, UndividedChargeNeverTouchesTheRemainder) {
    open_chunk(1000);
    // A remainder is planted to show that a divisor of 1 leaves it alone. The stall count is
    // cleared but not added on top: the counter's 10 cycles are the whole charge, which gives 990
    // and not 985.
    s_main_cpu_clock = 2;
    s_main_cpu_stalls = 5;
    g_audio_cycle_counter += 10;
    check_cycle_budget();
    EXPECT_EQ(s_main_cpu_clock, 2u);
    EXPECT_EQ(s_main_cpu_stalls, 0u);
    EXPECT_EQ(g_native_register_budget.cycles_left, 990);
}

TEST_F(GlueTest, StampAboveTheCounterChargesNothing) {
    // Taken as an unsigned difference, 40 - 5000 would be a charge of more than four billion
    // cycles. The check must charge zero and move the stamp down to 40, with the divided clock as
    // well as the plain one.
    for (uint32_t divisor : {1u, 3u}) {
        core_reset_state();
        open_chunk(1000);
        g_native_register_budget.clock_divisor = divisor;
        g_native_register_budget.cycle_stamp = 5000;  // before the frame-start reset of the counter
        g_audio_cycle_counter = 40;
        check_cycle_budget();
        EXPECT_EQ(g_native_register_budget.cycles_left, 1000) << divisor;
        EXPECT_EQ(g_native_register_budget.cycle_stamp, 40u) << divisor;
        EXPECT_EQ(g_audio_cycle_counter, 40u) << divisor;
    }
}

TEST_F(GlueTest, ChargeToExactlyZeroYieldsAtSite2) {
    // The value turns to -2 only if the body runs on past the check, so the last expectation
    // proves that the second resume continued after the yield and did not start the body afresh.
    int32_t left_at_yield = -1;
    BodyFiber game([&] {
        open_chunk(100);
        g_audio_cycle_counter += 100;
        s_watchdog_counter = 77;
        check_cycle_budget();
        left_at_yield = -2;  // resumed
    });
    EXPECT_EQ(game.resume(), kYieldBudget);
    EXPECT_EQ(g_native_register_budget.cycles_left, 0);
    // The planted 77 is gone after the yield, so yielding also restarts this counter.
    EXPECT_EQ(s_watchdog_counter, 0u);
    EXPECT_EQ(g_chunk_yield_count, 1u);
    EXPECT_EQ(game.resume(), kYieldEntryReturned);
    EXPECT_EQ(left_at_yield, -2);
}

// The vertical interrupt has level 6, so mask 5 lets it through and mask 6 holds it. The third
// case has mask 0, yet an interrupt already in progress holds the yield back. The budget reads 990
// in each case, so the charge is booked before the latch is looked at.
TEST_F(GlueTest, LatchedVintYieldsAtSite5AfterAChargeOnlyWhenUnmasked) {
    struct Case {
        uint16_t sr;
        int32_t irq_in_progress;
        int32_t site;
    } cases[] = {{0x2500, 0, kYieldVintUnmasked}, {0x2600, 0, kYieldEntryReturned}, {0x2000, 1, kYieldEntryReturned}};
    for (const Case& c : cases) {
        core_reset_state();
        BodyFiber game([&] {
            open_chunk(1000);
            g_cpu.sr = c.sr;
            s_own_vint_latched = 1;
            s_irq_in_progress = c.irq_in_progress;
            g_audio_cycle_counter += 10;
            check_cycle_budget();
        });
        EXPECT_EQ(game.resume(), c.site) << std::hex << c.sr;
        EXPECT_EQ(g_native_register_budget.cycles_left, 990);
    }
}

TEST_F(GlueTest, StatusRegisterWriteYieldsBeforeItsCharge) {
    struct Case {
        int32_t vblank_service;
        int32_t latched;
        int32_t site;
    } cases[] = {{0, 1, kYieldVintUnmasked}, {1, 1, kYieldEntryReturned}, {0, 0, kYieldEntryReturned}};
    for (const Case& c : cases) {
        core_reset_state();
        // The sentinel 99 is overwritten only once the store has returned. If it is still there
        // after the first resume, the fiber stopped inside the store.
        uint64_t insns_at_yield = 99;
        BodyFiber game([&] {
            open_chunk(1000);
            s_own_vint_latched = c.latched;
            g_native_register_budget.vblank_service = c.vblank_service;
            m68k_move_to_sr_const<0x2300>();
            insns_at_yield = g_native_insn_count;
            m68k_charge(16, 0);
        });
        const int32_t site = game.resume();
        EXPECT_EQ(site, c.site) << c.vblank_service << c.latched;
        // The new value is already in SR when the fiber yields, so whoever resumes it sees the
        // lowered mask.
        EXPECT_EQ(g_cpu.sr, 0x2300);
        if (site == kYieldVintUnmasked) {
            EXPECT_EQ(insns_at_yield, 99u);  // not yet past the store when it yielded
            EXPECT_EQ(game.resume(), kYieldEntryReturned);
        }
        // The single m68k_charge has run by now in each case, after the second resume where the
        // store yielded, and it is counted once.
        EXPECT_EQ(g_native_insn_count, 1u);
    }
}

TEST_F(GlueTest, StatusRegisterStoresKeepTheMovableBitsAndTestTheMask) {
    BodyFiber game([&] {
        open_chunk(1000);
        s_own_vint_latched = 1;
        m68k_move_to_sr(0xFFFF);  // mask 7: no yield
        // 0xFFFF comes back as 0xA71F: trace, supervisor, the three mask bits and the five
        // condition codes stay, the rest read zero.
        EXPECT_EQ(g_cpu.sr, 0xA71F);
        m68k_move_to_sr_const<0x2700>();
        m68k_move_to_sr(0x0400);  // mask 4: yields
    });
    EXPECT_EQ(game.resume(), kYieldVintUnmasked);
    EXPECT_EQ(g_cpu.sr, 0x0400);
}

TEST_F(GlueTest, SpanTest) {
    // A span of n instructions and k cycles is ready when it can be booked in one go. The rows sit
    // on both sides of each limit: with 40 cycles, L - 41 ends at L - 1 and passes, while L - 40
    // ends at L and is refused. Past the level, 50 cycles owed plus 40 fit a budget of 100, but 60
    // plus 40 use it up.
    constexpr uint32_t H = kVblankThreshold;
    constexpr uint32_t L = kBudgetCheckLevel;
    struct Case {
        const char* what;
        uint32_t acc, threshold, counter;
        uint64_t insns_since_mark;
        int32_t interleave, service, cycles_left;
        uint32_t stamp, divisor, n, k;
        int ready;
    } cases[] = {
        {"well below the threshold", 1000, H, 0, 0, 1, 0, 0, 0, 1, 4, 40, 1},
        {"would reach the threshold, no chunk", H - 40, H, 0, 0, 0, 0, 0, 0, 1, 4, 40, 1},
        {"one cycle short of the threshold", H - 41, H, 0, 0, 1, 0, 0, 0, 1, 4, 40, 1},
        {"watchdog headroom equal to the span", 1000, L + 1, 0, 19999996, 0, 0, 0, 0, 1, 4, 40, 0},
        {"watchdog headroom one more", 1000, L + 1, 0, 19999995, 0, 0, 0, 0, 1, 4, 40, 1},
        {"watchdog already past", 1000, L + 1, 0, 20000000, 0, 0, 0, 0, 1, 2, 8, 0},
        {"accumulator would wrap", 0xFFFFFFF0u, H, 0, 0, 0, 0, 0, 0, 1, 2, 15, 0},
        {"frame counter would wrap", H, H, 0xFFFFFFF0u, 0, 0, 0, 0, 0, 1, 2, 15, 0},
        {"in a handler past the threshold", H + 5, H, 0, 0, 1, 1, 0, 0, 1, 5, 50, 1},
        {"chunk, below the budget level", L - 41, H, 0, 0, 1, 0, 0, 0, 1, 4, 40, 1},
        {"chunk, reaching the budget level", L - 40, H, 0, 0, 1, 0, 0, 0, 1, 4, 40, 0},
        {"chunk past the level, budget room", L, H, 1050, 0, 1, 0, 100, 1000, 1, 4, 40, 1},
        {"chunk past the level, span spends budget", L, H, 1060, 0, 1, 0, 100, 1000, 1, 4, 40, 0},
        {"chunk past the level, divided clock", L, H, 1000, 0, 1, 0, 100, 1000, 2, 4, 40, 0},
        {"chunk past the level, stamp ahead", L, H, 900, 0, 1, 0, 100, 1000, 1, 4, 40, 0},
        {"chunk past the level, budget gone", L, H, 1000, 0, 1, 0, 0, 1000, 1, 4, 4, 0},
    };
    for (const Case& c : cases) {
        core_reset_state();
        auto& b = g_native_register_budget;
        g_cycle_accumulator = c.acc;
        g_vblank_threshold = c.threshold;
        g_audio_cycle_counter = c.counter;
        // The nonzero mark makes the distance matter: in the row with 19999995 the raw count is
        // already above twenty million, yet the span must be ready.
        b.insn_mark = 5000;
        g_native_insn_count = 5000 + c.insns_since_mark;
        b.interleave = c.interleave;
        b.vblank_service = c.service;
        b.cycles_left = c.cycles_left;
        b.cycle_stamp = c.stamp;
        b.clock_divisor = c.divisor;
        // Both entry points get the same state and have to agree, so a change to the conditions of
        // one must be made in the other.
        EXPECT_EQ(genesis_native_register_span_ready(c.n, c.k), c.ready) << c.what;
        EXPECT_EQ(m68k_span_ready(c.n, c.k), c.ready != 0) << c.what;
    }
}

TEST_F(GlueTest, SpanChargeCountsTheBlockOnce) {
    g_cycle_accumulator = kVblankThreshold - 10;
    // The accumulator passes the threshold inside the block: -10 + 12 gives +2. Three instructions
    // are counted, but just one span.
    m68k_span_charge(3, 12, 0);
    EXPECT_EQ(g_native_insn_count, 3u);
    EXPECT_EQ(g_audio_cycle_counter, 12u);
    EXPECT_EQ(g_cycle_accumulator, kVblankThreshold + 2);
    EXPECT_EQ(g_native_span_count, 1u);
}

}  // namespace
