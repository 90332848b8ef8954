// The interpreter's cycle and R counts, prefixes, block instructions and the WZ-fed flags.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "z80/z80.h"

namespace {

// Flat memory without mirrors or devices. It is shared by the callbacks and the tests, and reset()
// clears it.
uint8_t s_mem[65536];
int s_port_writes;

uint8_t flat_read(void*, uint16_t a) { return s_mem[a]; }
void flat_write(void*, uint16_t a, uint8_t v) { s_mem[a] = v; }
// Every input port reads $FF; the INIR test bases its expected flags on that value.
uint8_t flat_in(Z80Core*, uint8_t) { return 0xFF; }
void flat_out(Z80Core*, uint8_t, uint8_t) { ++s_port_writes; }

class Z80Interp : public testing::Test {
protected:
    void SetUp() override { reset(); }
    // Kept apart from SetUp() so that table-driven tests can start each case from the same state.
    // The core is zeroed first, as that also wipes the callbacks.
    static void reset() {
        std::memset(s_mem, 0, sizeof s_mem);
        s_port_writes = 0;
        Z80Core& z = g_machine.z80;
        std::memset(&z, 0, sizeof z);
        z.read8 = flat_read;
        z.write8 = flat_write;
        z.port_in = flat_in;
        z.port_out = flat_out;
        z.pc = 0x0100;
        z.sp = 0xF000;
        // Unknown opcodes are reported once per value, and more than one test runs ED 77.
        // Forgetting earlier reports keeps the expected messages independent of which tests ran
        // before.
        z80_interp_reset_reports();
    }
    // Writes at the current PC, so a test that wants another address has to set PC first.
    static void load(const std::vector<uint8_t>& bytes) {
        std::memcpy(s_mem + g_machine.z80.pc, bytes.data(), bytes.size());
    }
    // Executes one instruction; returns its cycles.
    static uint64_t step() {
        const uint64_t before = g_machine.z80.cycles;
        z80_interp_step();
        return g_machine.z80.cycles - before;
    }
    // The core's flags are not in the standard order, so tests read and write F through these two
    // helpers.
    static uint8_t f() { return z80_flags_to_std(g_machine.z80.flags); }
    static void set_f(uint8_t v) { g_machine.z80.flags = z80_flags_from_std(v); }
};

}  // namespace

TEST_F(Z80Interp, CyclesAndRefreshCounts) {
    Z80Core& z = g_machine.z80;
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        // Runs after reset() and load(), so the registers it sets are still in place when the
        // instruction executes.
        std::function<void()> setup;
        uint64_t cycles;
        // Counts opcode fetches: one for each prefix and one for the opcode. In DD CB d op the
        // last two bytes do not count, which is why RLC (IX+5) gives 2.
        int r_steps;
    };
    const auto none = [] {};
    const Case cases[] = {
        {"NOP", {0x00}, none, 4, 1},
        {"DD NOP", {0xDD, 0x00}, none, 8, 2},
        {"DD FD NOP: prefixes chain", {0xDD, 0xFD, 0x00}, none, 12, 3},
        {"DD ED NEG", {0xDD, 0xED, 0x44}, none, 12, 3},
        {"RLC (IX+5)", {0xDD, 0xCB, 0x05, 0x06}, none, 23, 2},
        {"BIT 0,(IY-1)", {0xFD, 0xCB, 0xFF, 0x46}, none, 20, 2},
        {"LD IY,nn", {0xFD, 0x21, 0x34, 0x12}, none, 14, 2},
        {"INC (IX+d)", {0xDD, 0x34, 0x01}, none, 23, 2},
        {"LD IXH,B", {0xDD, 0x60}, none, 8, 2},
        {"EX (SP),IX", {0xDD, 0xE3}, none, 23, 2},
        {"RLC (HL)", {0xCB, 0x06}, none, 15, 2},
        {"BIT 0,(HL)", {0xCB, 0x46}, none, 12, 2},
        {"RLC B", {0xCB, 0x00}, none, 8, 2},
        {"DJNZ taken", {0x10, 0xFE}, [&] { z.b = 2; }, 13, 1},
        {"DJNZ not taken", {0x10, 0xFE}, [&] { z.b = 1; }, 8, 1},
        {"JR NZ taken", {0x20, 0x05}, [&] { set_f(0); }, 12, 1},
        {"JR NZ not taken", {0x20, 0x05}, [&] { set_f(kZ80FlagZ); }, 7, 1},
        {"CALL NZ taken", {0xC4, 0x00, 0x20}, [&] { set_f(0); }, 17, 1},
        {"CALL NZ not taken", {0xC4, 0x00, 0x20}, [&] { set_f(kZ80FlagZ); }, 10, 1},
        {"RET C taken", {0xD8}, [&] { set_f(kZ80FlagC); }, 11, 1},
        {"RET C not taken", {0xD8}, [&] { set_f(0); }, 5, 1},
        {"LDIR repeating", {0xED, 0xB0}, [&] { z.b = 0; z.c = 2; }, 21, 2},
        {"LDIR last", {0xED, 0xB0}, [&] { z.b = 0; z.c = 1; }, 16, 2},
        {"CPIR match ends it", {0xED, 0xB1}, [&] { z.b = 0; z.c = 5; z.a = 0; }, 16, 2},
        {"RRD", {0xED, 0x67}, none, 18, 2},
        {"LD A,I", {0xED, 0x57}, none, 9, 2},
        {"EX (SP),HL", {0xE3}, none, 19, 1},
        {"unknown ED", {0xED, 0x77}, none, 8, 2},
    };
    // The unknown ED case prints a report, which is swallowed here.
    testing::internal::CaptureStderr();
    for (const Case& c : cases) {
        reset();
        load(c.bytes);
        c.setup();
        // R counts in its low seven bits and keeps bit 7. Starting at $80 shows both: a NOP must
        // give $81.
        z.r = 0x80;
        EXPECT_EQ(step(), c.cycles) << c.what;
        EXPECT_EQ(z.r, 0x80 | c.r_steps) << c.what;
    }
    testing::internal::GetCapturedStderr();
}

TEST_F(Z80Interp, RepeatingBlockInstructionsStepBackUntilDone) {
    Z80Core& z = g_machine.z80;
    load({0xED, 0xBB});  // OTDR
    z.b = 2;
    z.c = 0x10;
    // HL = $2001 steps down to $2000 and then $1FFF, so the second OTDR step has to borrow from H.
    z.h = 0x20;
    z.l = 0x01;
    // A step that repeats takes 5 cycles more than the last one and moves PC back onto the
    // instruction, so each pass is a separate step.
    EXPECT_EQ(step(), 21u);
    EXPECT_EQ(z.pc, 0x0100);
    EXPECT_EQ(z.b, 1);
    EXPECT_EQ(step(), 16u);
    EXPECT_EQ(z.pc, 0x0102);
    EXPECT_EQ(z.b, 0);
    EXPECT_EQ(z.h << 8 | z.l, 0x1FFF);
    EXPECT_EQ(s_port_writes, 2);
    EXPECT_TRUE(f() & kZ80FlagZ);

    reset();
    load({0xED, 0xB0});  // LDIR of three bytes
    s_mem[0x3000] = 1; s_mem[0x3001] = 2; s_mem[0x3002] = 3;
    z.h = 0x30; z.l = 0x00; z.d = 0x40; z.e = 0x00; z.b = 0; z.c = 3;
    // BC = 3 means two repeating steps and a final one, 58 cycles in total.
    EXPECT_EQ(step() + step() + step(), 21u + 21u + 16u);
    EXPECT_EQ(s_mem[0x4002], 3);
    EXPECT_EQ(z.wz, 0x0101) << "the last repeat leaves the instruction address + 1";
    // P/V tells whether BC is still nonzero, so it is clear after the last byte.
    EXPECT_FALSE(f() & kZ80FlagP);
}

// The low three bits of the last opcode byte name a register, here 0 for B, that receives a copy
// of the result. $81 rotated left gives $03 with carry set, in memory and in B alike.
TEST_F(Z80Interp, IndexedCbWithARegisterCodeAlsoStoresTheResult) {
    Z80Core& z = g_machine.z80;
    load({0xDD, 0xCB, 0x05, 0x00});  // RLC (IX+5),B
    z.ix = 0x2000;
    s_mem[0x2005] = 0x81;
    step();
    EXPECT_EQ(s_mem[0x2005], 0x03);
    EXPECT_EQ(z.b, 0x03);
    EXPECT_EQ(z.wz, 0x2005);
    EXPECT_TRUE(f() & kZ80FlagC);
}

// LD A,($2829) leaves WZ = $282A. Its high byte $28 has just bits 5 and 3 set, the places of Y and
// X, while the tested byte is 0, so the flags show which source was used.
TEST_F(Z80Interp, BitOnMemoryTakesYAndXFromWz) {
    Z80Core& z = g_machine.z80;
    load({0x3A, 0x29, 0x28, 0xCB, 0x5E});  // LD A,($2829); BIT 3,(HL)
    z.h = 0x30;
    z.l = 0x00;
    s_mem[0x3000] = 0x00;
    step();
    EXPECT_EQ(z.wz, 0x282A);
    step();
    EXPECT_EQ(f() & (kZ80FlagY | kZ80FlagX), kZ80FlagY | kZ80FlagX) << "from $28, not from the byte tested";
    // The tested bit is 0, which sets Z and with it P/V; BIT sets H whatever the operand.
    EXPECT_EQ(f() & (kZ80FlagZ | kZ80FlagP | kZ80FlagH), kZ80FlagZ | kZ80FlagP | kZ80FlagH);
}

TEST_F(Z80Interp, ExAfKeepsFPrimeInTheStandardOrder) {
    Z80Core& z = g_machine.z80;
    load({0x08, 0x08});
    z.a = 0x12;
    set_f(0xD7);
    z.a2 = 0x34;
    // F' is written as a plain standard byte, without set_f(): EX AF,AF' converts in both
    // directions, and the second exchange must give back the first values.
    z.f2 = 0x01;
    step();
    EXPECT_EQ(z.f2, 0xD7);
    EXPECT_EQ(f(), 0x01);
    EXPECT_EQ(z.a, 0x34);
    step();
    EXPECT_EQ(f(), 0xD7);
    EXPECT_EQ(z.f2, 0x01);
    EXPECT_EQ(z.a, 0x12);
}

TEST_F(Z80Interp, UnknownEdOpcodeIsANopReportedOncePerValue) {
    Z80Core& z = g_machine.z80;
    load({0xED, 0x77, 0xED, 0x77, 0xED, 0xFF});
    z.a = 0x11; z.b = 0x22; set_f(0x55);
    // Snapshot for the check at the end: the three fields that may move are copied into it, and
    // then the whole structs have to be equal.
    Z80Core before = z;
    testing::internal::CaptureStderr();
    step();
    step();
    step();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "unknown ED opcode: 77\nunknown ED opcode: FF\n");
    EXPECT_EQ(z.pc, 0x0106);
    // Three opcodes of 8 cycles and two fetches each: 24 cycles and R = 6, the repeated one
    // included.
    EXPECT_EQ(z.cycles, 24u);
    EXPECT_EQ(z.r, 6);
    before.pc = z.pc; before.cycles = z.cycles; before.r = z.r;
    EXPECT_EQ(std::memcmp(&before, &z, sizeof z), 0) << "nothing else changes";
}

TEST_F(Z80Interp, LongPrefixRunsAreOneInstruction) {
    Z80Core& z = g_machine.z80;
    z.pc = 0;
    // 65,535 DD prefixes and then a NOP at $FFFF, all taken by one step. Each byte costs 4 cycles,
    // 262,144 in total; PC wraps to 0, and R ends at 65,536 & $7F = 0.
    std::memset(s_mem, 0xDD, 0xFFFF);
    s_mem[0xFFFF] = 0x00;
    EXPECT_EQ(step(), 4u * 0xFFFF + 4);
    EXPECT_EQ(z.pc, 0x0000);
    EXPECT_EQ(z.r, (0xFFFF + 1) & 0x7F);
}

TEST_F(Z80Interp, InterruptInstructionsOnlyRecordState) {
    Z80Core& z = g_machine.z80;
    load({0xFB, 0xF3, 0xED, 0x5E, 0x76});  // EI; DI; IM 2; HALT
    // Both interrupt flip-flops start set, so the check after DI cannot pass merely because
    // reset() zeroed the state.
    z.state = kZ80StateIff1 | kZ80StateIff2;
    step();
    // EI holds off interrupts until after the next instruction; the interpreter records that here.
    EXPECT_EQ(z.ei_delay, 1);
    step();
    EXPECT_EQ(z.state & (kZ80StateIff1 | kZ80StateIff2), 0);
    step();
    EXPECT_EQ(z.im, 2);
    step();
    EXPECT_TRUE(z.state & kZ80StateHalted);
    EXPECT_EQ(z.pc, 0x0105) << "PC after the HALT";
}

TEST_F(Z80Interp, OutiPutsTheDecrementedBOnTheBus) {
    Z80Core& z = g_machine.z80;
    static uint8_t seen_b;
    // The callback looks at B during the output itself, since B is already 4 again by the time
    // step() returns either way. The static variable lets a lambda without captures hand it out.
    z.port_out = [](Z80Core* c, uint8_t, uint8_t) { seen_b = c->b; };
    load({0xED, 0xA3});
    z.b = 5;
    step();
    EXPECT_EQ(seen_b, 4);
}

// Y and X become those bits of (Q ^ F) | A, where Q is F if the previous instruction wrote flags
// and 0 if not. After CP $28 both Q and F carry $28, they cancel, and A = 0 leaves 0. After LD B,B
// Q is 0, so F = $28 comes through.
TEST_F(Z80Interp, ScfAndCcfTakeYAndXFromQ) {
    Z80Core& z = g_machine.z80;
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;  // the instructions; the last one is SCF or CCF
        uint8_t f, a;                // before the first
        uint8_t yx;                  // Y and X after the last
    } cases[] = {
        {"no flags written before: F | A", {0x40, 0x37}, 0x28, 0x00, 0x28},
        {"no flags written before, CCF", {0x40, 0x3F}, 0x20, 0x08, 0x28},
        {"flags written before: A only", {0xFE, 0x28, 0x37}, 0x00, 0x00, 0x00},
        {"SCF after SCF: Q is the first one's F", {0x40, 0x37, 0x37}, 0x28, 0x00, 0x00},
    };
    for (const Case& c : cases) {
        reset();
        load(c.bytes);
        set_f(c.f);
        z.a = c.a;
        // Q is a global outside the core that reset() zeroes.
        g_z80_interp_q = 0;
        while (z.pc < 0x0100 + c.bytes.size()) step();
        EXPECT_EQ(f() & 0x28, c.yx) << c.what;
    }
}

// When a block instruction repeats, Y and X come from bits 13 and 11 of its address: $2800 gives
// $28, $2000 gives $20. The first case tells this from the ordinary LDI rule, under which A = $77
// plus the copied 0 would set Y.
TEST_F(Z80Interp, RepeatingStepsTakeYAndXFromThePc) {
    Z80Core& z = g_machine.z80;
    const struct {
        uint16_t pc;
        uint8_t op;      // LDIR or CPIR
        uint8_t yx;
    } cases[] = {{0x0100, 0xB0, 0x00}, {0x2800, 0xB0, 0x28}, {0x2000, 0xB1, 0x20}, {0x0800, 0xB1, 0x08}};
    for (const auto& c : cases) {
        reset();
        // Has to come before load(), which writes at PC.
        z.pc = c.pc;
        load({0xED, c.op});
        // The byte at $3000 is 0 and A is $77, so CPIR finds no match and repeats.
        z.h = 0x30; z.d = 0x40; z.c = 3; z.a = 0x77;
        step();
        EXPECT_EQ(z.pc, c.pc) << "repeats";
        EXPECT_EQ(f() & 0x28, c.yx) << std::hex << c.pc;
    }
}

TEST_F(Z80Interp, RepeatingInputStepSetsWzAndTheRepeatFlags) {
    Z80Core& z = g_machine.z80;
    load({0xED, 0xB2});  // INIR, the port reads $FF: k = $FF + C + 1 carries, N from bit 7
    // k = $FF + $11 = $110. The parity of (k & 7) ^ B = 1 is odd, so P/V starts clear, and (B - 1)
    // & 7 = 0 has even parity, which leaves it clear.
    z.b = 2; z.c = 0x10; z.h = 0x30;
    step();
    EXPECT_EQ(z.pc, 0x0100);
    EXPECT_EQ(z.wz, 0x0101);
    // B is 1 after the step: H is (B & $F) == 0 and P/V folds in the parity of (B - 1) & 7.
    EXPECT_EQ(f() & (kZ80FlagH | kZ80FlagP | kZ80FlagC | kZ80FlagN), kZ80FlagC | kZ80FlagN);
}

TEST_F(Z80Interp, RetiCopiesIff2AndTheImAliases) {
    Z80Core& z = g_machine.z80;
    load({0xED, 0x4D});
    s_mem[0xF000] = 0x34; s_mem[0xF001] = 0x12;
    // IFF1 starts clear, so finding it set after RETI means it was copied from IFF2.
    z.state = kZ80StateIff2;
    step();
    EXPECT_EQ(z.pc, 0x1234);
    EXPECT_EQ(z.state & kZ80StateIff1, kZ80StateIff1);
    // $4E and $6E are undocumented codes that select IM 0; starting from mode 2 makes the change
    // visible.
    for (uint8_t op : {0x4E, 0x6E}) {
        reset();
        load({0xED, op});
        z.im = 2;
        step();
        EXPECT_EQ(z.im, 0) << std::hex << int(op);
    }
}
