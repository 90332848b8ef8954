// The page flag functions against the interpreter, over every 8-bit operand and flag input.
#include <gtest/gtest.h>

#include <cstring>

#include "generated/z80_pages.h"
#include "machine/z80_bus.h"
#include "z80/z80.h"

namespace {

// F is in the standard order. B is kept because the CB shifts are run on register B, so their
// result lands there.
struct Result {
    uint8_t a, f, b;
};

// Runs one opcode on the interpreter with A, B and F (standard order) given.
Result interp(std::initializer_list<uint8_t> bytes, uint8_t a, uint8_t b, uint8_t f) {
    // Static storage, so the captureless read callback below can reach it and still convert to a
    // plain function pointer.
    static uint8_t mem[16];
    Z80Core& z = g_machine.z80;
    // Leaves PC at 0, where the opcode bytes are copied. It also wipes the callbacks, so they are
    // set afterwards.
    std::memset(&z, 0, sizeof z);
    std::memcpy(mem, bytes.begin(), bytes.size());
    z.read8 = [](void*, uint16_t addr) { return mem[addr & 15]; };
    z.write8 = [](void*, uint16_t, uint8_t) {};
    z.a = a;
    z.b = b;
    // The interpreter keeps its flags in an order of its own, the page functions keep F in the
    // standard one. Converting here and again on return lets the two be compared bit for bit.
    z.flags = z80_flags_from_std(f);
    g_z80_interp_q = 0;  // the previous instruction wrote no flags (SCF/CCF read it)
    z80_interp_step();
    return {z.a, z80_flags_to_std(z.flags), z.b};
}

// Compares A and F but not B. The numbers x, y and fl just label the failure message and take no
// part in the check.
void expect_same(const Result& want, uint8_t a, uint8_t f, const char* what, int x, int y, int fl) {
    if (want.a != a || want.f != f) {
        ADD_FAILURE() << what << " a=" << x << " b=" << y << " f=" << fl << ": interpreter " << int(want.a) << "/"
                      << int(want.f) << ", page " << int(a) << "/" << int(f);
    }
}

}  // namespace

// The eight operations sit in bits 3 to 5 of the opcode, in the order ADD, ADC, SUB, SBC, AND,
// XOR, OR, CP. For example op 3 gives $80 | $18 = $98, SBC A,B, and the switch below follows the
// same order.
TEST(Z80Alu, TwoOperandOperationsMatchTheInterpreter) {
    for (int op = 0; op < 8; ++op) {
        const uint8_t opcode = uint8_t(0x80 | op << 3);  // op A,B
        for (int a = 0; a < 256; ++a) {
            for (int b = 0; b < 256; ++b) {
                for (int c = 0; c < 2; ++c) {
                    // The two inputs differ in carry alone. The other flags go in set, so one that
                    // an operation should clear but leaves alone shows up as a difference.
                    const uint8_t fin = uint8_t(c ? 0xFF : 0xFE);
                    const Result want = interp({opcode}, uint8_t(a), uint8_t(b), fin);
                    g_z80.a = uint8_t(a);
                    g_z80.f = fin;
                    switch (op) {
                    // ADD and SUB pass a carry of 0 even when F has it set; ADC and SBC below pass
                    // c, which equals the carry bit of fin.
                    case 0: g_z80.a = z80_add8(g_z80.a, uint8_t(b), 0); break;
                    case 1: g_z80.a = z80_add8(g_z80.a, uint8_t(b), uint8_t(c)); break;
                    case 2: g_z80.a = z80_sub8(g_z80.a, uint8_t(b), 0); break;
                    case 3: g_z80.a = z80_sub8(g_z80.a, uint8_t(b), uint8_t(c)); break;
                    case 4: g_z80.a = z80_and8(g_z80.a, uint8_t(b)); break;
                    case 5: g_z80.a = z80_xor8(g_z80.a, uint8_t(b)); break;
                    case 6: g_z80.a = z80_or8(g_z80.a, uint8_t(b)); break;
                    // CP changes flags alone. A is not assigned here, so the comparison below also
                    // proves that z80_cp8 leaves A as it was.
                    default: z80_cp8(g_z80.a, uint8_t(b)); break;
                    }
                    // The last number packs operation and carry: 7 means op 3 with carry set, an
                    // SBC.
                    expect_same(want, g_z80.a, g_z80.f, "ALU", a, b, op * 2 + c);
                }
            }
        }
    }
}

// Runs each operation on every pair of A and F, 65,536 in all. The whole of F matters here: DAA
// depends on N, H and C, the rotates through carry on C, and SCF and CCF on the old Y and X.
TEST(Z80Alu, SingleOperandOperationsMatchTheInterpreter) {
    for (int v = 0; v < 256; ++v) {
        for (int fin = 0; fin < 256; ++fin) {
            const uint8_t f = uint8_t(fin);
            struct Op {
                const char* what;
                std::initializer_list<uint8_t> bytes;
                void (*page)();
            };
            const Op ops[] = {
                {"INC A", {0x3C}, [] { g_z80.a = z80_inc8(g_z80.a); }},
                {"DEC A", {0x3D}, [] { g_z80.a = z80_dec8(g_z80.a); }},
                {"DAA", {0x27}, [] { z80_daa(); }},
                {"CPL", {0x2F}, [] { z80_cpl(); }},
                {"SCF", {0x37}, [] { z80_scf(); }},
                {"CCF", {0x3F}, [] { z80_ccf(); }},
                {"NEG", {0xED, 0x44}, [] { z80_neg(); }},
                {"RLCA", {0x07}, [] { zp::rlca(); }},
                {"RRCA", {0x0F}, [] { zp::rrca(); }},
                {"RLA", {0x17}, [] { zp::rla(); }},
                {"RRA", {0x1F}, [] { zp::rra(); }},
            };
            for (const Op& op : ops) {
                const Result want = interp(op.bytes, uint8_t(v), 0, f);
                g_z80.a = uint8_t(v);
                g_z80.f = f;
                // The counterpart of g_z80_interp_q = 0 in interp(). SCF and CCF take Y and X
                // partly from Q, so both sides have to start with the same one.
                g_z80.q = 0;
                op.page();
                expect_same(want, g_z80.a, g_z80.f, op.what, v, 0, fin);
            }
        }
    }
}

TEST(Z80Alu, CbShiftsAndBitTestsMatchTheInterpreter) {
    using ShiftFn = uint8_t (*)(uint8_t);
    // Indexed by bits 3 to 5 of the CB opcode: RLC, RRC, RL, RR, SLA, SRA, SLL, SRL.
    const ShiftFn shifts[8] = {zp::shift<0>, zp::shift<1>, zp::shift<2>, zp::shift<3>,
                               zp::shift<4>, zp::shift<5>, zp::shift<6>, zp::shift<7>};
    for (int v = 0; v < 256; ++v) {
        for (int c = 0; c < 2; ++c) {
            // $D7 and $28 are complements, so each flag bit is tried both set and clear. Carry is
            // the one RL and RR shift in and BIT has to preserve.
            const uint8_t fin = uint8_t(c ? 0xD7 : 0x28);
            for (int op = 0; op < 8; ++op) {
                const Result shifted = interp({0xCB, uint8_t(op << 3)}, 0, uint8_t(v), fin);  // op B
                g_z80.f = fin;
                const uint8_t r = shifts[op](uint8_t(v));
                // The interpreter leaves the shifted value in B, while expect_same compares the a
                // field, so the result is repacked with B moved there.
                expect_same({shifted.b, shifted.f, 0}, r, g_z80.f, "CB shift", v, op, fin);
                const Result bit = interp({0xCB, uint8_t(0x40 | op << 3)}, 0, uint8_t(v), fin);  // BIT op,B
                g_z80.f = fin;
                zp::bit(op, uint8_t(v), uint8_t(v));
                // interp() was given A = 0 and BIT leaves A alone, so 0 is the matching value and
                // the check rests on F.
                expect_same(bit, 0, g_z80.f, "BIT", v, op, fin);
            }
        }
    }
}

// All pairs of HL and DE would be 2^32 cases, so this takes 200,000 pseudo-random ones. The seed
// is fixed, which makes a failure repeat at the same values.
TEST(Z80Alu, SixteenBitArithmeticMatchesTheInterpreterOnASample) {
    uint32_t seed = 12345;
    // Takes bits 8 to 23, because the lowest bits of a generator modulo 2^32 repeat after very
    // short periods.
    auto next = [&seed] { seed = seed * 1103515245u + 12345u; return uint16_t(seed >> 8); };
    Z80Core& z = g_machine.z80;
    static uint8_t mem[4];
    for (int i = 0; i < 200000; ++i) {
        const uint16_t hl = next(), de = next();
        const uint8_t fin = uint8_t(next());
        // ADD HL,DE is one byte long; its second byte is padding that the single step does not
        // reach.
        const uint8_t ops[3][2] = {{0x19, 0}, {0xED, 0x5A}, {0xED, 0x52}};  // ADD/ADC/SBC HL,DE
        for (int k = 0; k < 3; ++k) {
            std::memset(&z, 0, sizeof z);
            mem[0] = ops[k][0];
            mem[1] = ops[k][1];
            // No write callback is set, since these three instructions write no memory.
            z.read8 = [](void*, uint16_t a) { return mem[a & 3]; };
            z.h = uint8_t(hl >> 8); z.l = uint8_t(hl); z.d = uint8_t(de >> 8); z.e = uint8_t(de);
            z.flags = z80_flags_from_std(fin);
            z80_interp_step();
            g_z80.h = uint8_t(hl >> 8); g_z80.l = uint8_t(hl);
            g_z80.f = fin;
            // z80_add16 returns the sum and leaves storing it to the caller, whereas adc16 and
            // sbc16 update HL themselves.
            if (k == 0) zp::set_hl(z80_add16(hl, de));
            if (k == 1) zp::adc16(de);
            if (k == 2) zp::sbc16(de);
            ASSERT_EQ(zp::hl(), uint16_t(z.h << 8 | z.l)) << k << " " << hl << " " << de;
            ASSERT_EQ(g_z80.f, z80_flags_to_std(z.flags)) << k << " " << hl << " " << de << " " << int(fin);
            // Programs cannot read WZ directly, but its high byte shows up in Y and X after BIT
            // n,(HL), so a wrong value would surface later.
            ASSERT_EQ(g_z80.wz, z.wz) << k;
        }
    }
}

TEST(Z80Alu, BlockAndNibbleOperationsMatchTheInterpreter) {
    // ED A0 LDI, A8 LDD, A1 CPI, A9 CPD, 6F RLD, 67 RRD on Z80 RAM, from both register files.
    const uint8_t ops[] = {0xA0, 0xA8, 0xA1, 0xA9, 0x6F, 0x67};
    uint32_t seed = 777;
    auto next = [&seed] { seed = seed * 1103515245u + 12345u; return uint8_t(seed >> 16); };
    for (int i = 0; i < 100000; ++i) {
        // With B = 0 below, BC runs from 0 to 3. That covers a count that reaches zero (1), one
        // that goes on (2, 3) and one that wraps to $FFFF (0).
        const uint8_t a = next(), f = next(), v = next(), w = next(), c = uint8_t(next() & 3);
        for (uint8_t op : ops) {
            std::memset(&g_machine.bus, 0, sizeof g_machine.bus);
            Z80Core& z = g_machine.z80;
            std::memset(&z, 0, sizeof z);
            // Memory goes through the real bus functions, because the page functions work on the
            // same g_machine.bus RAM.
            z.read8 = z80_read;
            z.write8 = z80_write;
            z.context = &g_machine.bus;
            g_machine.bus.z80_ram[0] = 0xED;
            g_machine.bus.z80_ram[1] = op;
            g_machine.bus.z80_ram[0x1000] = v;
            g_machine.bus.z80_ram[0x1800] = w;
            // HL = $1000 and DE = $1800 have zero low bytes, so LDD and CPD must borrow from the
            // high byte: HL becomes $0FFF.
            z.a = a; z.h = 0x10; z.l = 0x00; z.d = 0x18; z.e = 0x00; z.b = 0; z.c = c; z.wz = 0x1234;
            z.flags = z80_flags_from_std(f);
            z80_interp_step();
            const Z80Core want = z;
            const uint8_t want_v = g_machine.bus.z80_ram[0x1000], want_w = g_machine.bus.z80_ram[0x1800];

            // The interpreter may have changed either byte: LDI and LDD overwrite $1800, RLD and
            // RRD rewrite $1000. Both are put back so the page function starts from the same
            // operands.
            g_machine.bus.z80_ram[0x1000] = v;
            g_machine.bus.z80_ram[0x1800] = w;
            // L, E, B and Q are left at zero by this, matching the interpreter's start; the next
            // line sets the remaining inputs.
            std::memset(&g_z80, 0, sizeof g_z80);
            g_z80.a = a; g_z80.f = f; g_z80.h = 0x10; g_z80.d = 0x18; g_z80.c = c; g_z80.wz = 0x1234;
            switch (op) {
            case 0xA0: zp::ldx(1); break;
            case 0xA8: zp::ldx(-1); break;
            case 0xA1: zp::cpx(1); break;
            case 0xA9: zp::cpx(-1); break;
            case 0x6F: zp::rld(); break;
            default: zp::rrd(); break;
            }
            ASSERT_EQ(g_z80.f, z80_flags_to_std(want.flags)) << std::hex << int(op) << " a=" << int(a) << " v=" << int(v);
            ASSERT_EQ(g_z80.a, want.a) << std::hex << int(op);
            ASSERT_EQ(g_z80.wz, want.wz) << std::hex << int(op);
            ASSERT_EQ(zp::hl(), uint16_t(want.h << 8 | want.l)) << std::hex << int(op);
            ASSERT_EQ(zp::de(), uint16_t(want.d << 8 | want.e)) << std::hex << int(op);
            ASSERT_EQ(zp::bc(), uint16_t(want.b << 8 | want.c)) << std::hex << int(op);
            ASSERT_EQ(g_machine.bus.z80_ram[0x1000], want_v) << std::hex << int(op);
            ASSERT_EQ(g_machine.bus.z80_ram[0x1800], want_w) << std::hex << int(op);
        }
    }
}
