// Z80 interpreter: unprefixed opcodes, the cycle tables and the public entry points.
#include "z80/z80_interp_ops.h"

namespace z80i {

// Published T-states, not-taken forms; prefixes 0 (their handlers count the whole instruction).
const uint8_t cyc_00[256] = {
    //0  1   2   3   4   5   6   7   8   9   A   B   C   D   E   F
    4,  10, 7,  6,  4,  4,  7,  4,  4,  11, 7,  6,  4,  4,  7,  4,   // 0x
    8,  10, 7,  6,  4,  4,  7,  4,  12, 11, 7,  6,  4,  4,  7,  4,   // 1x
    7,  10, 16, 6,  4,  4,  7,  4,  7,  11, 16, 6,  4,  4,  7,  4,   // 2x
    7,  10, 13, 6,  11, 11, 10, 4,  7,  11, 13, 6,  4,  4,  7,  4,   // 3x
    4,  4,  4,  4,  4,  4,  7,  4,  4,  4,  4,  4,  4,  4,  7,  4,   // 4x
    4,  4,  4,  4,  4,  4,  7,  4,  4,  4,  4,  4,  4,  4,  7,  4,   // 5x
    4,  4,  4,  4,  4,  4,  7,  4,  4,  4,  4,  4,  4,  4,  7,  4,   // 6x
    7,  7,  7,  7,  7,  7,  4,  7,  4,  4,  4,  4,  4,  4,  7,  4,   // 7x
    4,  4,  4,  4,  4,  4,  7,  4,  4,  4,  4,  4,  4,  4,  7,  4,   // 8x
    4,  4,  4,  4,  4,  4,  7,  4,  4,  4,  4,  4,  4,  4,  7,  4,   // 9x
    4,  4,  4,  4,  4,  4,  7,  4,  4,  4,  4,  4,  4,  4,  7,  4,   // Ax
    4,  4,  4,  4,  4,  4,  7,  4,  4,  4,  4,  4,  4,  4,  7,  4,   // Bx
    5,  10, 10, 10, 10, 11, 7,  11, 5,  10, 10, 0,  10, 17, 7,  11,  // Cx
    5,  10, 10, 11, 10, 11, 7,  11, 5,  4,  10, 11, 10, 0,  7,  11,  // Dx
    5,  10, 10, 19, 10, 11, 7,  11, 5,  4,  10, 4,  10, 0,  7,  11,  // Ex
    5,  10, 10, 4,  10, 11, 7,  11, 5,  6,  10, 4,  10, 0,  7,  11,  // Fx
};

// DD/FD opcodes, prefix included; 4 for opcodes that do not use HL (the unprefixed count follows).
const uint8_t cyc_ddfd[256] = {
    //0  1   2   3   4   5   6   7   8   9   A   B   C   D   E   F
    4,  4,  4,  4,  4,  4,  4,  4,  4,  15, 4,  4,  4,  4,  4,  4,   // 0x
    4,  4,  4,  4,  4,  4,  4,  4,  4,  15, 4,  4,  4,  4,  4,  4,   // 1x
    4,  14, 20, 10, 8,  8,  11, 4,  4,  15, 20, 10, 8,  8,  11, 4,   // 2x
    4,  4,  4,  4,  23, 23, 19, 4,  4,  15, 4,  4,  4,  4,  4,  4,   // 3x
    4,  4,  4,  4,  8,  8,  19, 4,  4,  4,  4,  4,  8,  8,  19, 4,   // 4x
    4,  4,  4,  4,  8,  8,  19, 4,  4,  4,  4,  4,  8,  8,  19, 4,   // 5x
    8,  8,  8,  8,  8,  8,  19, 8,  8,  8,  8,  8,  8,  8,  19, 8,   // 6x
    19, 19, 19, 19, 19, 19, 4,  19, 4,  4,  4,  4,  8,  8,  19, 4,   // 7x
    4,  4,  4,  4,  8,  8,  19, 4,  4,  4,  4,  4,  8,  8,  19, 4,   // 8x
    4,  4,  4,  4,  8,  8,  19, 4,  4,  4,  4,  4,  8,  8,  19, 4,   // 9x
    4,  4,  4,  4,  8,  8,  19, 4,  4,  4,  4,  4,  8,  8,  19, 4,   // Ax
    4,  4,  4,  4,  8,  8,  19, 4,  4,  4,  4,  4,  8,  8,  19, 4,   // Bx
    4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  0,  4,  4,  4,  4,   // Cx
    4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,   // Dx
    4,  14, 4,  23, 4,  15, 4,  4,  4,  8,  4,  4,  4,  4,  4,  4,   // Ex
    4,  4,  4,  4,  4,  4,  4,  4,  4,  10, 4,  4,  4,  4,  4,  4,   // Fx
};

// ED opcodes, prefix included; 8 outside the documented set; block forms non-repeating.
const uint8_t cyc_ed[256] = {
    //0  1   2   3   4   5   6   7   8   9   A   B   C   D   E   F
    8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  8,   // 0x
    8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  8,   // 1x
    8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  8,   // 2x
    8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  8,   // 3x
    12, 12, 15, 20, 8,  14, 8,  9,  12, 12, 15, 20, 8,  14, 8,  9,   // 4x
    12, 12, 15, 20, 8,  14, 8,  9,  12, 12, 15, 20, 8,  14, 8,  9,   // 5x
    12, 12, 15, 20, 8,  14, 8,  18, 12, 12, 15, 20, 8,  14, 8,  18,  // 6x
    12, 12, 15, 20, 8,  14, 8,  8,  12, 12, 15, 20, 8,  14, 8,  8,   // 7x
    8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  8,   // 8x
    8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  8,   // 9x
    16, 16, 16, 16, 8,  8,  8,  8,  16, 16, 16, 16, 8,  8,  8,  8,   // Ax
    16, 16, 16, 16, 8,  8,  8,  8,  16, 16, 16, 16, 8,  8,  8,  8,   // Bx
    8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  8,   // Cx
    8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  8,   // Dx
    8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  8,   // Ex
    8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  8,   // Fx
};

// Condition by opcode bits 3-5: NZ Z NC C PO PE P M.
static inline bool cond(int c) {
    // Even codes test for a clear flag and odd codes for a set one. The masks apply to the working
    // flag order that the exec_opcode wrappers set up.
    switch (c) {
    case 0: return !(Z.flags & FZ);
    case 1: return Z.flags & FZ;
    case 2: return !(Z.flags & FC);
    case 3: return Z.flags & FC;
    case 4: return !(Z.flags & FP);
    case 5: return Z.flags & FP;
    case 6: return !(Z.flags & FS);
    default: return Z.flags & FS;
    }
}

// The displacement is fetched even when the jump is not taken, so PC ends past it. It counts from
// the following instruction: a two-byte jump at 0x0100 with 0xFE goes to 0x0102 - 2 = 0x0100.
static inline void jr_if(bool taken) {
    int8_t e = int8_t(imm8());
    if (taken) {
        Z.pc = uint16_t(Z.pc + e);
        Z.wz = Z.pc;
        // The opcode table already charged the not-taken count; this adds only the difference.
        Z.cycles += kCycJrTaken;
    }
}
// WZ receives the target whether or not the jump happens. There is no cycle surcharge, as JP costs
// the same both ways, which lets the unconditional JP share this helper.
static inline void jp_if(bool taken) {
    uint16_t nn = imm16();
    Z.wz = nn;
    if (taken) Z.pc = nn;
}
// The operand must be read before the push, so that the saved PC is the address of the next
// instruction. WZ changes even when the call is skipped.
static inline void call_if(bool taken) {
    uint16_t nn = imm16();
    Z.wz = nn;
    if (taken) {
        push(Z.pc);
        Z.pc = nn;
        Z.cycles += kCycCallTaken;
    }
}
// When not taken, the stack, PC and WZ all stay as they were.
static inline void ret_if(bool taken) {
    if (taken) {
        Z.pc = pop();
        Z.wz = Z.pc;
        Z.cycles += kCycRetTaken;
    }
}
static inline void rst(uint16_t p) {
    push(Z.pc);
    Z.pc = p;
    Z.wz = p;
}

// Register code 6 stands for the byte at HL, so this can cause a memory read with whatever effects
// the bus attaches to it.
static inline uint8_t get_r(int i) { return i == 6 ? rd(hl()) : reg8(i); }

// Expands to eight cases whose low three opcode bits become the constant n. In Z80_LD_ROW(1), n =
// 2 gives opcode 0x4A, which loads register 1 from register 2.
#define Z80_CASE8(base, body)                                           \
    case base + 0: { constexpr int n = 0; body; } break;                \
    case base + 1: { constexpr int n = 1; body; } break;                \
    case base + 2: { constexpr int n = 2; body; } break;                \
    case base + 3: { constexpr int n = 3; body; } break;                \
    case base + 4: { constexpr int n = 4; body; } break;                \
    case base + 5: { constexpr int n = 5; body; } break;                \
    case base + 6: { constexpr int n = 6; body; } break;                \
    case base + 7: { constexpr int n = 7; body; } break;

// LD r,r' for one destination d: the row 0x40 + 8d.
#define Z80_LD_ROW(d) Z80_CASE8(0x40 + 8 * d, reg8(d) = get_r(n))

// Expects PC just past the opcode and the flags in standard order; callers holding the Z80Core
// form must go through exec_opcode. Cycles are charged before the instruction body runs, so a
// handler that looks at Z.cycles sees the base count included.
void exec_main(uint8_t op) {
    Z.cycles += cyc_00[op];
    inc_r();
    // Decided from the opcode before dispatch and read by exec_opcode afterwards to work out Q.
    s_flags_written = main_writes_flags(op);
    switch (op) {
    case 0x00: break;
    case 0x01: set_bc(imm16()); break;
    // The low byte of WZ wraps without carrying into the high one: A = 0x12 and C = 0xFF give
    // 0x1200.
    case 0x02: wr(bc(), Z.a); Z.wz = uint16_t(Z.a << 8 | ((Z.c + 1) & 0xFF)); break;
    case 0x03: set_bc(uint16_t(bc() + 1)); break;
    case 0x04: Z.b = inc8(Z.b); break;
    case 0x05: Z.b = dec8(Z.b); break;
    case 0x06: Z.b = imm8(); break;
    case 0x07:
        // After the rotate, bit 0 holds the old bit 7, so masking the new A with FC yields the
        // carry: 0x81 becomes 0x03 with C set. S, Z and P keep their old values, unlike the CB
        // rotates.
        Z.a = uint8_t(Z.a << 1 | Z.a >> 7);
        Z.flags = uint8_t((Z.flags & (FS | FZ | FP)) | (Z.a & (FYX | FC)));
        break;
    case 0x08: {
        uint8_t t = Z.a; Z.a = Z.a2; Z.a2 = t;
        // The swap takes place while flags is in standard order, and the wrappers reorder only
        // flags, so f2 stays in standard order between instructions.
        t = Z.flags; Z.flags = Z.f2; Z.f2 = t;
        break;
    }
    case 0x09: set_hl(add16(hl(), bc())); break;
    case 0x0A: Z.a = rd(bc()); Z.wz = uint16_t(bc() + 1); break;
    case 0x0B: set_bc(uint16_t(bc() - 1)); break;
    case 0x0C: Z.c = inc8(Z.c); break;
    case 0x0D: Z.c = dec8(Z.c); break;
    case 0x0E: Z.c = imm8(); break;
    case 0x0F: {
        // The outgoing bit is saved first, because after the rotate bit 0 holds the old bit 1.
        uint8_t c = Z.a & 1;
        Z.a = uint8_t(Z.a >> 1 | Z.a << 7);
        Z.flags = uint8_t((Z.flags & (FS | FZ | FP)) | (Z.a & FYX) | c);
        break;
    }
    // B is decremented without touching the flags. Starting from B = 0 it wraps to 255, so such a
    // loop runs 256 times.
    case 0x10: Z.b = uint8_t(Z.b - 1); jr_if(Z.b != 0); break;
    case 0x11: set_de(imm16()); break;
    case 0x12: wr(de(), Z.a); Z.wz = uint16_t(Z.a << 8 | ((Z.e + 1) & 0xFF)); break;
    case 0x13: set_de(uint16_t(de() + 1)); break;
    case 0x14: Z.d = inc8(Z.d); break;
    case 0x15: Z.d = dec8(Z.d); break;
    case 0x16: Z.d = imm8(); break;
    case 0x17: {
        // A nine-bit rotate through carry: the old C enters at bit 0 and bit 7 becomes the new C.
        // With A = 0x80 and C clear, A becomes 0 and C is set, yet Z does not change.
        uint8_t c = Z.a >> 7;
        Z.a = uint8_t(Z.a << 1 | (Z.flags & FC));
        Z.flags = uint8_t((Z.flags & (FS | FZ | FP)) | (Z.a & FYX) | c);
        break;
    }
    case 0x18: {
        // Not routed through jr_if, because the table entry of 12 is already the full taken count
        // and jr_if would add the surcharge again.
        int8_t e = int8_t(imm8());
        Z.pc = uint16_t(Z.pc + e);
        Z.wz = Z.pc;
        break;
    }
    case 0x19: set_hl(add16(hl(), de())); break;
    case 0x1A: Z.a = rd(de()); Z.wz = uint16_t(de() + 1); break;
    case 0x1B: set_de(uint16_t(de() - 1)); break;
    case 0x1C: Z.e = inc8(Z.e); break;
    case 0x1D: Z.e = dec8(Z.e); break;
    case 0x1E: Z.e = imm8(); break;
    case 0x1F: {
        uint8_t c = Z.a & 1;
        // FC is bit 0, so shifting it left by 7 places the old carry in bit 7.
        Z.a = uint8_t(Z.a >> 1 | (Z.flags & FC) << 7);
        Z.flags = uint8_t((Z.flags & (FS | FZ | FP)) | (Z.a & FYX) | c);
        break;
    }
    case 0x20: jr_if(!(Z.flags & FZ)); break;
    case 0x21: set_hl(imm16()); break;
    case 0x22: { uint16_t nn = imm16(); wr16(nn, hl()); Z.wz = uint16_t(nn + 1); break; }
    case 0x23: set_hl(uint16_t(hl() + 1)); break;
    case 0x24: Z.h = inc8(Z.h); break;
    case 0x25: Z.h = dec8(Z.h); break;
    case 0x26: Z.h = imm8(); break;
    case 0x27: {
        // Works from saved copies, since both digit tests and the half-carry result depend on the
        // values before correction. After 0x42 - 0x15 = 0x2D with H and N set, 0x06 is subtracted
        // to give 0x27; H clears because the low digit 0xD is not below 6.
        uint8_t a = Z.a, f = Z.flags, diff = 0, c = f & FC;
        if ((f & FH) || (a & 0x0F) > 9) diff = 0x06;
        if (c || a > 0x99) { diff |= 0x60; c = FC; }
        uint8_t h;
        if (f & FN) {
            h = ((f & FH) && (a & 0x0F) < 6) ? FH : 0;
            Z.a = uint8_t(a - diff);
        } else {
            h = (a & 0x0F) > 9 ? FH : 0;
            Z.a = uint8_t(a + diff);
        }
        Z.flags = uint8_t(kSZYXP[Z.a] | h | (f & FN) | c);
        break;
    }
    case 0x28: jr_if(Z.flags & FZ); break;
    case 0x29: set_hl(add16(hl(), hl())); break;
    case 0x2A: { uint16_t nn = imm16(); set_hl(rd16(nn)); Z.wz = uint16_t(nn + 1); break; }
    case 0x2B: set_hl(uint16_t(hl() - 1)); break;
    case 0x2C: Z.l = inc8(Z.l); break;
    case 0x2D: Z.l = dec8(Z.l); break;
    case 0x2E: Z.l = imm8(); break;
    case 0x2F:
        Z.a = uint8_t(~Z.a);
        // Y and X come from the complemented A, so A must be updated first.
        Z.flags = uint8_t((Z.flags & (FS | FZ | FP | FC)) | FH | FN | (Z.a & FYX));
        break;
    case 0x30: jr_if(!(Z.flags & FC)); break;
    case 0x31: Z.sp = imm16(); break;
    case 0x32: {
        uint16_t nn = imm16();
        wr(nn, Z.a);
        // Same rule as the stores through BC and DE: A in the high byte, and the low address byte
        // plus one without a carry.
        Z.wz = uint16_t(Z.a << 8 | ((nn + 1) & 0xFF));
        break;
    }
    case 0x33: Z.sp = uint16_t(Z.sp + 1); break;
    case 0x34: { uint16_t a = hl(); wr(a, inc8(rd(a))); break; }
    case 0x35: { uint16_t a = hl(); wr(a, dec8(rd(a))); break; }
    case 0x36: wr(hl(), imm8()); break;
    case 0x37: Z.flags = uint8_t((Z.flags & (FS | FZ | FP)) | scf_ccf_yx() | FC); break;
    case 0x38: jr_if(Z.flags & FC); break;
    case 0x39: set_hl(add16(hl(), Z.sp)); break;
    case 0x3A: { uint16_t nn = imm16(); Z.a = rd(nn); Z.wz = uint16_t(nn + 1); break; }
    case 0x3B: Z.sp = uint16_t(Z.sp - 1); break;
    case 0x3C: Z.a = inc8(Z.a); break;
    case 0x3D: Z.a = dec8(Z.a); break;
    case 0x3E: Z.a = imm8(); break;
    case 0x3F:
        // The old carry is copied to H and C is inverted, both read from the flags before the
        // assignment.
        Z.flags = uint8_t((Z.flags & (FS | FZ | FP)) | scf_ccf_yx() | ((Z.flags & FC) ? FH : FC));
        break;

    // There is no row 6 here: 0x70 to 0x77 store to memory and need wr, and 0x76, which would be
    // memory to memory, is HALT.
    Z80_LD_ROW(0)
    Z80_LD_ROW(1)
    Z80_LD_ROW(2)
    Z80_LD_ROW(3)
    Z80_LD_ROW(4)
    Z80_LD_ROW(5)
    Z80_LD_ROW(7)
    case 0x70: wr(hl(), Z.b); break;
    case 0x71: wr(hl(), Z.c); break;
    case 0x72: wr(hl(), Z.d); break;
    case 0x73: wr(hl(), Z.e); break;
    case 0x74: wr(hl(), Z.h); break;
    case 0x75: wr(hl(), Z.l); break;
    // Only marks the state; PC already points past the HALT, so that is the address an interrupt
    // should return to.
    case 0x76: Z.state |= kZ80StateHalted; break;
    case 0x77: wr(hl(), Z.a); break;

    // Operand 6 of each row reads memory at HL, so 0x86 adds that byte to A. The 0x88 and 0x98
    // rows also pass the current carry, as ADC and SBC need it.
    Z80_CASE8(0x80, alu_add(get_r(n), 0))
    Z80_CASE8(0x88, alu_add(get_r(n), Z.flags & FC))
    Z80_CASE8(0x90, alu_sub(get_r(n), 0))
    Z80_CASE8(0x98, alu_sub(get_r(n), Z.flags & FC))
    Z80_CASE8(0xA0, alu_and(get_r(n)))
    Z80_CASE8(0xA8, alu_xor(get_r(n)))
    Z80_CASE8(0xB0, alu_or(get_r(n)))
    Z80_CASE8(0xB8, alu_cp(get_r(n)))

    case 0xC0: ret_if(cond(0)); break;
    case 0xC8: ret_if(cond(1)); break;
    case 0xD0: ret_if(cond(2)); break;
    case 0xD8: ret_if(cond(3)); break;
    case 0xE0: ret_if(cond(4)); break;
    case 0xE8: ret_if(cond(5)); break;
    case 0xF0: ret_if(cond(6)); break;
    case 0xF8: ret_if(cond(7)); break;
    case 0xC2: jp_if(cond(0)); break;
    case 0xCA: jp_if(cond(1)); break;
    case 0xD2: jp_if(cond(2)); break;
    case 0xDA: jp_if(cond(3)); break;
    case 0xE2: jp_if(cond(4)); break;
    case 0xEA: jp_if(cond(5)); break;
    case 0xF2: jp_if(cond(6)); break;
    case 0xFA: jp_if(cond(7)); break;
    case 0xC4: call_if(cond(0)); break;
    case 0xCC: call_if(cond(1)); break;
    case 0xD4: call_if(cond(2)); break;
    case 0xDC: call_if(cond(3)); break;
    case 0xE4: call_if(cond(4)); break;
    case 0xEC: call_if(cond(5)); break;
    case 0xF4: call_if(cond(6)); break;
    case 0xFC: call_if(cond(7)); break;
    // The target equals the opcode masked with 0x38, for example 0xDF gives 0x18.
    case 0xC7: rst(0x00); break;
    case 0xCF: rst(0x08); break;
    case 0xD7: rst(0x10); break;
    case 0xDF: rst(0x18); break;
    case 0xE7: rst(0x20); break;
    case 0xEF: rst(0x28); break;
    case 0xF7: rst(0x30); break;
    case 0xFF: rst(0x38); break;
    case 0xC6: alu_add(imm8(), 0); break;
    case 0xCE: alu_add(imm8(), Z.flags & FC); break;
    case 0xD6: alu_sub(imm8(), 0); break;
    case 0xDE: alu_sub(imm8(), Z.flags & FC); break;
    case 0xE6: alu_and(imm8()); break;
    case 0xEE: alu_xor(imm8()); break;
    case 0xF6: alu_or(imm8()); break;
    case 0xFE: alu_cp(imm8()); break;

    case 0xC1: set_bc(pop()); break;
    case 0xD1: set_de(pop()); break;
    case 0xE1: set_hl(pop()); break;
    // The low byte goes into flags unchanged, which is right only because flags is in standard
    // order here.
    case 0xF1: { uint16_t v = pop(); Z.a = uint8_t(v >> 8); Z.flags = uint8_t(v); break; }
    case 0xC5: push(bc()); break;
    case 0xD5: push(de()); break;
    case 0xE5: push(hl()); break;
    // Programs can inspect this word, so F must be pushed in standard order: A = 0x12 with only
    // carry set pushes 0x1201.
    case 0xF5: push(uint16_t(Z.a << 8 | Z.flags)); break;
    case 0xC3: jp_if(true); break;
    // Bypasses ret_if because the table already charges the full 10 cycles, against 5 for a
    // conditional return not taken.
    case 0xC9: Z.pc = pop(); Z.wz = Z.pc; break;
    case 0xCD: {
        // Spelled out for the same reason as JR: the table's 17 is the taken count, and call_if
        // would add to it.
        uint16_t nn = imm16();
        Z.wz = nn;
        push(Z.pc);
        Z.pc = nn;
        break;
    }
    case 0xCB: {
        uint8_t op2 = imm8();
        // The table charged 0 for this prefix, so exec_cb must count the whole instruction. It is
        // called directly, not through exec_opcode_cb, because flags is already in standard order
        // and a second conversion would scramble it.
        exec_cb(op2);
        break;
    }
    case 0xD3: {
        uint8_t n = imm8();
        port_out(n, Z.a);
        Z.wz = uint16_t(Z.a << 8 | ((n + 1) & 0xFF));
        break;
    }
    case 0xDB: {
        uint8_t n = imm8();
        // WZ must be formed before the input overwrites A. Here the increment does carry into the
        // high byte: A = 0x12 and n = 0xFF give 0x1300, where the output form above gives 0x1200.
        Z.wz = uint16_t((Z.a << 8 | n) + 1);
        Z.a = port_in(n);
        break;
    }
    case 0xD9: {
        // Swaps B to L with their alternates; A and the flags have their own exchange at 0x08.
        uint8_t t;
        t = Z.b; Z.b = Z.b2; Z.b2 = t;
        t = Z.c; Z.c = Z.c2; Z.c2 = t;
        t = Z.d; Z.d = Z.d2; Z.d2 = t;
        t = Z.e; Z.e = Z.e2; Z.e2 = t;
        t = Z.h; Z.h = Z.h2; Z.h2 = t;
        t = Z.l; Z.l = Z.l2; Z.l2 = t;
        break;
    }
    // The index register goes in by reference, so the handler can change IX or IY in place.
    case 0xDD: exec_ddfd(imm8(), Z.ix); break;
    case 0xFD: exec_ddfd(imm8(), Z.iy); break;
    case 0xED: exec_ed(imm8()); break;
    case 0xE3: {
        // The stacked word is read before HL overwrites it. SP does not move, and WZ ends up with
        // the new HL.
        uint16_t v = rd16(Z.sp);
        wr16(Z.sp, hl());
        set_hl(v);
        Z.wz = v;
        break;
    }
    // Jumps to the value of HL itself; no memory is read and WZ is left alone.
    case 0xE9: Z.pc = hl(); break;
    case 0xEB: {
        uint8_t t;
        t = Z.d; Z.d = Z.h; Z.h = t;
        t = Z.e; Z.e = Z.l; Z.l = t;
        break;
    }
    case 0xF3: Z.state &= uint8_t(~(kZ80StateIff1 | kZ80StateIff2)); break;
    case 0xF9: Z.sp = hl(); break;
    // IFF1 and IFF2 are not set at this point, only the delay mark, so code that tests the state
    // bits right after this step still sees the old values.
    case 0xFB: Z.ei_delay = 1; break;
    }
}

}  // namespace z80i

using namespace z80i;

// Both directions use one table, so it must stay its own inverse; otherwise each wrapper below
// would alter the flags on a round trip.
uint8_t z80_flags_to_std(uint8_t core_flags) { return kFlagReverse[core_flags]; }
uint8_t z80_flags_from_std(uint8_t f) { return kFlagReverse[f]; }

uint8_t g_z80_interp_q;

// Converts flags to standard order for the handlers and back afterwards. Any new entry point that
// runs instruction code needs the same pair of conversions.
void exec_opcode(uint8_t op) {
    Z.flags = kFlagReverse[Z.flags];
    exec_main(op);
    // Updated only after execution, so SCF and CCF can still see the value left by the previous
    // instruction. It is taken before the conversion back because Q is kept in standard order.
    g_z80_interp_q = s_flags_written ? Z.flags : 0;
    Z.flags = kFlagReverse[Z.flags];
}

// Takes the byte after the prefix, already fetched. Unlike exec_opcode, this entry and the other
// direct ones below leave g_z80_interp_q as it was.
void exec_opcode_cb(uint8_t op) {
    Z.flags = kFlagReverse[Z.flags];
    exec_cb(op);
    Z.flags = kFlagReverse[Z.flags];
}

// The caller chooses IX or IY through the reference, and changes to it persist after the call.
void exec_opcode_ddfd(uint8_t op, uint16_t& index) {
    Z.flags = kFlagReverse[Z.flags];
    exec_ddfd(op, index);
    Z.flags = kFlagReverse[Z.flags];
}

void exec_opcode_ed(uint8_t op) {
    Z.flags = kFlagReverse[Z.flags];
    exec_ed(op);
    Z.flags = kFlagReverse[Z.flags];
}

// Runs a single step outside the opcode dispatch, so the table lookup in exec_main does not take
// place.
void ind() {
    Z.flags = kFlagReverse[Z.flags];
    step_ind();
    Z.flags = kFlagReverse[Z.flags];
}

void outd() {
    Z.flags = kFlagReverse[Z.flags];
    step_outd();
    Z.flags = kFlagReverse[Z.flags];
}

// Needs no flag conversion, since it only reads the operand and moves PC.
uint16_t nextw() { return imm16(); }

void z80_interp_step() {
    // PC is advanced before dispatch because operands, relative jumps and return addresses all
    // count from the byte after the opcode; the cast wraps 0xFFFF to 0. The halted and
    // pending-interrupt bits are not checked here, so that is up to the caller.
    uint8_t op = rd(Z.pc);
    Z.pc = uint16_t(Z.pc + 1);
    exec_opcode(op);
}
