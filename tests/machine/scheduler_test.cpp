/*
 * Checks the frame loop line by line: chunk budgets, HINT and VINT timing, masking, handler debt,
 * waiting games and the conditions for running the Z80. A typical test sets VDP registers and
 * hooks, calls start_game and run_frame, then reads the chunks and handlers logs. on_chunk runs on
 * the game fiber, which lets a test change state at an exact line. Loops over cases that need a
 * fresh machine call TearDown and SetUp themselves, and registers must be set again after that.
 */
#include <cstdlib>
#include "machine/gbus.h"

#include "machine/routine_helpers.h"
#include "tests/machine/sched_fixture.h"

namespace {

using Scheduler = SchedTest;

struct RowCounter {
    int rows = 0;
    int last = -1;
};

// Row sink for run_frame: it ignores the pixels and keeps only the count and the last row index,
// with ctx pointing to a RowCounter that must outlive the frame.
void count_rows(void* ctx, int row, const uint32_t*, int) {
    auto* c = static_cast<RowCounter*>(ctx);
    ++c->rows;
    c->last = row;
}

TEST_F(Scheduler, EveryLineGetsAChunkAndTheFrameAdvancesTheClocks) {
    g_machine.vdp.reg[1] = 0x60;  // display and VINT on
    start_game();
    run_frame();
    ASSERT_EQ(chunks.size(), 262u);
    for (int i = 0; i < 262; ++i) {
        EXPECT_EQ(chunks[i].line, i);
        EXPECT_EQ(chunks[i].budget, 488) << "line " << i;
    }
    EXPECT_EQ(handler_lines(kIrqLevelVint), std::vector<int>({224}));
    EXPECT_EQ(g_snd_frame, 1u);
    // A line lasts 3420 master clocks, so a frame adds 262 x 3420 = 896,040. s_line_base below
    // stays at the start of the last line, one line short of that.
    EXPECT_EQ(g_machine.master_clock, 262u * 3420);
    EXPECT_EQ(g_machine.vdp.v_counter, 261);
    EXPECT_EQ(g_machine.vdp.vblank, 1);
    EXPECT_EQ(g_native_register_budget.interleave, 0);
    EXPECT_EQ(s_line_base, 261u * 3420);
    EXPECT_EQ(g_snd_line, 261u);

    // The next frame's line 0 clears vblank; the 68000 clock kept running.
    run_frame();
    EXPECT_EQ(chunks.size(), 524u);
    EXPECT_EQ(g_snd_frame, 2u);
}

TEST_F(Scheduler, HandlerDebtIsPaidByTheNextChunks) {
    struct Case {
        uint32_t cost;
        int32_t b225, b226, b227;
    };
    const Case cases[] = {
        {1000, -1, -1, 464},
        {600, -1, 376, 488},
        {100, 388, 488, 488},
        {488, -1, 488, 488},
        {0, 488, 488, 488},
    };
    for (const Case& c : cases) {
        // Each case needs empty logs, since budget_on returns the first chunk found for a line.
        TearDown();
        SetUp();
        g_machine.vdp.reg[1] = 0x60;
        vint_cost = c.cost;
        start_game();
        run_frame();
        EXPECT_EQ(budget_on(225), c.b225) << c.cost;
        EXPECT_EQ(budget_on(226), c.b226) << c.cost;
        EXPECT_EQ(budget_on(227), c.b227) << c.cost;
        EXPECT_EQ(s_irq_cycle_debt, 0u);
        EXPECT_EQ(s_irq_cycle_debt_level, 0);
    }
}

TEST_F(Scheduler, VintLineByV30AndEnable) {
    struct Case {
        const char* what;
        uint8_t reg1;
        int v30_at_line;  // -1: never switched during the frame
        int vint_line;    // -1: no interrupt
        int rows;
    };
    const Case cases[] = {
        {"V28", 0x60, -1, 224, 224},
        {"V30", 0x68, -1, 240, 240},
        {"V30 switched on mid-frame: VINT moves, rows stay", 0x60, 100, 240, 224},
        {"VINT disabled", 0x40, -1, -1, 224},
    };
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        g_machine.vdp.reg[1] = c.reg1;
        on_chunk = [&c](int line) {
            if (line == c.v30_at_line) g_machine.vdp.reg[1] |= 0x08;
        };
        start_game();
        RowCounter rows;
        run_frame(count_rows, &rows);
        EXPECT_EQ(rows.rows, c.rows) << c.what;
        const std::vector<int> got = handler_lines(kIrqLevelVint);
        if (c.vint_line < 0) {
            EXPECT_TRUE(got.empty()) << c.what;
            // SetUp zeroed z80.state, so this bit was raised during the frame. Disabling VINT
            // masks only the 68000's interrupt.
            EXPECT_EQ(g_machine.z80.state & 0x08, 0x08) << "the Z80 is interrupted all the same: " << c.what;
            // F and vblank are set all the same.
            EXPECT_EQ(g_machine.vdp.vint_pending, 1) << c.what;
            EXPECT_EQ(g_machine.vdp.vblank, 1) << c.what;
        } else {
            EXPECT_EQ(got, std::vector<int>({c.vint_line})) << c.what;
            EXPECT_EQ(g_machine.z80.state & 0x08, 0x08) << c.what;
        }
    }
}

TEST_F(Scheduler, HintPatterns) {
    g_machine.vdp.reg[0] = 0x10;
    g_machine.vdp.reg[1] = 0x40;
    g_machine.vdp.reg[10] = 0;
    start_game();
    run_frame();
    std::vector<int> every;
    for (int i = 0; i < 224; ++i) every.push_back(i);
    EXPECT_EQ(handler_lines(kIrqLevelHint), every);

    // Register 10 = 3, reloaded in the blank lines of the frame before.
    handlers.clear();
    g_machine.vdp.reg[10] = 3;
    run_frame();
    // The first frame after the change still starts with the counter loaded from the old value, so
    // its log is thrown away and only the second frame is checked.
    handlers.clear();
    run_frame();
    std::vector<int> fourth;
    for (int i = 3; i < 224; i += 4) fourth.push_back(i);
    EXPECT_EQ(handler_lines(kIrqLevelHint), fourth);

    // HINT disabled in register 0: the counter runs, no interrupt.
    handlers.clear();
    g_machine.vdp.reg[0] = 0;
    run_frame();
    EXPECT_TRUE(handler_lines(kIrqLevelHint).empty());
}

// No game is started, as rows are drawn without one. Two rows for each of 224 lines give 448,
// numbered 0 to 447.
TEST_F(Scheduler, InterlaceModeTwoDrawsTwoRowsPerLine) {
    g_machine.vdp.reg[1] = 0x40;
    g_machine.vdp.reg[12] = 0x06;
    RowCounter rows;
    run_frame(count_rows, &rows);
    EXPECT_EQ(rows.rows, 448);
    EXPECT_EQ(rows.last, 447);
}

TEST_F(Scheduler, MaskedVintWaitsForTheSrWriteThatLowersIt) {
    g_machine.vdp.reg[1] = 0x60;
    g_cpu.sr = 0x2700;
    on_chunk = [](int line) {
        if (line == 230) {
            m68k_move_to_sr(0x2500);  // yields at site 5: the latched VINT is now deliverable
            // Reached once the game has been resumed, when s_yield_site still holds the reason for
            // the last yield.
            EXPECT_EQ(s_yield_site, kYieldVintUnmasked);
        }
    };
    start_game();
    run_frame();
    EXPECT_EQ(handler_lines(kIrqLevelVint), std::vector<int>({230}));
    EXPECT_EQ(s_own_vint_latched, 0);
    // Mask 6 keeps it latched for the whole frame.
    TearDown();
    SetUp();
    g_machine.vdp.reg[1] = 0x60;
    // Mask 6 blocks level 6 too, since an interrupt must be above the mask and not equal to it.
    g_cpu.sr = 0x2600;
    start_game();
    run_frame();
    EXPECT_TRUE(handler_lines(kIrqLevelVint).empty());
    EXPECT_EQ(s_own_vint_latched, 1);
}

TEST_F(Scheduler, MaskedHintIsDeliveredAfterTheFirstChunkBelowMaskFour) {
    g_machine.vdp.reg[0] = 0x10;
    g_machine.vdp.reg[1] = 0x40;
    g_machine.vdp.reg[10] = 0xFF;  // one HINT, on line 0
    g_cpu.sr = 0x2400;
    on_chunk = [](int line) {
        if (line == 50) g_cpu.sr = 0x2300;
    };
    start_game();
    run_frame();
    EXPECT_EQ(handler_lines(kIrqLevelHint), std::vector<int>({50}));
    EXPECT_EQ(s_own_hint_latched, 0);
}

// With immediate delivery the handler borrows the CPU: registers, SR, stack mode and the interrupt
// stack area are restored afterwards. Other RAM writes persist, because that is how a handler
// passes data to the game. The two marker bytes tell these apart: 0xFF00 must return to 0xAA,
// while address 0 must keep 0x77.
TEST_F(Scheduler, ImmediateDeliveryGivesTheGameItsStateBack) {
    g_machine.vdp.reg[1] = 0x60;
    g_cpu.d[0] = 0x11111111;
    g_cpu.a[7] = 0xFFFE00;
    g_cpu.usp = 0xFF8000;
    g_guest_stack_mode = 1;
    g_ram[0xFF00] = 0xAA;
    vint_body = [] {
        EXPECT_EQ(g_cpu.a[7], kIrqStackTop);
        EXPECT_EQ(g_native_register_budget.vblank_service, 1);
        EXPECT_EQ(g_machine.vdp.vblank, 1);
        g_cpu.d[0] = 0xDEAD;
        g_cpu.a[7] = 0x123456;
        g_cpu.sr = 0x2700;
        g_ram[0xFF00] = 0x55;  // the handler's stack area
        g_ram[0x0000] = 0x77;  // game data
        g_guest_stack_mode = 0;
        audio_event_push(gbus_68k_stamp(), 4, 0x9F);
    };
    on_chunk = [](int line) {
        // Puts the 68000's own position away from the start of the line, so a stamp taken from it
        // would differ from the expected 224 x 3420 = 766,080.
        if (line == 224) g_audio_cycle_counter = 1000;  // the 68000 is well into the frame
    };
    start_game();
    run_frame();
    ASSERT_EQ(handler_lines(kIrqLevelVint), std::vector<int>({224}));
    EXPECT_EQ(g_cpu.d[0], 0x11111111u);
    EXPECT_EQ(g_cpu.a[7], 0xFFFE00u);
    EXPECT_EQ(g_cpu.usp, 0xFF8000u);
    EXPECT_EQ(g_cpu.sr, 0x2000);
    EXPECT_EQ(g_ram[0xFF00], 0xAA);
    EXPECT_EQ(g_ram[0x0000], 0x77);
    EXPECT_EQ(g_guest_stack_mode, 1);
    EXPECT_EQ(g_68k_stamp_rebase, 0u);
    EXPECT_EQ(g_native_register_budget.vblank_service, 0);
    EXPECT_EQ(g_rte_pending_ptr, &s_rte_real);
    // The handler's sound write is stamped at its line, not at the game's position.
    ASSERT_EQ(audio_events_pending(), 1u);
    EXPECT_EQ(audio_events_peek(0).stamp, 224u * 3420);
}

TEST_F(Scheduler, ParkedGameSleepsUntilVintWhateverItsMask) {
    g_machine.vdp.reg[1] = 0x60;
    on_chunk = [](int line) {
        if (line == 10) m68k_wait_vint<0x2700, 0>();
    };
    start_game();
    run_frame();
    for (int line = 11; line <= 224; ++line) EXPECT_EQ(budget_on(line), -1) << line;
    EXPECT_EQ(handler_lines(kIrqLevelVint), std::vector<int>({224}));
    EXPECT_EQ(budget_on(225), 488);
    EXPECT_EQ(s_game_yielded_vblank, 0);
}

TEST_F(Scheduler, InterleavedDeliveryRunsTheHandlerOnTheGameFiber) {
    g_machine.vdp.reg[1] = 0x60;
    s_interleave_irq = 1;
    vint_cost = 1000;
    on_chunk = [](int line) {
        if (line == 10) m68k_wait_vint<0x2300, 0>();
    };
    start_game();
    run_frame();
    ASSERT_EQ(handlers.size(), 1u);
    EXPECT_EQ(handlers[0].line, 225);
    EXPECT_EQ(handlers[0].in_progress, 1);
    EXPECT_EQ(handlers[0].sr & 0x0700, 0x0600);
    EXPECT_EQ(s_irq_cycle_debt, 0u);  // charged to the chunk like game code
    EXPECT_EQ(s_pending_irq, 0);
    EXPECT_EQ(g_cpu.sr, 0x2300);
}

// The switch is on when the variable is non-empty and its first character is not 0, so 0yes counts
// as off.
TEST_F(Scheduler, InterleaveSwitchFromTheEnvironment) {
    struct Case {
        const char* value;
        int on;
    };
    const Case cases[] = {{nullptr, 0}, {"", 0}, {"0", 0}, {"0yes", 0}, {"1", 1}, {"yes", 1}};
    for (const Case& c : cases) {
        if (c.value)
            setenv("GENESIS_INTERLEAVE_IRQ", c.value, 1);
        else
            unsetenv("GENESIS_INTERLEAVE_IRQ");
        // -1 means not read yet. The variable is then flipped to the opposite value to show that
        // the first answer is kept.
        s_interleave_irq = -1;
        EXPECT_EQ(own_interleave_irq_enabled(), c.on) << (c.value ? c.value : "unset");
        setenv("GENESIS_INTERLEAVE_IRQ", c.on ? "0" : "1", 1);
        EXPECT_EQ(own_interleave_irq_enabled(), c.on) << "read once";
    }
    unsetenv("GENESIS_INTERLEAVE_IRQ");
}

TEST_F(Scheduler, Z80RunsOnlyWhenReleasedAndNotRequested) {
    struct Case {
        uint8_t released, requested;
        bool runs;
    };
    for (const Case& c : {Case{0, 0, false}, Case{1, 1, false}, Case{1, 0, true}}) {
        g_machine.bus.reset_released = c.released;
        g_machine.bus.bus_request = c.requested;
        // The 5 is a marker: if it is unchanged after the frame, the Z80 was not advanced.
        g_machine.z80_line_pos = 5;
        run_frame();
        if (c.runs) {
            EXPECT_GE(g_machine.z80_line_pos, 0);
            EXPECT_LT(g_machine.z80_line_pos, 24);
        } else {
            EXPECT_EQ(g_machine.z80_line_pos, 5);
        }
    }
}

TEST_F(Scheduler, NoChunkWithoutARunningGameOrWhileParked) {
    start_game();
    // start_game sets this flag, so it has to be cleared after that call. The second half turns it
    // on again to test the parked state by itself.
    s_game_running = 0;
    run_frame();
    EXPECT_TRUE(chunks.empty());
    s_game_running = 1;
    s_state_parked = 1;
    run_frame();
    EXPECT_TRUE(chunks.empty());
}

// Delivery is called directly, with no game fiber. It pushes 6 bytes as the 68000 does, SR at
// 0xFFFDFA and the PC at 0xFFFDFC, so A7 drops from 0xFFFE00 to 0xFFFDFA. The mask rises to 6
// while the condition codes 0x14 stay. The return PC is read back from the stack, so the handler's
// change to it takes effect, but D3 is restored.
TEST_F(Scheduler, NativePcScopeVintPushesARealExceptionFrame) {
    s_native_pc_scope = 1;
    g_cpu.sr = 0x2314;
    g_cpu.pc = 0x012345;
    g_cpu.a[7] = 0xFFFE00;
    g_cpu.d[3] = 7;
    g_ram[0xFF00] = 0xAA;
    const uint32_t acc = g_cycle_accumulator;
    vint_body = [] {
        EXPECT_EQ(g_cpu.a[7], 0xFFFDFAu);
        EXPECT_EQ(g_cpu.sr, 0x2614);
        EXPECT_EQ(core_ram_get32(0xFFFDFC), 0x012345u);
        EXPECT_EQ(g_ram[0xFDFA], 0x23);
        EXPECT_EQ(g_ram[0xFDFB], 0x14);
        core_ram_put32(0xFFFDFC, 0x000400);  // the handler may redirect the return
        g_cpu.d[3] = 9;
        g_ram[0xFF00] = 0x55;
    };
    own_deliver_vint();
    EXPECT_EQ(g_cpu.pc, 0x000400u);
    EXPECT_EQ(g_cpu.sr, 0x2314);
    EXPECT_EQ(g_cpu.a[7], 0xFFFE00u);
    EXPECT_EQ(g_cpu.d[3], 7u);
    EXPECT_EQ(g_ram[0xFF00], 0x55);  // no stack-area copy in this mode
    // 44 cycles is the 68000's cost for taking an interrupt.
    EXPECT_EQ(g_cycle_accumulator, acc + 44);
    EXPECT_EQ(s_native_vblank_completed, 1);
    EXPECT_EQ(g_native_register_budget.cycle_stamp, g_audio_cycle_counter);
    s_native_pc_scope = 0;
}

} // namespace
