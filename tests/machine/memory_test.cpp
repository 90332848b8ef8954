// The guest memory front end over the real bus decode: watchdog, spin and mailbox yields, the
// poll guards, the Z80 catch-up inside handlers and the long-access edges.
#include <gtest/gtest.h>

#include <functional>

#include "machine/m68k_memory.h"
#include "tests/machine/core_fixture.h"

// Drives the guest read and write functions and checks the bytes they move, the cycles they charge
// and the points where they give up control. Code that may yield runs in a BodyFiber, whose
// resume() returns the reason for the yield, or kYieldEntryReturned once the body has ended. Which
// checks act depends on g_native_register_budget: interleave marks an open chunk and
// vblank_service marks a running handler. The counters and the machine state are globals shared by
// the tests, so they must be reset before each test, and between the rounds of a test that loops
// over cases.
extern uint64_t s_z80_progress;

namespace {

class MemoryTest : public CoreTest {
protected:
    // Also called directly by the catch-up test to start each of its cases afresh, so it must stay
    // repeatable within one test.
    void SetUp() override {
        CoreTest::SetUp();
        s_bus_access_total = 0;
        g_hybrid_cycle_counter = 0;
        g_spin_yields = g_z80poll_yields = g_z80poll_fallback_hits = 0;
        g_z80poll_service_fallback_hits = g_z80poll_unscheduled_reads = 0;
        s_z80_sync_calls = s_z80_sync_runs = s_z80_sync_halted = s_z80_sync_halted_cycles = s_z80_sync_capped = 0;
        s_z80_sync_cycles = 0;
        s_line_base = 0;
        s_z80_line_target = 0;
        g_68k_stamp_rebase = 0;
        g_machine.z80_line_pos = 0;
        // The Z80 starts held in reset; the catch-up test relies on this, as its syncs must be
        // counted as halted ones.
        g_machine.bus.reset_released = 0;
        g_machine.bus.bus_request = 0;
        g_machine.vdp.reg[1] = 0;
        core_main_fiber();
    }
};

using MemoryDeathTest = MemoryTest;

// Opens a chunk with the given cycle budget. The stamp is taken from the current counter, so only
// cycles added to g_audio_cycle_counter after this call are charged; a caller that wants a charge
// must advance the counter afterwards.
void open_chunk(int32_t budget) {
    auto& b = g_native_register_budget;
    b.cycles_left = budget;
    b.cycle_stamp = g_audio_cycle_counter;
    b.insn_mark = g_native_insn_count;
    b.interleave = 1;
}

TEST_F(MemoryTest, ByteWordAndLongAccessesReachTheBus) {
    // The top address byte is ignored: this write to 0xFFFF8000 is read back below through
    // 0xFF8000.
    m68k_write32(0xFFFF8000, 0x11223344);
    m68k_write16(0x00FF8004, 0x5566);
    m68k_write8(0xFF8006, 0x1277);  // only the low byte
    EXPECT_EQ(core_ram_get32(0x8000), 0x11223344u);
    EXPECT_EQ(m68k_read16(0xFFFF8004), 0x5566);
    EXPECT_EQ(m68k_read8(0xFF8006), 0x77);
    EXPECT_EQ(m68k_read8(0xFF8005), 0x66);
    EXPECT_EQ(m68k_read8(0xFF8004), 0x55);
    EXPECT_EQ(m68k_read32(0xFF8000), 0x11223344u);
    EXPECT_EQ(s_bus_access_total, 8u);  // a long access counts once
    // Three writes and five reads at 10 cycles each; the long ones are charged once, like the
    // others. core_ram_get32 looks at RAM directly and adds nothing.
    EXPECT_EQ(g_hybrid_cycle_counter, 80u);
    EXPECT_EQ(s_watchdog_counter, 8u);
}

TEST_F(MemoryTest, LongAccessAtTheTopOfRamWrapsToAddressZero) {
    g_rom[0] = 0xAB;
    g_rom[1] = 0xCD;
    // The two halves go to 0xFFFFFE and, after wrapping at 24 bits, to 0x000000.
    m68k_write32(0xFFFFFE, 0x11223344);
    EXPECT_EQ(g_ram[0xFFFE], 0x11);
    EXPECT_EQ(g_ram[0xFFFF], 0x22);
    EXPECT_EQ(g_rom[0], 0xAB);  // the second word went to ROM, which ignores writes
    // High word 0x1122 from the top of RAM, low word 0xABCD from the start of ROM.
    EXPECT_EQ(m68k_read32(0xFFFFFE), 0x1122ABCDu);
    // Puts the patched ROM bytes back, so that the patch ends with this test.
    g_rom[0] = g_rom[1] = 0;
}

TEST_F(MemoryDeathTest, BusWatchdogAtTenMillion) {
    // Two short of the limit: the next access must still pass and the one after it must end the
    // process.
    s_watchdog_counter = 10000000 - 2;
    m68k_read16(0xFF0000);  // the 9,999,999th
    EXPECT_EQ(s_watchdog_counter, 9999999u);
    // EXPECT_EXIT runs its statement in a child process. The counter here therefore stays at
    // 9,999,999, and the long read below is the ten-millionth access again.
    EXPECT_EXIT(m68k_write16(0xFF1234, 0), testing::ExitedWithCode(2),
                "reason: watchdog: 10000000 bus accesses without yield\n(.|\n)*Last access: WRITE \\$FF1234\n(.|\n)*"
                "Bus access history is absent from this build\\.\n");
    EXPECT_EXIT(m68k_read32(0x00C00004), testing::ExitedWithCode(2), "Last access: READ \\$C00004\n");
}

TEST_F(MemoryTest, SpinReadYieldsOnceOnThe257thRead) {
    for (int handler = 0; handler < 2; ++handler) {
        core_reset_state();
        g_spin_yields = 0;
        int reads = 0;
        BodyFiber game([&] {
            // The second round marks the reads as made inside a handler, where they neither yield
            // nor count towards a spin.
            g_native_register_budget.vblank_service = handler;
            for (int i = 0; i < 600; ++i) {
                m68k_read16(0xFF8000);
                ++reads;
            }
            // A read from another address, which moves s_spin_addr; the check at the end of the
            // round looks for it.
            m68k_read32(0xFF9000);
        });
        // The yield comes from inside the read, before ++reads, so reads + 1 is the number of the
        // read that yielded. With 600 reads there are yields at 257 and 514, and the remaining 86
        // are too few for a third.
        std::vector<int> yields_at;
        while (game.resume() == kYieldSpinRead) yields_at.push_back(reads + 1);
        if (handler) {
            EXPECT_TRUE(yields_at.empty());
            EXPECT_EQ(s_spin_count, 0);
        } else {
            // 257th read yields; counting restarts, so the next yield is 257 reads later.
            EXPECT_EQ(yields_at, (std::vector<int>{257, 514}));
            EXPECT_EQ(g_spin_yields, 2u);
            EXPECT_EQ(s_spin_addr, 0xFF9000u);
        }
    }
}

TEST_F(MemoryTest, LongReadsSpinToo) {
    BodyFiber game([] {
        // Exactly enough reads for one yield, made by the last of them, so the next resume finds
        // the body finished.
        for (int i = 0; i < 257; ++i) m68k_read32(0xFF8000);
    });
    EXPECT_EQ(game.resume(), kYieldSpinRead);
    EXPECT_EQ(s_watchdog_counter, 257u);  // not cleared by this yield
    EXPECT_EQ(game.resume(), kYieldEntryReturned);
}

TEST_F(MemoryTest, BusRequestWordReadsNeverSpin) {
    // With the bus request set, the word at $A11100 reads as 0, the value that the loop below
    // expects.
    g_machine.bus.bus_request = 1;
    BodyFiber game([] {
        for (int i = 0; i < 1000; ++i) EXPECT_EQ(m68k_read16(0xA11100), 0);
        // The long form takes the general path.
        for (int i = 0; i < 257; ++i) m68k_read32(0xA11100);
    });
    EXPECT_EQ(game.resume(), kYieldSpinRead);
    EXPECT_EQ(g_spin_yields, 1u);
    game.resume();
}

TEST_F(MemoryTest, MailboxPollYieldsThenFallsBackToZero) {
    g_machine.bus.z80_ram[0x1FFF] = 0x5A;
    g_machine.bus.z80_ram[0x1FFE] = 0x33;
    std::vector<int> got;
    BodyFiber game([&] {
        // A budget far larger than the test can use, so that no budget yield mixes with the poll
        // yields.
        open_chunk(1 << 30);
        for (int i = 0; i < 280; ++i) got.push_back(m68k_read8(0xA01FFF));
        EXPECT_EQ(m68k_read8(0xA01FFE), 0x33);  // not a mailbox byte
    });
    // Counts only poll yields; the loop ends when the body returns. Each of the first 256 polls
    // yields once and then delivers the real byte.
    int yields = 0;
    testing::internal::CaptureStderr();
    while (game.resume() == kYieldZ80Poll) ++yields;
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(yields, 256);
    ASSERT_EQ(got.size(), 280u);
    EXPECT_EQ(got[255], 0x5A);
    EXPECT_EQ(got[256], 0);
    EXPECT_EQ(got[279], 0);
    // 280 polls less the 256 that yielded leaves 24 answered with 0.
    EXPECT_EQ(g_z80poll_fallback_hits, 24u);
    // rfind with position 0 matches only at the start of the text, so this checks that the first
    // report has exactly this wording.
    EXPECT_EQ(err.rfind("[Z80-SYNC] 256-poll yield bound fired; answering $00 #1 addr=$A01FFF service=0 interleave=1 "
                        "z80pc=$0000 busreq=0 reset_off=0 frame=0\n",
                        0),
              0u)
        << err;
    size_t lines = 0;
    for (size_t p = err.find("[Z80-SYNC]"); p != std::string::npos; p = err.find("[Z80-SYNC]", p + 1)) ++lines;
    // Reports stop after 16 although 24 polls fell back; the counter above goes on counting.
    EXPECT_EQ(lines, 16u);
    // The 256 polls that yielded plus the one read of $A01FFE, at 10 cycles each, make 2570.
    EXPECT_EQ(g_hybrid_cycle_counter, 10u * (256 + 1));  // answered polls charge nothing
}

TEST_F(MemoryTest, MailboxOutsideAChunkOrInAHandlerDoesNotYield) {
    for (int handler = 0; handler < 2; ++handler) {
        core_reset_state();
        BodyFiber game([&] {
            // Round 0 has neither a chunk nor a handler. Round 1 has both, which shows that the
            // handler flag wins over the open chunk.
            g_native_register_budget.interleave = handler;
            g_native_register_budget.vblank_service = handler;
            // 300 polls are more than the 256-yield bound, so the body must also run past that
            // point without yielding.
            for (int i = 0; i < 300; ++i) m68k_read8(0xA01FFD);
        });
        // Captured only to keep reports out of the test output; their text is not checked here.
        testing::internal::CaptureStderr();
        EXPECT_EQ(game.resume(), kYieldEntryReturned) << handler;
        testing::internal::GetCapturedStderr();
    }
}

TEST_F(MemoryTest, BusRequestByteReadResetsTheMailboxStreak) {
    BodyFiber game([] {
        open_chunk(1 << 30);
        m68k_read8(0xA01FFF);
        m68k_read8(0xA11100);
    });
    // The mailbox read is suspended here with a streak of 1. The resume below finishes it and goes
    // on to the $A11100 byte read, which clears both the streak and the remembered address.
    EXPECT_EQ(game.resume(), kYieldZ80Poll);
    EXPECT_EQ(s_z80poll_streak, 1);
    game.resume();
    EXPECT_EQ(s_z80poll_streak, 0);
    EXPECT_EQ(s_z80poll_last_addr, 0u);
}

TEST_F(MemoryTest, NoProgressGuardInsideHandlers) {
    g_machine.bus.z80_ram[0x10] = 0x99;
    // The fixture's thread itself acts as the handler, so no fiber is needed: these reads answer
    // directly and do not yield.
    g_native_register_budget.vblank_service = 1;
    testing::internal::CaptureStderr();
    for (int i = 1; i <= 4096; ++i) ASSERT_EQ(m68k_read8(0xA00010), 0x99) << i;
    EXPECT_EQ(m68k_read8(0xA00010), 0);  // the 4,097th
    EXPECT_EQ(m68k_read8(0xA00010), 0x99);  // counting starts again
    const std::string err = testing::internal::GetCapturedStderr();
    // Equality with the whole text shows that the 4,098 reads so far gave a single report.
    EXPECT_EQ(err,
              "[Z80-SYNC] no-progress poll bound fired; answering $00 #1 addr=$A00010 service=1 interleave=0 "
              "z80pc=$0000 busreq=0 reset_off=0 frame=0\n");
    // Progress of the Z80, or another address, restarts the count.
    for (int i = 0; i < 4000; ++i) m68k_read8(0xA00010);
    // The count stands at 4,001 here. Without this progress the next 4,000 reads would pass 4,096
    // and fire the guard a second time.
    s_z80_progress += 1;
    for (int i = 0; i < 4000; ++i) m68k_read8(0xA00010);
    // One read of another address breaks the run in the same way, so the last loop also stays
    // under the bound.
    m68k_read8(0xA00012);
    for (int i = 0; i < 4000; ++i) EXPECT_EQ(m68k_read16(0xA00010), 0x9900);
    EXPECT_EQ(g_z80poll_service_fallback_hits, 1u);
}

TEST_F(MemoryTest, Z80RamReadOutsideChunksIsReportedSixteenTimes) {
    testing::internal::CaptureStderr();
    // Stepping the address makes each report identifiable: the 16th read is at $A00100 + 2 * 15 =
    // $A0011E.
    for (int i = 0; i < 20; ++i) m68k_read8(0xA00100 + 2 * i);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err.rfind("[Z80-SYNC] Z80 RAM read outside any chunk or service #1 addr=$A00100 service=0 interleave=0 ", 0),
              0u);
    EXPECT_NE(err.find("#16 addr=$A0011E"), std::string::npos);
    EXPECT_EQ(err.find("#17"), std::string::npos);
    // The counter includes the four reads that were no longer reported.
    EXPECT_EQ(g_z80poll_unscheduled_reads, 20u);
    // YM and I/O addresses are outside the Z80 RAM region.
    m68k_read8(0xA04000);
    EXPECT_EQ(g_z80poll_unscheduled_reads, 20u);
}

TEST_F(MemoryTest, CatchUpAdvancesAHeldZ80ToTheLimit) {
    struct Case {
        uint8_t reg1;
        uint32_t line_base;
        uint32_t counter;
        // Positions are in Z80 cycles from the line base: 15 master clocks each, against 7 for a
        // 68000 cycle. In the first case 10000 * 7 = 70000 lies below the cap, so (70000 - 34200)
        // / 15 = 2386, rounded down. In the second, 1400000 exceeds the cap of 769500, which gives
        // 49020.
        int32_t expected_pos;
    } cases[] = {
        {0x00, 34200, 10000, (70000 - 34200) / 15},      // the 68000's position bounds it
        {0x00, 34200, 200000, (769500 - 34200) / 15},    // past the VINT line: the near cap
        {0x08, 34200, 200000, (824220 - 34200) / 15},    // V30 near cap
        {0x00, 769500, 300000, (1665540 - 769500) / 15}, // already past it: the far cap
    };
    for (const Case& c : cases) {
        SetUp();
        g_machine.vdp.reg[1] = c.reg1;
        s_line_base = c.line_base;
        g_audio_cycle_counter = c.counter;
        g_native_register_budget.vblank_service = 1;
        m68k_write8(0xA00000, 1);
        EXPECT_EQ(g_machine.z80_line_pos, c.expected_pos) << c.line_base << " " << c.counter;
        EXPECT_EQ(s_z80_sync_halted, 1u);
        // A Z80 held in reset executes nothing, yet its line position moves on and the skipped
        // cycles are counted as halted.
        EXPECT_EQ(s_z80_sync_halted_cycles, static_cast<uint64_t>(c.expected_pos));
        // Already there: nothing more to do.
        m68k_write8(0xA00000, 1);
        EXPECT_EQ(s_z80_sync_halted, 1u);
        // The second write is counted as a call, but it finds the position already at the limit
        // and starts no further run.
        EXPECT_EQ(s_z80_sync_calls, 2u);
    }
}

TEST_F(MemoryTest, WhatTouchesTheZ80Side) {
    g_audio_cycle_counter = 10000;
    g_native_register_budget.vblank_service = 1;
    const struct {
        int kind;  // 0 byte read, 1 word read, 2 long read, 3 long write
        uint32_t addr;
        // A long access touches the Z80 side if either of its words does: $9FFFFE reaches $A00000
        // with its second word, while $9FFFFC ends just below it.
        bool touches;
    } cases[] = {
        {0, 0xA0FFFF, true},  {1, 0xA11100, true},  {0, 0xA11201, true},  {1, 0xA10002, false},
        {2, 0x9FFFFE, true},  {2, 0xA0FFFE, true},  {2, 0xA110FE, true},  {3, 0xA111FE, true},
        {2, 0x9FFFFC, false}, {1, 0xFF0000, false}, {2, 0xA11104, false},
    };
    for (const auto& c : cases) {
        const uint64_t before = s_z80_sync_calls;
        if (c.kind == 0) m68k_read8(c.addr);
        else if (c.kind == 1) m68k_read16(c.addr);
        else if (c.kind == 2) m68k_read32(c.addr);
        else m68k_write32(c.addr, 0);
        // Compared as a difference, since the call counter runs on through the whole table.
        EXPECT_EQ(s_z80_sync_calls - before, c.touches ? 1u : 0u) << std::hex << c.addr;
        g_machine.z80_line_pos = 0;
    }
    // Outside handlers the scheduler runs the Z80.
    g_native_register_budget.vblank_service = 0;
    const uint64_t before = s_z80_sync_calls;
    m68k_read8(0xA00000);
    EXPECT_EQ(s_z80_sync_calls, before);
}

TEST_F(MemoryTest, AccessesChargeTheChunkBudget) {
    BodyFiber game([] {
        open_chunk(30);
        g_audio_cycle_counter += 20;
        m68k_write16(0xFF0000, 1);
        // 30 less the 20 cycles since the chunk was opened. The access also moves the stamp, so
        // the next one is charged only the 10 cycles added after it.
        EXPECT_EQ(g_native_register_budget.cycles_left, 10);
        g_audio_cycle_counter += 10;
        m68k_read8(0xFF0000);
    });
    // The byte read brings the budget to 0 and yields from inside the access; the second resume
    // lets it finish.
    EXPECT_EQ(game.resume(), kYieldBudget);
    EXPECT_EQ(g_native_register_budget.cycles_left, 0);
    game.resume();
}

// Work RAM and ROM accesses have a quick path; wherever a check of the full path acts (the budget
// running out, a deliverable VINT, a divided clock, a stamp ahead of the counter, the battery
// window over ROM) the access must come out as the full path leaves it.
TEST_F(MemoryTest, QuickAccessesLeaveWhatTheFullPathLeaves) {
    // Each width is read from RAM and written to RAM, and the ROM reads cover a word and a long.
    // All must give the same result for a given row of the table below.
    const std::function<void()> accesses[] = {
        [] { m68k_read8(0xFF0101); },       [] { m68k_read16(0xFF0100); },   [] { m68k_read32(0xFF0100); },
        [] { m68k_read16(0x000100); },      [] { m68k_read32(0x0000FC); },   [] { m68k_write8(0xFF0100, 1); },
        [] { m68k_write16(0xFF0100, 1); },  [] { m68k_write32(0xFF0100, 1); },
    };
    const struct {
        const char* name;
        int32_t left;                       // budget left after the 10 cycles the access is charged
        uint16_t sr;
        uint32_t divisor;
        uint32_t stamp_ahead;
        int32_t site;
        int32_t left_after;
        // Worked from a counter that goes from 100 to 110. With divisor 2 the 10 cycles cost 5, so
        // 60 becomes 55 and the stamp reaches only 105. A stamp of 1100 is ahead of the counter:
        // nothing is charged, 60 stays, and the stamp is set back to 110.
        uint32_t stamp_after;
    } cases[] = {
        {"budget holds", 1, 0x2700, 1, 0, kYieldEntryReturned, 1, 110},
        {"budget spent", 0, 0x2700, 1, 0, kYieldBudget, 0, 110},
        {"VINT deliverable", 50, 0x2500, 1, 0, kYieldVintUnmasked, 50, 110},
        {"VINT masked", 50, 0x2600, 1, 0, kYieldEntryReturned, 50, 110},
        {"divided clock", 50, 0x2700, 2, 0, kYieldEntryReturned, 55, 105},
        {"stamp ahead", 50, 0x2700, 1, 1000, kYieldEntryReturned, 60, 110},
    };
    for (const auto& c : cases) {
        for (size_t k = 0; k < std::size(accesses); ++k) {
            core_reset_state();
            // The interrupt is pending in all rows; the status register decides whether it is
            // delivered. Mask 5 in 0x2500 lets the level 6 VINT through, while 0x2600 and 0x2700
            // hold it back.
            s_own_vint_latched = 1;
            BodyFiber game([&] {
                g_audio_cycle_counter = 100;
                open_chunk(c.left + 10);
                g_native_register_budget.clock_divisor = c.divisor;
                g_native_register_budget.cycle_stamp += c.stamp_ahead;
                g_cpu.sr = c.sr;
                g_audio_cycle_counter += 10;
                accesses[k]();
            });
            EXPECT_EQ(game.resume(), c.site) << c.name << " " << k;
            EXPECT_EQ(g_native_register_budget.cycles_left, c.left_after) << c.name << " " << k;
            EXPECT_EQ(g_native_register_budget.cycle_stamp, c.stamp_after) << c.name << " " << k;
            // Read while the fiber is still suspended in the rows that yield. A budget or VINT
            // yield leaves the watchdog at 0, unlike the spin yield, which keeps its count.
            EXPECT_EQ(s_watchdog_counter, c.site == kYieldEntryReturned ? 1u : 0u) << c.name << " " << k;
        }
    }
    // Drops the latch, so that no pending interrupt is left for a later test.
    s_own_vint_latched = 0;
}

TEST_F(MemoryTest, BatteryWindowOverRomIsReadFromTheBattery) {
    GenesisBus& b = g_machine.bus;
    // The window is set up by hand here, without a cartridge header.
    b.battery_present = b.battery_enabled = 1;
    b.battery_start = 0x200000;
    b.battery_end = 0x203FFF;
    b.battery_size = 0x4000;
    b.battery[0] = 0x12;
    b.battery[1] = 0x34;
    b.battery[2] = 0x56;
    b.battery[3] = 0x78;
    // Different bytes in the ROM under the window, so a read that took the quick ROM path would
    // return 0xEE instead of battery data.
    g_rom[0x200000] = g_rom[0x200001] = 0xEE;
    EXPECT_EQ(m68k_read16(0x200000), 0x1234);
    EXPECT_EQ(m68k_read8(0x200001), 0x34);
    EXPECT_EQ(m68k_read32(0x200000), 0x12345678u);
    // The first word lies just below the window and comes from zeroed ROM; the second is the
    // battery's 0x1234. Each half of a long read must choose its source separately.
    EXPECT_EQ(m68k_read32(0x1FFFFE), 0x00001234u);  // the second word inside the window
    g_rom[0x200000] = g_rom[0x200001] = 0;
}

}  // namespace
