// Z80 interpreter: the CB, ED and DD/FD prefixed groups.
#include <cstdio>

#include "z80/z80_interp_ops.h"

namespace {

uint8_t s_ed_reported[32];  // bit per ED opcode value already reported as unknown

}  // namespace

void z80_interp_reset_reports() {
    for (uint8_t& b : s_ed_reported) b = 0;
}

namespace z80i {

// ---- CB -------------------------------------------------------------------------------------
void exec_cb(uint8_t op) {
    Z.cycles += kCycCb;
    inc_r();
    s_flags_written = op < 0x80;
    const int r = op & 7, n = (op >> 3) & 7;
    if (r == 6) {
        const uint16_t a = hl();
        uint8_t v = rd(a);
        switch (op >> 6) {
        case 0: wr(a, shift_op(n, v)); Z.cycles += kCycCbHl; break;
        case 1: bit_op(n, v, uint8_t(Z.wz >> 8)); Z.cycles += kCycCbBitHl; break;
        case 2: wr(a, uint8_t(v & ~(1u << n))); Z.cycles += kCycCbHl; break;
        default: wr(a, uint8_t(v | (1u << n))); Z.cycles += kCycCbHl; break;
        }
        return;
    }
    uint8_t& v = reg8(r);
    switch (op >> 6) {
    case 0: v = shift_op(n, v); break;
    case 1: bit_op(n, v, v); break;
    case 2: v = uint8_t(v & ~(1u << n)); break;
    default: v = uint8_t(v | (1u << n)); break;
    }
}

// ---- ED -------------------------------------------------------------------------------------
static inline uint16_t rr_by_field(int p) {
    switch (p) {
    case 0: return bc();
    case 1: return de();
    case 2: return hl();
    default: return Z.sp;
    }
}
static inline void set_rr_by_field(int p, uint16_t v) {
    switch (p) {
    case 0: set_bc(v); break;
    case 1: set_de(v); break;
    case 2: set_hl(v); break;
    default: Z.sp = v; break;
    }
}

static inline void ldx(int dir) {
    uint8_t v = rd(hl());
    wr(de(), v);
    set_hl(uint16_t(hl() + dir));
    set_de(uint16_t(de() + dir));
    set_bc(uint16_t(bc() - 1));
    unsigned n = unsigned(v) + Z.a;
    Z.flags = uint8_t((Z.flags & (FS | FZ | FC)) | (n & FX) | ((n << 4) & FY) | (bc() ? FP : 0));
}
// CPI/CPD; returns the comparison result (0 on a match).
static inline uint8_t cpx(int dir) {
    uint8_t v = rd(hl());
    uint8_t r = uint8_t(Z.a - v);
    uint8_t h = uint8_t((Z.a ^ v ^ r) & FH);
    uint8_t n = uint8_t(r - (h ? 1 : 0));
    set_hl(uint16_t(hl() + dir));
    set_bc(uint16_t(bc() - 1));
    Z.wz = uint16_t(Z.wz + dir);
    Z.flags = uint8_t((Z.flags & FC) | FN | (kSZYX[r] & (FS | FZ)) | h | (n & FX) | ((n << 4) & FY) |
                      (bc() ? FP : 0));
    return r;
}
// Flags of the block I/O steps: S Z Y X from B, N from bit 7 of the byte, H and C from the
// carry of k, P/V the parity of (k AND 7) XOR B.
static inline void io_block_flags(uint8_t v, unsigned k) {
    Z.flags = uint8_t(kSZYX[Z.b] | ((v & 0x80) ? FN : 0) | (k > 0xFF ? (FH | FC) : 0) |
                      (kSZYXP[((k & 7) ^ Z.b) & 0xFF] & FP));
}
static inline void inx(int dir) {
    uint8_t v = port_in(Z.c);
    Z.wz = uint16_t(bc() + dir);
    wr(hl(), v);
    Z.b = uint8_t(Z.b - 1);
    set_hl(uint16_t(hl() + dir));
    io_block_flags(v, unsigned(v) + uint8_t(Z.c + dir));
}
// OUTI/OUTD put B - 1 on the address bus.
static inline void outx(int dir) {
    uint8_t v = rd(hl());
    Z.b = uint8_t(Z.b - 1);
    port_out(Z.c, v);
    set_hl(uint16_t(hl() + dir));
    Z.wz = uint16_t(bc() + dir);
    io_block_flags(v, unsigned(v) + Z.l);
}
static inline void repeat_block() {
    Z.pc = uint16_t(Z.pc - 2);
    Z.cycles += kCycBlockRepeat;
}

// A repeating INIR/INDR/OTIR/OTDR step: WZ = PC + 1, Y X from PC, and H and P/V adjusted by
// the carry of k (C) and the direction of the byte (N), with B already decremented.
static inline void repeat_io_block() {
    repeat_block();
    Z.wz = uint16_t(Z.pc + 1);
    repeat_yx();
    const uint8_t p = Z.flags & FP;   // parity of (k AND 7) XOR B
    uint8_t with;                     // the value whose parity is folded in
    uint8_t h = 0;
    if (Z.flags & FC) {
        const bool n = Z.flags & FN;
        with = uint8_t((n ? Z.b - 1 : Z.b + 1) & 7);
        h = (Z.b & 0x0F) == (n ? 0x00 : 0x0F) ? FH : 0;
    } else {
        with = uint8_t(Z.b & 7);
    }
    const uint8_t odd = (kSZYXP[with] & FP) ? 0 : FP;
    Z.flags = uint8_t((Z.flags & ~(FH | FP)) | h | (p ^ odd));
}

void step_ind() { inx(-1); }
void step_outd() { outx(-1); }

void exec_ed(uint8_t op) {
    Z.cycles += cyc_ed[op];
    inc_r();
    s_flags_written = ed_writes_flags(op);
    switch (op) {
    case 0x40: case 0x48: case 0x50: case 0x58: case 0x60: case 0x68: case 0x70: case 0x78: {
        uint8_t v = port_in(Z.c);
        Z.wz = uint16_t(bc() + 1);
        Z.flags = uint8_t((Z.flags & FC) | kSZYXP[v]);
        if (op != 0x70) reg8((op >> 3) & 7) = v;
        break;
    }
    case 0x41: case 0x49: case 0x51: case 0x59: case 0x61: case 0x69: case 0x71: case 0x79:
        port_out(Z.c, op == 0x71 ? 0 : reg8((op >> 3) & 7));
        Z.wz = uint16_t(bc() + 1);
        break;
    case 0x42: case 0x52: case 0x62: case 0x72: sbc16(rr_by_field((op >> 4) & 3)); break;
    case 0x4A: case 0x5A: case 0x6A: case 0x7A: adc16(rr_by_field((op >> 4) & 3)); break;
    case 0x43: case 0x53: case 0x63: case 0x73: {
        uint16_t nn = imm16();
        wr16(nn, rr_by_field((op >> 4) & 3));
        Z.wz = uint16_t(nn + 1);
        break;
    }
    case 0x4B: case 0x5B: case 0x6B: case 0x7B: {
        uint16_t nn = imm16();
        set_rr_by_field((op >> 4) & 3, rd16(nn));
        Z.wz = uint16_t(nn + 1);
        break;
    }
    case 0x44: case 0x4C: case 0x54: case 0x5C: case 0x64: case 0x6C: case 0x74: case 0x7C: {
        uint8_t v = Z.a;
        Z.a = 0;
        alu_sub(v, 0);
        break;
    }
    // RETN and RETI (and their aliases) both copy IFF2 into IFF1.
    case 0x45: case 0x4D: case 0x55: case 0x5D: case 0x65: case 0x6D: case 0x75: case 0x7D:
        Z.state = uint8_t((Z.state & ~kZ80StateIff1) | ((Z.state & kZ80StateIff2) ? kZ80StateIff1 : 0));
        Z.pc = pop();
        Z.wz = Z.pc;
        break;
    case 0x46: case 0x4E: case 0x66: case 0x6E: Z.im = 0; break;
    case 0x56: case 0x76: Z.im = 1; break;
    case 0x5E: case 0x7E: Z.im = 2; break;
    case 0x47: Z.i = Z.a; break;
    case 0x4F: Z.r = Z.a; break;
    case 0x57: case 0x5F:
        Z.a = op == 0x57 ? Z.i : Z.r;
        Z.flags = uint8_t((Z.flags & FC) | kSZYX[Z.a] | ((Z.state & kZ80StateIff2) ? FP : 0));
        break;
    case 0x67: {
        uint16_t a = hl();
        uint8_t t = rd(a);
        wr(a, uint8_t(Z.a << 4 | t >> 4));
        Z.a = uint8_t((Z.a & 0xF0) | (t & 0x0F));
        Z.flags = uint8_t((Z.flags & FC) | kSZYXP[Z.a]);
        Z.wz = uint16_t(a + 1);
        break;
    }
    case 0x6F: {
        uint16_t a = hl();
        uint8_t t = rd(a);
        wr(a, uint8_t(t << 4 | (Z.a & 0x0F)));
        Z.a = uint8_t((Z.a & 0xF0) | t >> 4);
        Z.flags = uint8_t((Z.flags & FC) | kSZYXP[Z.a]);
        Z.wz = uint16_t(a + 1);
        break;
    }
    case 0xA0: ldx(1); break;
    case 0xA8: ldx(-1); break;
    case 0xB0: case 0xB8:
        ldx(op == 0xB0 ? 1 : -1);
        if (bc()) { repeat_block(); Z.wz = uint16_t(Z.pc + 1); repeat_yx(); }
        break;
    case 0xA1: cpx(1); break;
    case 0xA9: cpx(-1); break;
    case 0xB1: case 0xB9:
        if (cpx(op == 0xB1 ? 1 : -1) != 0 && bc()) { repeat_block(); Z.wz = uint16_t(Z.pc + 1); repeat_yx(); }
        break;
    case 0xA2: inx(1); break;
    case 0xAA: inx(-1); break;
    case 0xB2: case 0xBA:
        inx(op == 0xB2 ? 1 : -1);
        if (Z.b) repeat_io_block();
        break;
    case 0xA3: outx(1); break;
    case 0xAB: outx(-1); break;
    case 0xB3: case 0xBB:
        outx(op == 0xB3 ? 1 : -1);
        if (Z.b) repeat_io_block();
        break;
    default:
        if (!(s_ed_reported[op >> 3] & (1u << (op & 7)))) {
            s_ed_reported[op >> 3] |= uint8_t(1u << (op & 7));
            std::fprintf(stderr, "unknown ED opcode: %02X\n", op);
        }
        break;
    }
}

// ---- DD / FD --------------------------------------------------------------------------------
// Register by field with H and L replaced by the index register's halves.
static inline uint8_t get_xr(int i, const uint16_t* x) {
    if (i == 4) return uint8_t(*x >> 8);
    if (i == 5) return uint8_t(*x);
    return reg8(i);
}
static inline void set_xr(int i, uint16_t* x, uint8_t v) {
    if (i == 4) *x = uint16_t((*x & 0x00FF) | v << 8);
    else if (i == 5) *x = uint16_t((*x & 0xFF00) | v);
    else reg8(i) = v;
}
static inline uint16_t index_ea(const uint16_t* x) {
    uint16_t a = uint16_t(*x + int8_t(imm8()));
    Z.wz = a;
    return a;
}

static void exec_index_cb(uint16_t* x) {
    const uint16_t a = uint16_t(*x + int8_t(imm8()));
    const uint8_t op = imm8();
    Z.wz = a;
    s_flags_written = op < 0x80;
    const int r = op & 7, n = (op >> 3) & 7;
    uint8_t v = rd(a);
    switch (op >> 6) {
    case 0: v = shift_op(n, v); break;
    case 1:
        bit_op(n, v, uint8_t(a >> 8));
        Z.cycles += kCycIndexCbBit;
        return;
    case 2: v = uint8_t(v & ~(1u << n)); break;
    default: v = uint8_t(v | (1u << n)); break;
    }
    wr(a, v);
    if (r != 6) reg8(r) = v;
    Z.cycles += kCycIndexCb;
}

void exec_ddfd(uint8_t op, uint16_t& index) {
    uint16_t* x = &index;
    // A run of prefixes: each costs 4 cycles and one R step, the last one decides.
    for (;;) {
        Z.cycles += cyc_ddfd[op];
        inc_r();
        if (op == 0xDD) x = &Z.ix;
        else if (op == 0xFD) x = &Z.iy;
        else break;
        op = imm8();
    }
    s_flags_written = main_writes_flags(op);
    switch (op) {
    case 0x09: *x = add16(*x, bc()); return;
    case 0x19: *x = add16(*x, de()); return;
    case 0x29: *x = add16(*x, *x); return;
    case 0x39: *x = add16(*x, Z.sp); return;
    case 0x21: *x = imm16(); return;
    case 0x22: { uint16_t nn = imm16(); wr16(nn, *x); Z.wz = uint16_t(nn + 1); return; }
    case 0x2A: { uint16_t nn = imm16(); *x = rd16(nn); Z.wz = uint16_t(nn + 1); return; }
    case 0x23: *x = uint16_t(*x + 1); return;
    case 0x2B: *x = uint16_t(*x - 1); return;
    case 0x24: set_xr(4, x, inc8(get_xr(4, x))); return;
    case 0x25: set_xr(4, x, dec8(get_xr(4, x))); return;
    case 0x26: set_xr(4, x, imm8()); return;
    case 0x2C: set_xr(5, x, inc8(get_xr(5, x))); return;
    case 0x2D: set_xr(5, x, dec8(get_xr(5, x))); return;
    case 0x2E: set_xr(5, x, imm8()); return;
    case 0x34: { uint16_t a = index_ea(x); wr(a, inc8(rd(a))); return; }
    case 0x35: { uint16_t a = index_ea(x); wr(a, dec8(rd(a))); return; }
    case 0x36: { uint16_t a = index_ea(x); wr(a, imm8()); return; }
    case 0xCB: exec_index_cb(x); return;
    case 0xE1: *x = pop(); return;
    case 0xE3: {
        uint16_t v = rd16(Z.sp);
        wr16(Z.sp, *x);
        *x = v;
        Z.wz = v;
        return;
    }
    case 0xE5: push(*x); return;
    case 0xE9: Z.pc = *x; return;
    case 0xF9: Z.sp = *x; return;
    case 0xED: exec_ed(imm8()); return;
    default: break;
    }
    if (op >= 0x40 && op < 0xC0 && op != 0x76) {
        const int d = (op >> 3) & 7, s = op & 7;
        if (op < 0x80) {
            if (s == 6) { reg8(d) = rd(index_ea(x)); return; }
            if (d == 6) { wr(index_ea(x), reg8(s)); return; }
            if (d == 4 || d == 5 || s == 4 || s == 5) { set_xr(d, x, get_xr(s, x)); return; }
        } else {
            if (s == 6) { alu_op(d, rd(index_ea(x))); return; }
            if (s == 4 || s == 5) { alu_op(d, get_xr(s, x)); return; }
        }
    }
    // No HL in it: the plain instruction, with the R step of its fetch already counted.
    exec_main(op);
    dec_r();
}

}  // namespace z80i
