// Calls, returns, tail calls, the dispatch table and work-RAM trampolines, on small hand-written
// routines in the style of the translated ones.
#include <gtest/gtest.h>

#include <cstdlib>

#include "diagnostics/stage_report.h"
#include "machine/routine_helpers.h"
#include "tests/machine/core_fixture.h"

namespace {

// ---------------------------------------------------------------------------------------------
// Routines

int s_leaf_runs = 0;
int s_far_runs = 0;
uint32_t s_callee_a7_change = 0;   // what the callee does to A7 before it returns
// Passes of func_004000 still to run. It is counted down before the test, so a start value of N
// gives N passes.
int s_chain_left = 0;
// Lowest and highest address seen for a local of func_004000; they stay equal as long as every
// pass runs at the same native stack depth.
uintptr_t s_chain_low = UINTPTR_MAX, s_chain_high = 0;
uint64_t s_frames_every = 0;       // advance the frame counter every this many passes

// The change to A7 is made before the return, so the calling site finds A7 somewhere other than
// the slot it pushed. With a change of 0 the slot is left for the site to pop.
void func_001000() {  // leaf: RTS
    s_leaf_runs += 1;
    g_cpu.a[7] += s_callee_a7_change;
    m68k_rts(0);
}

void func_002000() {  // RTE
    m68k_rte();
}

void func_003000() {  // JSR $001000 at $003000, then MOVEQ
    // A true result means that an unwind is passing through this level. The routine must then
    // return at once, without running or charging the rest of its body.
    if (m68k_jsr(0x003000, 0x003006, 0x001000, func_001000, 20)) return;
    g_cpu.d[0] = 1;
    m68k_charge(4, 0);
    m68k_rts(0);
}

void func_003100() {  // JSR $002000: the callee's RTE unwinds this level
    if (m68k_jsr(0x003100, 0x003106, 0x002000, func_002000, 20)) return;
    g_cpu.d[0] = 0xDEAD;  // never reached
    m68k_rts(0);
}

void func_004000() {  // tail-calls itself through the table while the chain lasts
    // Volatile gives the local a real place in the native frame, so its address can stand for the
    // stack depth.
    volatile int here = 0;
    const auto at = reinterpret_cast<uintptr_t>(&here);
    s_chain_low = std::min(s_chain_low, at);
    s_chain_high = std::max(s_chain_high, at);
    // The test for zero comes first because it guards the modulo. Each pass charges one
    // instruction, so the instruction count serves as the pass number.
    if (s_frames_every && (g_native_insn_count % s_frames_every) == 0) g_frame_count += 1;
    m68k_charge(10, 0);
    if (--s_chain_left > 0) m68k_tail_addr(0x004000);
    else m68k_rts(0);
}

void func_005000() { s_far_runs += 1; }  // reached only through a recorded routine pointer

// Rows are in ascending address order and end with a null row; TableIsCheckedBeforeUse shows that
// an install is refused otherwise.
const DispatchRow kRows[] = {
    {0x001000, 0, func_001000}, {0x002000, 0, func_002000}, {0x003000, 0, func_003000},
    {0x003100, 0, func_003100}, {0x004000, 0, func_004000}, {0, 0, nullptr},
};

class CallsTest : public CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        // The table is global, so these small rows replace the real one until TearDown installs it
        // again.
        ASSERT_EQ(dispatch_table_install(kRows, std::size(kRows)), 1);
        s_leaf_runs = s_far_runs = 0;
        s_callee_a7_change = 0;
        s_chain_left = 0;
        s_chain_low = UINTPTR_MAX;
        s_chain_high = 0;
        s_frames_every = 0;
        gunit(kUnitMisses) = gunit(kUnitMissesSkipped) = 0;
        gunit(kUnitRamCalls) = gunit(kUnitRamFailures) = 0;
        // A value left in the environment, by the shell or by an earlier test in this process,
        // would change how the sites behave.
        unsetenv("GENESIS_STRICT_JSR_STACK");
        unsetenv("GENESIS_GS_DEBUG");
        g_cpu.a[7] = 0xFFFE00;
    }
    void TearDown() override { dispatch_table_install(s_dispatch_table, s_dispatch_table_rows); }
};

using CallsDeathTest = CallsTest;

// ---------------------------------------------------------------------------------------------
// Push rule and JSR reconciliation

TEST_F(CallsTest, PushRule) {
    // The expected values fit an A7 that is cut to 24 bits and held to at most $FFFFF8 before 4 is
    // taken off: $FFFFFE becomes $FFFFF8, then $FFFFF4, while $01FF8000 just loses its top byte
    // and gives $FF7FFC.
    const struct {
        uint32_t a7, pushed;
    } cases[] = {
        {0x00FFFE00, 0xFFFDFC}, {0x00FFFFFE, 0xFFFFF4}, {0x00FFFFF9, 0xFFFFF4},
        {0x00FFFFF8, 0xFFFFF4}, {0x01FF8000, 0xFF7FFC}, {0xFFFFFFFF, 0xFFFFF4},
    };
    for (const auto& c : cases) {
        g_cpu.a[7] = c.a7;
        vantor_push_return(0x00123456);
        EXPECT_EQ(g_cpu.a[7], c.pushed) << std::hex << c.a7;
        EXPECT_EQ(core_ram_get32(c.pushed), 0x00123456u);
    }
}

TEST_F(CallsTest, JsrPopsTheReturnAddressAfterANativeReturn) {
    vantor_call_addr(0x003000);
    EXPECT_EQ(s_leaf_runs, 1);
    EXPECT_EQ(g_cpu.d[0], 1u);
    EXPECT_EQ(g_cpu.a[7], 0xFFFE00u);
    // Popping only moves A7, so the pushed return address can still be read from its slot.
    EXPECT_EQ(core_ram_get32(0xFFFDFC), 0x003006u);
    EXPECT_EQ(g_native_direct_calls, 1u);
    EXPECT_EQ(g_native_insn_count, 4u);  // RTS, JSR (after its callee), MOVEQ, RTS
    // In the order they are charged: the leaf's RTS, the JSR, the MOVEQ and the outer RTS, 56
    // cycles in all.
    EXPECT_EQ(g_audio_cycle_counter, 16u + 20 + 4 + 16);
    EXPECT_EQ(g_vantor_native_frame, nullptr);
}

TEST_F(CallsTest, JsrReconciliationOutcomes) {
    // The push puts the slot at $FFFDFC. If A7 comes back as $FFFE00 it is left alone, and
    // otherwise 4 is added: a change of 8 returns $FFFE04 and ends at $FFFE08. In each case the
    // caller carries on, which the check of D0 shows.
    const struct {
        uint32_t callee_change;
        uint32_t a7_after;
    } cases[] = {
        {0, 0xFFFE00},       // callee left A7 at the slot: popped here
        {4, 0xFFFE00},       // callee popped it itself
        {uint32_t(-4), 0xFFFDFC},  // pushed an extra long: mismatch, A7 raised by 4
        {8, 0xFFFE08},
    };
    for (const auto& c : cases) {
        g_cpu.a[7] = 0xFFFE00;
        s_callee_a7_change = c.callee_change;
        vantor_call_addr(0x003000);
        EXPECT_EQ(g_cpu.a[7], c.a7_after) << int32_t(c.callee_change);
        EXPECT_EQ(g_cpu.d[0], 1u);
    }
}

TEST_F(CallsDeathTest, StrictJsrStackStopsWithTheSiteLine) {
    setenv("GENESIS_STRICT_JSR_STACK", "", 1);
    s_callee_a7_change = uint32_t(-4);
    // EXPECT_EXIT runs the call in a child process, so the exit with code 3 doesn't end the test
    // program. The three values are A7 before the push, A7 after it, and the slot less the 4 bytes
    // the callee took.
    EXPECT_EXIT(vantor_call_addr(0x003000), testing::ExitedWithCode(3),
                "^JSR stack mismatch at \\$003000 -> \\$001000: pre=\\$00FFFE00 slot=\\$00FFFDFC post=\\$00FFFDF8\n$");
}

TEST_F(CallsTest, RteUnwindsOneJsrLevel) {
    core_ram_put16(0xFFFDF0, 0x2504);
    core_ram_put32(0xFFFDF2, 0x00ABCDEF);
    // The callee finds its exception frame below the pushed return address.
    g_cpu.a[7] = 0xFFFE00;
    // m68k_jsr is called directly here, with no vantor_call_addr around it, so the test supplies
    // the enclosing frame itself.
    NativeFrame outer{0, 0, nullptr, nullptr};
    g_vantor_native_frame = &outer;
    const bool returned_early = m68k_jsr(0x003100, 0x003106, 0x002000, [] {
        // Points A7 at the frame built above: the status word at $FFFDF0 and the program counter
        // at $FFFDF2. RTE takes these 6 bytes, which leaves A7 at $FFFDF6.
        g_cpu.a[7] = 0xFFFDF0;
        m68k_rte();
    }, 20);
    // The record is a local, so the global pointer must be cleared before the test returns.
    g_vantor_native_frame = nullptr;
    EXPECT_TRUE(returned_early);
    EXPECT_EQ(g_cpu.sr, 0x2504);
    EXPECT_EQ(g_cpu.pc, 0x00ABCDEFu);
    // A7 stays where RTE left it: on an early return the site does not pop its own return address.
    EXPECT_EQ(g_cpu.a[7], 0xFFFDF6u);
    EXPECT_EQ(s_rte_real, 0u);  // the JSR site took the level
}

TEST_F(CallsTest, RteInsideAHandlerEndsOnlyTheHandlerChain) {
    // The game's chain waits with nothing to unwind; the handler runs with the dummy counter.
    core_ram_put16(0xFFFFF8, 0x2000);
    core_ram_put32(0xFFFFFA, 0x00001234);
    // RTE counts its unwind level through this pointer. Sending it to the dummy keeps the
    // handler's level out of s_rte_real, where it would unwind the game's own calls.
    g_rte_pending_ptr = &s_rte_dummy;
    g_cpu.a[7] = 0xFFFFF8;
    vantor_call_addr(0x002000);
    EXPECT_EQ(s_rte_dummy, 1u);
    EXPECT_EQ(s_rte_real, 0u);
    g_rte_pending_ptr = &s_rte_real;
    s_rte_dummy = 0;
    // Back in the game's chain a plain call returns normally.
    g_cpu.a[7] = 0xFFFE00;
    vantor_call_addr(0x003000);
    EXPECT_EQ(g_cpu.d[0], 1u);
}

TEST_F(CallsTest, RtsConvertsPoppedBytesIntoUnwindLevels) {
    // A return address takes 4 bytes, so 8 popped bytes stand for two callers to leave. The RTS
    // moves them into the pending count and clears the byte count, so they are not counted twice.
    g_split_sp_popped = 8;
    m68k_rts(0);
    EXPECT_EQ(s_rte_real, 2u);
    EXPECT_EQ(g_split_sp_popped, 0);
    s_rte_real = 0;
}

TEST_F(CallsTest, DynamicJsrRunsTheTargetInItsOwnFrame) {
    NativeFrame outer{0, 0, nullptr, nullptr};
    g_vantor_native_frame = &outer;
    // The top byte of the target is ignored, so $FF001000 reaches the leaf at $001000. False means
    // the call came back normally and the site may go on.
    EXPECT_FALSE(m68k_jsr_dynamic(0x01B09E, 0x01B0A0, 0xFF001000, 20));
    EXPECT_EQ(s_leaf_runs, 1);
    EXPECT_EQ(g_cpu.a[7], 0xFFFE00u);
    // A callee that popped its own and two callers' return addresses unwinds those two levels.
    s_callee_a7_change = 12;
    EXPECT_TRUE(m68k_jsr_dynamic(0x01B09E, 0x01B0A0, 0x001000, 20));
    // The push leaves A7 at $FFFDFC and the callee's 12 bytes bring it to $FFFE08. That is 8 above
    // the value before the call, hence two levels, and the site's own 4 makes $FFFE0C.
    EXPECT_EQ(g_cpu.a[7], 0xFFFE00u + 8 + 4);
    EXPECT_EQ(s_rte_real, 2u);
    g_vantor_native_frame = nullptr;
    s_rte_real = 0;
}

TEST_F(CallsDeathTest, StrictDynamicJsrLine) {
    setenv("GENESIS_STRICT_JSR_STACK", "1", 1);
    // A change of 2 puts A7 at $FFFDFE, which matches neither the slot nor the value before the
    // call.
    s_callee_a7_change = 2;
    NativeFrame outer{0, 0, nullptr, nullptr};
    g_vantor_native_frame = &outer;
    EXPECT_EXIT(m68k_jsr_dynamic(0x01B09E, 0x01B0A0, 0x001000, 20), testing::ExitedWithCode(3),
                "^dynamic JSR stack mismatch at \\$01B09E: pre=\\$00FFFE00 slot=\\$00FFFDFC post=\\$00FFFDFE\n$");
}

// ---------------------------------------------------------------------------------------------
// Tail calls and the drain

TEST_F(CallsTest, LongTailChainKeepsTheNativeStackFlat) {
    // A tail call only records the next routine and returns; the drain loop then calls it. A chain
    // of any length therefore needs no more native stack than one pass.
    s_chain_left = 100000;
    vantor_call_addr(0x004000);
    EXPECT_EQ(s_chain_left, 0);
    EXPECT_EQ(s_chain_high - s_chain_low, 0u);
    // One charge for each pass and one for the RTS that ends the chain.
    EXPECT_EQ(g_native_insn_count, 100000u + 1);
}

TEST_F(CallsDeathTest, DrainRunawayWithinOneFrame) {
    // s_frames_every is 0 here, so the frame counter stands still and all passes count towards a
    // single frame, which takes the drain past its limit.
    s_chain_left = 2000000;
    EXPECT_EXIT(vantor_call_addr(0x004000), testing::ExitedWithCode(2), "^recompiled tail-dispatch runaway at \\$004000\n$");
}

TEST_F(CallsTest, DrainPassCountRestartsWithEachFrame) {
    s_chain_left = 1500000;
    // The counter moves on the passes that start at 0, 500,000 and 1,000,000 instructions, so no
    // frame sees more than 500,000 passes although the chain has 1,500,000.
    s_frames_every = 500000;
    vantor_call_addr(0x004000);
    EXPECT_EQ(s_chain_left, 0);
}

TEST_F(CallsDeathTest, TailCallWithoutARecord) {
    // With no current frame there is nowhere to record the next routine, so both forms stop with
    // exit code 2. The message shows the low 24 bits of the address: $12345678 is printed as
    // $345678.
    EXPECT_EXIT(m68k_tail(0x7F004000, func_004000), testing::ExitedWithCode(2),
                "^recompiled tail call without dispatch frame at \\$004000\n$");
    EXPECT_EXIT(m68k_tail_addr(0x12345678), testing::ExitedWithCode(2),
                "^recompiled tail call without dispatch frame at \\$345678\n$");
}

TEST_F(CallsTest, RecordedRoutineIsRunWithoutATableSearch) {
    NativeFrame frame{0, 0, nullptr, nullptr};
    g_vantor_native_frame = &frame;
    // The frame keeps the routine pointer along with the address, so the drain can call it without
    // the table.
    m68k_tail(0x005000, func_005000);  // $005000 is not in the table
    EXPECT_EQ(g_native_direct_tails, 1u);
    vantor_drain_tailcalls(&frame);
    EXPECT_EQ(s_far_runs, 1);
    EXPECT_EQ(gunit(kUnitMisses), 0u);
    // By address it is a dispatch miss, and the floor ran nothing.
    m68k_tail_addr(0x005000);
    vantor_drain_tailcalls(&frame);
    EXPECT_EQ(gunit(kUnitMisses), 1u);
    g_vantor_native_frame = nullptr;
}

TEST_F(CallsDeathTest, LineAStops) {
    // Vector 10 is the line-A trap and vector 5 the division by zero. The three escapes are the
    // UTF-8 bytes of the dash in the message, and the space after them ends the last escape.
    EXPECT_DEATH(m68k_line_a(0x001234, 0xA123), "^\\[ILLEGAL\\] m68k trap vec=10 pc=001234 opcode=A123 \xE2\x80\x94 abort\n$");
    EXPECT_DEATH(m68k_divide_by_zero(0x0048F8), "\\[ILLEGAL\\] m68k trap vec=5 pc=0048F8 opcode=0000");
}

// ---------------------------------------------------------------------------------------------
// Flat-capable sites of the task-switch range

int s_flat_target_runs = 0;
int s_continuation_runs = 0;
void func_0048F2() {
    s_flat_target_runs += 1;
    // The argument is the address of the RTS itself, which the debug line prints, and not the
    // place to return to.
    m68k_flat_rts(0x00441E);
}
void func_004416() { s_continuation_runs += 1; }

TEST_F(CallsTest, FlatJsrAndRtsUseTheGuestStackInTaskMode) {
    s_flat_target_runs = s_continuation_runs = 0;
    // Both the target and the return point need a row, since in task mode the return address comes
    // off the guest stack as a bare number that has to be turned into a routine.
    const DispatchRow rows[] = {{0x004416, 0, func_004416}, {0x0048F2, 0, func_0048F2}, {0, 0, nullptr}};
    ASSERT_EQ(dispatch_table_install(rows, 3), 1);
    setenv("GENESIS_GS_DEBUG", "1", 1);
    g_guest_stack_mode = 1;
    NativeFrame frame{0, 0, nullptr, nullptr};
    g_vantor_native_frame = &frame;
    testing::internal::CaptureStderr();
    // In task mode the site pushes the return address and leaves the target pending in the frame,
    // instead of calling it as a nested native function.
    m68k_flat_jsr(0x004410, 0x004416, 0x0048F2, func_0048F2, func_004416, 18);
    EXPECT_EQ(g_cpu.a[7], 0xFFFDFCu);
    EXPECT_EQ(frame.pending, 1);
    // The drain runs the target, whose flat RTS pops $004416 and makes it the next routine; the
    // continuation records nothing further, so the loop ends.
    vantor_drain_tailcalls(&frame);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(s_flat_target_runs, 1);
    EXPECT_EQ(s_continuation_runs, 1);
    EXPECT_EQ(g_cpu.a[7], 0xFFFE00u);
    EXPECT_NE(err.find("[GS-FLAT-RTS $00441E] A7=FFFDFC pc=004416\n"), std::string::npos) << err;
    EXPECT_EQ(g_native_insn_count, 2u);  // each site charged once
    EXPECT_EQ(g_audio_cycle_counter, 18u + 16);

    // Natively: a call with reconciliation, then a tail call to the return address.
    g_guest_stack_mode = 0;
    unsetenv("GENESIS_GS_DEBUG");
    m68k_flat_jsr(0x004410, 0x004416, 0x0048F2, func_0048F2, func_004416, 18);
    EXPECT_EQ(g_cpu.a[7], 0xFFFE00u);
    // The target has already run and A7 is balanced again, so only the continuation is left for
    // the drain.
    EXPECT_EQ(frame.routine, func_004416);
    vantor_drain_tailcalls(&frame);
    EXPECT_EQ(s_flat_target_runs, 2);
    EXPECT_EQ(s_continuation_runs, 2);
    EXPECT_EQ(g_native_insn_count, 4u);
    g_vantor_native_frame = nullptr;
}

TEST_F(CallsTest, FlatJsrThroughARegister) {
    s_flat_target_runs = s_continuation_runs = 0;
    const DispatchRow rows[] = {{0x004416, 0, func_004416}, {0x0048F2, 0, func_0048F2}, {0, 0, nullptr}};
    ASSERT_EQ(dispatch_table_install(rows, 3), 1);
    NativeFrame frame{0, 0, nullptr, nullptr};
    g_vantor_native_frame = &frame;
    // Task mode runs first, then native mode. Both must end with the same A7, and each adds one
    // run of the target and one of the continuation.
    for (int32_t mode : {1, 0}) {
        g_guest_stack_mode = mode;
        m68k_flat_jsr_dynamic(0x004410, 0x004416, 0xAB0048F2, func_004416, 18);
        if (mode) {
            // The register value is cut to 24 bits and recorded by address alone. With no routine
            // pointer in the frame, the drain must look the target up.
            EXPECT_EQ(frame.target_pc, 0x0048F2u);
            EXPECT_EQ(frame.routine, nullptr);
        }
        vantor_drain_tailcalls(&frame);
        EXPECT_EQ(g_cpu.a[7], 0xFFFE00u) << mode;
    }
    g_vantor_native_frame = nullptr;
    EXPECT_EQ(s_flat_target_runs, 2);
    EXPECT_EQ(s_continuation_runs, 2);
    EXPECT_EQ(g_native_insn_count, 4u);
}

// ---------------------------------------------------------------------------------------------
// Dispatch table

TEST_F(CallsTest, TableIsCheckedBeforeUse) {
    // Each table breaks one rule: falling addresses, a repeated address, no null row at the end,
    // and a row with an address but no routine.
    const DispatchRow unsorted[] = {{0x2000, 0, func_001000}, {0x1000, 0, func_001000}, {0, 0, nullptr}};
    const DispatchRow duplicate[] = {{0x1000, 0, func_001000}, {0x1000, 0, func_001000}, {0, 0, nullptr}};
    const DispatchRow no_end[] = {{0x1000, 0, func_001000}, {0x2000, 0, func_001000}};
    const DispatchRow empty_row[] = {{0x1000, 0, nullptr}, {0, 0, nullptr}};
    testing::internal::CaptureStderr();
    EXPECT_EQ(dispatch_table_install(unsorted, 3), 0);
    EXPECT_EQ(dispatch_table_install(duplicate, 3), 0);
    EXPECT_EQ(dispatch_table_install(no_end, 2), 0);
    EXPECT_EQ(dispatch_table_install(empty_row, 2), 0);
    testing::internal::GetCapturedStderr();
    // A refused install must not disturb the table in use, so kRows still answers. The count
    // leaves out the end row.
    EXPECT_EQ(dispatch_table_count(), std::size(kRows) - 1);  // the table in use stays
    ASSERT_EQ(dispatch_table_install(s_dispatch_table, s_dispatch_table_rows), 1);
    EXPECT_EQ(dispatch_table_count(), s_dispatch_table_rows - 1);
}

TEST_F(CallsTest, LookupByHalving) {
    // Covers addresses below the first row, on a row, just after one and beyond the last. $001002
    // must not fall back to the routine at $001000, because only exact addresses match.
    const struct {
        uint32_t addr;
        GuestRoutine found;
    } cases[] = {
        {0x000000, nullptr},     {0x000FFE, nullptr},     {0x001000, func_001000}, {0x001002, nullptr},
        {0x003100, func_003100}, {0x004000, func_004000}, {0x004002, nullptr},     {0xFFFFFF, nullptr},
    };
    for (const auto& c : cases) EXPECT_EQ(dispatch_lookup(c.addr), c.found) << std::hex << c.addr;
}

// ---------------------------------------------------------------------------------------------
// Work-RAM trampolines

TEST_F(CallsTest, RamStubsAreFollowedToTheirRomTarget) {
    // Each case lists stubs as a start address with its words, then the address asked for and the
    // one expected. A short operand is sign-extended, so $1000 is low ROM but $8000 means $FF8000
    // in work RAM. Four jumps are followed at most, which is why the chain of five ends on the
    // fifth stub and not in ROM.
    const struct {
        const char* what;
        std::vector<std::pair<uint32_t, std::vector<uint16_t>>> stubs;
        uint32_t from, to;
    } cases[] = {
        {"ROM address unchanged", {}, 0x7F001000, 0x001000},
        {"JMP abs.L", {{0xFF0100, {0x4EF9, 0x0000, 0x1000}}}, 0xFF0100, 0x001000},
        {"JMP abs.L ignores the top byte", {{0xFF0100, {0x4EF9, 0xAB00, 0x1000}}}, 0xFF0100, 0x001000},
        {"JMP abs.W to low ROM", {{0xFF0100, {0x4EF8, 0x1000}}}, 0xFF0100, 0x001000},
        {"JMP abs.W into RAM, then abs.L", {{0xFF0100, {0x4EF8, 0x8000}}, {0xFF8000, {0x4EF9, 0x0000, 0x3000}}},
         0xFF0100, 0x003000},
        {"self-loop", {{0xFF0200, {0x4EF9, 0x00FF, 0x0200}}}, 0xFF0200, 0xFF0200},
        {"self-loop abs.W", {{0xFFF000, {0x4EF8, 0xF000}}}, 0xFFF000, 0xFFF000},
        {"JSR is not a jump", {{0xFF0100, {0x4EB9, 0x0000, 0x1000}}}, 0xFF0100, 0xFF0100},
        {"other code", {{0xFF0100, {0x7001, 0x4E75}}}, 0xFF0100, 0xFF0100},
        {"stub at the top of RAM wraps its operand", {{0xFFFFFE, {0x4EF8}}, {0xFF0000, {0x2000}}}, 0xFFFFFE, 0x002000},
        {"five chained: the fifth is returned",
         {{0xFF0000, {0x4EF9, 0x00FF, 0x0010}},
          {0xFF0010, {0x4EF9, 0x00FF, 0x0020}},
          {0xFF0020, {0x4EF9, 0x00FF, 0x0030}},
          {0xFF0030, {0x4EF9, 0x00FF, 0x0040}},
          {0xFF0040, {0x4EF9, 0x0000, 0x1000}}},
         0xFF0000, 0xFF0040},
    };
    for (const auto& c : cases) {
        // Stubs of the case before must not remain, as a stray jump could lengthen the next chain.
        std::memset(g_ram, 0, sizeof g_ram);
        for (const auto& [at, words] : c.stubs)
            for (size_t i = 0; i < words.size(); ++i) core_ram_put16(at + 2 * i, words[i]);
        EXPECT_EQ(vantor_resolve_ram_trampoline(c.from), c.to) << c.what;
    }
}

TEST_F(CallsTest, TailCallIntoARamStubRunsTheRomRoutine) {
    core_ram_put16(0xFF0100, 0x4EF9);
    core_ram_put32(0xFF0102, 0x00001000);
    NativeFrame frame{0, 0, nullptr, nullptr};
    g_vantor_native_frame = &frame;
    // The drain follows the JMP to $001000 and runs the translated leaf, so the count of RAM code
    // runs stays at 0.
    m68k_tail_addr(0xFF0100);
    vantor_drain_tailcalls(&frame);
    g_vantor_native_frame = nullptr;
    EXPECT_EQ(s_leaf_runs, 1);
    EXPECT_EQ(gunit(kUnitRamCalls), 0u);
}

TEST_F(CallsTest, RamCodeEndingInRtsReturnsToTheJsrSite) {
    core_ram_put16(0xFF0100, 0x7001);  // MOVEQ #1,D0
    core_ram_put16(0xFF0102, 0x4E75);  // RTS
    NativeFrame outer{0, 0, nullptr, nullptr};
    g_vantor_native_frame = &outer;
    // The code at $FF0100 is no jump stub and has no table row, so it is executed from RAM. Its
    // RTS ends that run, and false lets the site continue.
    EXPECT_FALSE(m68k_jsr_dynamic(0x01B09E, 0x01B0A4, 0xFFFF0100, 18));
    g_vantor_native_frame = nullptr;
    EXPECT_EQ(g_cpu.d[0], 1u);
    EXPECT_EQ(g_cpu.a[7], 0xFFFE00u);  // the JSR site popped the return address
    EXPECT_EQ(gunit(kUnitRamCalls), 1u);
    EXPECT_EQ(gunit(kUnitRamFailures), 0u);
}

TEST_F(CallsTest, UnrunnableRamCodeIsReportedOnceAndNotRetried) {
    core_ram_put16(0xFF0200, 0x4AFC);  // ILLEGAL
    core_ram_put16(0xFF0202, 0x1234);
    NativeFrame frame{0, 0, nullptr, nullptr};
    g_vantor_native_frame = &frame;
    testing::internal::CaptureStderr();
    // The second pass shows that the report is printed once per address, while the call and
    // failure counters go up each time.
    for (int i = 0; i < 2; ++i) {
        m68k_tail_addr(0xFF0200);
        vantor_drain_tailcalls(&frame);
    }
    const std::string err = testing::internal::GetCapturedStderr();
    g_vantor_native_frame = nullptr;
    EXPECT_EQ(err, "[dispatch][RAM] unrunnable RAM code $FF0200 status=1 words=4AFC 1234 0000 0000 bad_pc=$FF0200 "
                   "bad_op=$4AFC\n");
    EXPECT_EQ(gunit(kUnitRamCalls), 2u);
    EXPECT_EQ(gunit(kUnitRamFailures), 2u);
    EXPECT_EQ(gunit(kUnitMissesSkipped), 2u);
}

}  // namespace

// Lookups answer from the table in use: a second install with other routines at the same addresses,
// a routine gone and one new, and two addresses that share the place of a remembered answer.
TEST_F(CallsTest, LookupsFollowTheTableInUse) {
    // Between the two tables $001000 and $003004 change routine, $001040 disappears and $002002 is
    // new, so a remembered answer from the other table would show as a wrong result.
    const DispatchRow first[] = {{0x001000, 0, func_001000}, {0x001040, 0, func_002000}, {0x003004, 0, func_003000},
                                 {0, 0, nullptr}};
    const DispatchRow second[] = {{0x001000, 0, func_004000}, {0x002002, 0, func_002000}, {0x003004, 0, func_003100},
                                  {0, 0, nullptr}};
    struct Case {
        uint32_t address;
        GuestRoutine in_first, in_second;
    };
    const Case cases[] = {
        {0x001040, func_002000, nullptr}, {0x001000, func_001000, func_004000},  // the same place
        {0x002002, nullptr, func_002000}, {0x003004, func_003000, func_003100},
        {0x003006, nullptr, nullptr},     {0x000008, nullptr, nullptr},
    };
    // The second round puts the first table back after the second one. Within each install the
    // second pass repeats every lookup, misses included, so answers remembered from the first pass
    // are checked too.
    for (int round = 0; round < 2; ++round) {
        ASSERT_EQ(dispatch_table_install(first, std::size(first)), 1);
        for (int pass = 0; pass < 2; ++pass)
            for (const Case& c : cases) EXPECT_EQ(dispatch_lookup(c.address), c.in_first) << std::hex << c.address;
        ASSERT_EQ(dispatch_table_install(second, std::size(second)), 1);
        for (int pass = 0; pass < 2; ++pass)
            for (const Case& c : cases) EXPECT_EQ(dispatch_lookup(c.address), c.in_second) << std::hex << c.address;
    }
}
