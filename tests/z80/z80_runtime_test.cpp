// The run loop: halt, interrupts by mode, the EI delay, the held INT line, the reset rule and
// the interpreter fallback with its report.
#include <gtest/gtest.h>

#include <cstring>

#include "machine/glue.h"
#include "machine/scheduler.h"
#include "z80/z80.h"
#include "tests/z80/z80_test_support.h"

namespace {

constexpr uint16_t kCode = 0x1800;  // outside the compiled program: every step falls back

// Every test starts from a freshly reset machine. The stack top at $1F00 lies above the code at
// $1800, so a pushed return address lands at $1EFE and does not overwrite the instructions under
// test.
class Z80Runtime : public testing::Test {
protected:
    void SetUp() override {
        z80t_reset_machine();
        g_z80.sp = 0x1F00;
        g_z80.pc = kCode;
    }
    // Sets the pending bit directly instead of calling z80_request_vint, so these tests do not
    // depend on the line clock.
    static void request_int() { g_machine.z80.state |= kZ80StateIntPending; }
    // Reads the little-endian word at SP. RAM is indexed without a mask, so SP must point inside
    // Z80 RAM.
    static uint16_t stacked() {
        return uint16_t(g_machine.bus.z80_ram[g_z80.sp] | g_machine.bus.z80_ram[g_z80.sp + 1] << 8);
    }
};

}  // namespace

TEST_F(Z80Runtime, HaltedZ80TakesTheInterruptAfterOneHaltStep) {
    struct Case {
        uint8_t im;
        uint16_t target;
        int32_t cycles;
    };
    // The halt step costs 4 cycles and the acknowledge 13, or 19 in IM 2. IM 0 reaches $0038
    // because the data byte on the bus is 0xFF after a reset, which is RST $38. IM 2 joins I =
    // 0x12 with that same byte and reads its target from $12FF.
    const Case cases[] = {{0, 0x0038, 4 + 13}, {1, 0x0038, 4 + 13}, {2, 0x0534, 4 + 19}};
    for (const Case& c : cases) {
        // All cases share one fixture object, so the state left by the previous case has to be
        // cleared by hand.
        SetUp();
        g_z80.halted = 1;
        g_z80.pc = kCode + 1;  // after the HALT
        g_z80.iff1 = g_z80.iff2 = 1;
        g_z80.im = c.im;
        g_z80.i = 0x12;
        z80t_load(0x12FF, {0x34, 0x05});
        // The low seven bits wrap: 0x7F goes to 0x00 on the halt step and to 0x01 on the
        // acknowledge.
        g_z80.r = 0x7F;
        request_int();
        EXPECT_EQ(z80_run_span(0, 1), c.cycles) << "IM " << int(c.im);
        EXPECT_EQ(g_z80.pc, c.target);
        EXPECT_EQ(g_z80.wz, c.target);
        EXPECT_EQ(stacked(), kCode + 1);
        EXPECT_EQ(g_z80.sp, 0x1EFE);
        EXPECT_EQ(g_z80.halted, 0);
        EXPECT_EQ(g_z80.iff1 | g_z80.iff2, 0);
        EXPECT_EQ(g_z80.r, 0x01) << "halt step and acknowledge each count, bit 7 kept clear";
        EXPECT_EQ(g_machine.z80.state & kZ80StateIntPending, 0);
        EXPECT_EQ(g_machine.z80.pc, c.target) << "the machine block holds the state after a run";
    }
}

TEST_F(Z80Runtime, EiDelaysAcceptanceByOneInstruction) {
    // The same results are expected with the compiled pages installed and with no page table at
    // all.
    for (bool pages : {true, false}) {
        SetUp();
        z80_set_pages(pages ? k_z80_pages : nullptr);
        z80t_load(kCode, {0xFB, 0x00, 0x00});  // EI; NOP; NOP
        g_z80.im = 1;
        request_int();
        // The one-cycle span runs EI alone. The delay is already used up when it returns, so the
        // next span can accept the interrupt once its NOP has run.
        EXPECT_EQ(z80_run_span(0, 1), 4);
        EXPECT_EQ(g_z80.pc, kCode + 1) << "no interrupt right after EI";
        EXPECT_EQ(g_z80.iff1, 1);
        EXPECT_EQ(g_z80.ei_delay, 0);
        EXPECT_EQ(z80_run_span(0, 1), 4 + 13);
        EXPECT_EQ(g_z80.pc, 0x0038);
        EXPECT_EQ(stacked(), kCode + 2);
    }
}

TEST_F(Z80Runtime, DisabledInterruptsLeaveTheRequestAndRunOn) {
    z80t_load(kCode, {0x00, 0x00, 0x00, 0x00});
    request_int();
    // The reset leaves both IFFs clear, so the two NOPs use up the 8 cycles and the request stays
    // pending.
    EXPECT_EQ(z80_run_span(0, 8), 8);
    EXPECT_EQ(g_z80.pc, kCode + 2);
    EXPECT_NE(g_machine.z80.state & kZ80StateIntPending, 0);
}

// The VDP holds the Z80's INT line for about one line: a Z80 that enables interrupts later misses it.
TEST_F(Z80Runtime, VintRequestIsHeldForOneLine) {
    for (int late : {0, 1}) {
        SetUp();
        // 57 NOPs of 4 cycles fill a line of 228 exactly, so the run below ends on the line
        // boundary and pos is 0.
        for (int i = 0; i < 0x400; ++i) g_machine.bus.z80_ram[kCode + i] = 0x00;
        g_z80.im = 1;
        s_line_base = 224 * 3420;
        z80_request_vint();
        s_line_base = 225 * 3420;
        int32_t pos = z80_run_span(0, 228) - 228;
        EXPECT_EQ(g_z80.pc, kCode + 57);
        // Setting the flip-flops directly skips the one-instruction delay that a real EI would
        // add.
        g_z80.iff1 = g_z80.iff2 = 1;  // EI within line 225, or only in line 226
        s_line_base = (225 + late) * 3420;
        z80_run_span(pos, pos + 1);
        if (late) {
            EXPECT_NE(g_z80.pc, 0x0038);
            EXPECT_EQ(g_machine.z80.state & kZ80StateIntPending, 0) << "the request dropped";
        } else {
            EXPECT_EQ(g_z80.pc, 0x0038);
        }
    }
}

TEST_F(Z80Runtime, SpanBoundsAndOvershoot) {
    // A start already past the end returns unchanged and runs nothing.
    EXPECT_EQ(z80_run_span(230, 228), 230);
    EXPECT_EQ(g_z80.cycles, 0u);
    z80t_load(kCode, {0xC3, 0x00, 0x18});  // JP $1800
    const int32_t reached = z80_run_span(0, 228);
    EXPECT_GE(reached, 228);
    // The last step starts at 227 at the latest, and a JP adds 10 cycles, so 237 is the highest
    // possible result.
    EXPECT_LT(reached, 238);
    EXPECT_EQ(g_z80.cycles, uint64_t(reached));
    EXPECT_EQ(s_z80_progress, uint64_t(reached));
    // One Z80 cycle is 15 master clocks. Here 23 jumps reach 230, the last one starts at 220, and
    // the stamp is 3300.
    EXPECT_EQ(s_z80_off, uint32_t(reached - 10) * 15) << "stamped at the start of the last step";
}

TEST_F(Z80Runtime, PendingResetRestartsTheZ80AndTheYm2612) {
    GenesisBus& bus = g_machine.bus;
    g_z80.pc = 0x0500;
    g_z80.iff1 = g_z80.iff2 = 1;
    g_z80.im = 2;
    g_z80.halted = 1;
    g_z80.a = 0x42;
    g_z80.cycles = 1000;
    // With all eight bits set beforehand, the 0xE0 below shows that exactly the low five are
    // cleared.
    g_machine.z80.state = 0xFF;
    bus.timer_a_running = 1;
    bus.ym_status = 3;
    bus.ym_addr[0] = 0x2A;
    bus.reset_pending = 1;
    z80_apply_pending_reset();
    EXPECT_EQ(bus.reset_pending, 0);
    EXPECT_EQ(g_z80.pc, 0);
    EXPECT_EQ(g_z80.iff1 | g_z80.iff2 | g_z80.im | g_z80.halted | g_z80.ei_delay, 0);
    EXPECT_EQ(g_z80.a, 0x42) << "other registers survive a reset";
    EXPECT_EQ(g_z80.cycles, 1000u);
    EXPECT_EQ(g_machine.z80.state, 0xE0) << "IFF, halt and pending bits cleared";
    EXPECT_EQ(g_machine.z80.pc, 0);
    EXPECT_EQ(bus.timer_a_running | bus.ym_status | bus.ym_addr[0], 0);
    // The chip falls silent: every channel keyed off, every operator at full attenuation.
    const std::vector<AudioEvent> ev = z80t_drain_events();
    int key_offs = 0, muted = 0;
    // Events are read in pairs, a register address on an even port and then its data. The bound i
    // + 1 keeps an unpaired last event from being read past the end.
    for (size_t i = 0; i + 1 < ev.size(); i += 2) {
        if (ev[i].port == 0 && ev[i].value == 0x28 && (ev[i + 1].value & 0xF0) == 0) ++key_offs;
        if ((ev[i].port & 1) == 0 && (ev[i].value & 0xF0) == 0x40 && ev[i + 1].value == 0x7F) ++muted;
    }
    EXPECT_EQ(key_offs, 6);
    // Six channels of four operators each make 24 total-level writes.
    EXPECT_EQ(muted, 24);
    // Nothing is pending any more: a second call changes nothing.
    g_z80.pc = 0x0123;
    z80_apply_pending_reset();
    EXPECT_EQ(g_z80.pc, 0x0123);
}

TEST_F(Z80Runtime, RunSpanTakesAPendingResetFirst) {
    g_z80.pc = 0x0500;
    g_machine.bus.reset_pending = 1;
    // RAM is zero after set-up, so the byte at $0000 decodes as a NOP.
    z80_run_span(0, 1);
    EXPECT_EQ(g_z80.pc, 0x0001) << "one NOP run from $0000";
}

TEST_F(Z80Runtime, FallbackReportedOncePerPcAndCounted) {
    testing::internal::CaptureStderr();
    z80t_load(kCode, {0x10, 0xFE, 0x00, 0x00});  // DJNZ $; NOP
    g_z80.b = 3;
    // DJNZ takes 13 cycles when it jumps and 8 when it falls through, so B = 3 gives two jumps and
    // one exit.
    z80_run_span(0, 13 + 13 + 8);
    EXPECT_EQ(g_z80.pc, kCode + 2);
    g_z80.pc = 0x8000;
    // Bank 0 maps the window at $8000 to the start of the ROM, where the next line places a NOP.
    g_machine.bus.bank = 0;
    g_rom[0] = 0x00;
    z80_run_span(0, 1);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "[Z80-AOT] first_fallback_pc=1800 ram_bytes=10 FE 00 00\n"
                   "[Z80-AOT] first_fallback_pc=8000 outside_ram\n");
    EXPECT_EQ(s_fallback_unique_pcs, 2u);
    // Three DJNZ steps at $1800 and one NOP at $8000.
    EXPECT_EQ(s_fallback_steps, 4u);
    EXPECT_EQ(s_native_steps, 0u);
}

TEST_F(Z80Runtime, InterpretedEiSetsTheDelayOfThePageRegisterFile) {
    z80t_load(kCode, {0xFB});
    sms_dispatch_miss(kCode);
    EXPECT_EQ(g_z80.iff1, 1);
    EXPECT_EQ(g_z80.iff2, 1);
    EXPECT_EQ(g_z80.ei_delay, 1);
    EXPECT_EQ(g_machine.z80.ei_delay, 0);
    EXPECT_EQ(g_z80.pc, kCode + 1);
}

TEST_F(Z80Runtime, RegisterFilesConvertFlagsAndKeepFPrime) {
    g_z80.f = 0x81;  // S and C
    g_z80.f2 = 0x42;
    g_z80.iff2 = 1;
    g_z80.halted = 1;
    g_machine.z80.state = kZ80StateIntPending | kZ80StateIff1;
    z80_state_to_core();
    EXPECT_EQ(g_machine.z80.flags, 0x81) << "S in bit 0, C in bit 7";
    EXPECT_EQ(g_machine.z80.f2, 0x42);
    // The pending bit exists only in the machine block and survives the copy, while IFF1 is
    // replaced by the cleared value from g_z80.
    EXPECT_EQ(g_machine.z80.state, kZ80StateIntPending | kZ80StateIff2 | kZ80StateHalted);
    // The core keeps the flags in reverse bit order, so bits 0 and 1 come back as bits 7 and 6.
    g_machine.z80.flags = 0x03;  // S and Z
    z80_state_from_core();
    EXPECT_EQ(g_z80.f, 0xC0);
    EXPECT_EQ(g_z80.iff1, 0);
    EXPECT_EQ(g_z80.halted, 1);
}

TEST_F(Z80Runtime, MachineResetValues) {
    // The 0xAA fill makes a field that the reset does not write show up in the checks below.
    std::memset(&g_machine.z80, 0xAA, sizeof g_machine.z80);
    std::memset(&g_z80, 0xAA, sizeof g_z80);
    z80_runtime_reset();
    const Z80Core& z = g_machine.z80;  // its hooks are the bus's, installed by the machine's reset
    EXPECT_EQ(z.sp, 0xFFFF);
    EXPECT_EQ(z.a, 0xFF);
    EXPECT_EQ(z.flags, 0xFF);
    EXPECT_EQ(z.int_data, 0xFF);
    EXPECT_EQ(z.pc | z.state | z.im | z.ei_delay | z.r, 0);
    Z80State want{};
    want.a = want.f = 0xFF;
    want.sp = 0xFFFF;
    // This compares raw bytes, so a new field with a non-zero reset value must be set in want as
    // well.
    EXPECT_EQ(std::memcmp(&g_z80, &want, sizeof want), 0);
    EXPECT_EQ(s_fallback_unique_pcs, 0u);
    EXPECT_EQ(s_z80_progress, 0u);
}
