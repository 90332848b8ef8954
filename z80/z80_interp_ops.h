// Shared inline helpers of the Z80 interpreter (z80_interp*.cpp only).
// While an instruction executes, g_machine.z80.flags holds F in the standard order; the public
// entry points convert from and back to the block's single-bit form around it.
#pragma once
#include <array>
#include <cstdint>

#include "guest/guest_state.h"
#include "z80/z80.h"

#define Z (g_machine.z80)

namespace z80i {

constexpr uint8_t FS = kZ80FlagS, FZ = kZ80FlagZ, FY = kZ80FlagY, FH = kZ80FlagH;
constexpr uint8_t FX = kZ80FlagX, FP = kZ80FlagP, FN = kZ80FlagN, FC = kZ80FlagC;
constexpr uint8_t FYX = FY | FX;

// Index: a byte value. S, Z, Y and X of the value; the second table adds even parity in P/V.
constexpr std::array<uint8_t, 256> make_szyx() {
    std::array<uint8_t, 256> t{};
    for (int v = 0; v < 256; ++v) t[v] = (v & (FS | FYX)) | (v == 0 ? FZ : 0);
    return t;
}
constexpr std::array<uint8_t, 256> make_szyxp() {
    std::array<uint8_t, 256> t = make_szyx();
    for (int v = 0; v < 256; ++v) {
        int bits = 0;
        for (int b = 0; b < 8; ++b) bits += (v >> b) & 1;
        if ((bits & 1) == 0) t[v] |= FP;
    }
    return t;
}
inline constexpr std::array<uint8_t, 256> kSZYX = make_szyx();
inline constexpr std::array<uint8_t, 256> kSZYXP = make_szyxp();

// Index: a flag byte; the same bits in reverse order (the block's single-bit form, S in bit 0).
constexpr std::array<uint8_t, 256> make_flag_reverse() {
    std::array<uint8_t, 256> t{};
    for (int v = 0; v < 256; ++v) {
        int r = 0;
        for (int b = 0; b < 8; ++b) r |= ((v >> b) & 1) << (7 - b);
        t[v] = uint8_t(r);
    }
    return t;
}
inline constexpr std::array<uint8_t, 256> kFlagReverse = make_flag_reverse();

// Q: the flags an instruction wrote reach SCF/CCF of the next one. Each dispatcher records
// whether its instruction writes flags; the step latches F, or 0, after it.
inline bool s_flags_written;
constexpr bool main_writes_flags(int op) {
    const int x = op >> 6, y = (op >> 3) & 7, z = op & 7;
    if (x == 0) return z == 4 || z == 5 || z == 7 || (z == 1 && (y & 1));
    if (x == 2) return true;
    return x == 3 && (z == 6 || op == 0xF1);   // ALU immediates, POP AF
}
constexpr bool ed_writes_flags(int op) {
    if (op >= 0x40 && op < 0x80) {
        const int z = op & 7;
        return z == 0 || z == 2 || z == 4 || op == 0x57 || op == 0x5F || op == 0x67 || op == 0x6F;
    }
    return op >= 0xA0 && op < 0xC0 && (op & 7) < 4 && ((op >> 3) & 7) >= 4;  // block instructions
}
inline uint8_t scf_ccf_yx() { return uint8_t(((g_z80_interp_q ^ Z.flags) | Z.a) & FYX); }
// A repeating block step: Y and X come from bits 13 and 11 of PC (the instruction's own address).
inline void repeat_yx() { Z.flags = uint8_t((Z.flags & ~FYX) | ((Z.pc >> 8) & FYX)); }

extern const uint8_t cyc_00[256];
extern const uint8_t cyc_ddfd[256];
extern const uint8_t cyc_ed[256];

// Cycles beyond the tables.
constexpr uint8_t kCycJrTaken = 5;
constexpr uint8_t kCycCallTaken = 7;
constexpr uint8_t kCycRetTaken = 6;
constexpr uint8_t kCycBlockRepeat = 5;
constexpr uint8_t kCycCb = 8;
constexpr uint8_t kCycCbHl = 7;
constexpr uint8_t kCycCbBitHl = 4;
constexpr uint8_t kCycIndexCbBit = 20;
constexpr uint8_t kCycIndexCb = 23;
constexpr uint8_t kCycPrefix = 4;

inline void inc_r() { Z.r = uint8_t((Z.r & 0x80) | ((Z.r + 1) & 0x7F)); }
inline void dec_r() { Z.r = uint8_t((Z.r & 0x80) | ((Z.r - 1) & 0x7F)); }

inline uint8_t rd(uint16_t a) { return Z.read8(Z.context, a); }
inline void wr(uint16_t a, uint8_t v) { Z.write8(Z.context, a, v); }
inline uint8_t imm8() { return rd(Z.pc++); }
inline uint16_t imm16() {
    uint8_t hi = rd(uint16_t(Z.pc + 1));
    uint8_t lo = rd(Z.pc);
    Z.pc = uint16_t(Z.pc + 2);
    return uint16_t(lo | hi << 8);
}
inline uint16_t rd16(uint16_t a) { uint8_t lo = rd(a); return uint16_t(lo | rd(uint16_t(a + 1)) << 8); }
inline void wr16(uint16_t a, uint16_t v) { wr(a, uint8_t(v)); wr(uint16_t(a + 1), uint8_t(v >> 8)); }
inline void push(uint16_t v) {
    Z.sp = uint16_t(Z.sp - 1); wr(Z.sp, uint8_t(v >> 8));
    Z.sp = uint16_t(Z.sp - 1); wr(Z.sp, uint8_t(v));
}
inline uint16_t pop() { uint16_t v = rd16(Z.sp); Z.sp = uint16_t(Z.sp + 2); return v; }
inline uint8_t port_in(uint8_t p) { return Z.port_in(&Z, p); }
inline void port_out(uint8_t p, uint8_t v) { Z.port_out(&Z, p, v); }

inline uint16_t bc() { return uint16_t(Z.b << 8 | Z.c); }
inline uint16_t de() { return uint16_t(Z.d << 8 | Z.e); }
inline uint16_t hl() { return uint16_t(Z.h << 8 | Z.l); }
inline void set_bc(uint16_t v) { Z.b = uint8_t(v >> 8); Z.c = uint8_t(v); }
inline void set_de(uint16_t v) { Z.d = uint8_t(v >> 8); Z.e = uint8_t(v); }
inline void set_hl(uint16_t v) { Z.h = uint8_t(v >> 8); Z.l = uint8_t(v); }

// Register by opcode field: 0 B, 1 C, 2 D, 3 E, 4 H, 5 L, 7 A (6 is memory, handled by callers).
inline uint8_t& reg8(int i) {
    switch (i) {
    case 0: return Z.b;
    case 1: return Z.c;
    case 2: return Z.d;
    case 3: return Z.e;
    case 4: return Z.h;
    case 5: return Z.l;
    default: return Z.a;
    }
}

// ---- 8-bit arithmetic and logic on A ------------------------------------------------------
inline void alu_add(uint8_t v, unsigned cin) {
    unsigned a = Z.a, r = a + v + cin;
    Z.flags = uint8_t(kSZYX[r & 0xFF] | ((a ^ v ^ r) & FH) | (((a ^ ~unsigned(v)) & (a ^ r) & 0x80) >> 5) | (r >> 8));
    Z.a = uint8_t(r);
}
inline uint8_t sub_flags(unsigned a, unsigned v, unsigned cin, unsigned& r) {
    r = a - v - cin;
    return uint8_t(((a ^ v ^ r) & FH) | (((a ^ v) & (a ^ r) & 0x80) >> 5) | FN | ((r >> 8) & FC));
}
inline void alu_sub(uint8_t v, unsigned cin) {
    unsigned r;
    uint8_t f = sub_flags(Z.a, v, cin, r);
    Z.flags = uint8_t(f | kSZYX[r & 0xFF]);
    Z.a = uint8_t(r);
}
inline void alu_cp(uint8_t v) {
    unsigned r;
    uint8_t f = sub_flags(Z.a, v, 0, r);
    Z.flags = uint8_t(f | (kSZYX[r & 0xFF] & (FS | FZ)) | (v & FYX));
}
inline void alu_and(uint8_t v) { Z.a &= v; Z.flags = uint8_t(kSZYXP[Z.a] | FH); }
inline void alu_xor(uint8_t v) { Z.a ^= v; Z.flags = kSZYXP[Z.a]; }
inline void alu_or(uint8_t v) { Z.a |= v; Z.flags = kSZYXP[Z.a]; }
// ALU operation by opcode bits 3-5: ADD ADC SUB SBC AND XOR OR CP.
inline void alu_op(int op, uint8_t v) {
    switch (op) {
    case 0: alu_add(v, 0); break;
    case 1: alu_add(v, Z.flags & FC); break;
    case 2: alu_sub(v, 0); break;
    case 3: alu_sub(v, Z.flags & FC); break;
    case 4: alu_and(v); break;
    case 5: alu_xor(v); break;
    case 6: alu_or(v); break;
    default: alu_cp(v); break;
    }
}
inline uint8_t inc8(uint8_t v) {
    uint8_t r = uint8_t(v + 1);
    Z.flags = uint8_t((Z.flags & FC) | kSZYX[r] | ((r & 0x0F) == 0 ? FH : 0) | (v == 0x7F ? FP : 0));
    return r;
}
inline uint8_t dec8(uint8_t v) {
    uint8_t r = uint8_t(v - 1);
    Z.flags = uint8_t((Z.flags & FC) | kSZYX[r] | FN | ((v & 0x0F) == 0 ? FH : 0) | (v == 0x80 ? FP : 0));
    return r;
}

// ---- 16-bit arithmetic ----------------------------------------------------------------------
inline uint16_t add16(uint16_t a, uint16_t b) {
    unsigned r = unsigned(a) + b;
    Z.wz = uint16_t(a + 1);
    Z.flags = uint8_t((Z.flags & (FS | FZ | FP)) | ((r >> 8) & FYX) | (((a ^ b ^ r) >> 8) & FH) | (r >> 16));
    return uint16_t(r);
}
inline void adc16(uint16_t b) {
    unsigned a = hl(), r = a + b + (Z.flags & FC);
    Z.wz = uint16_t(a + 1);
    Z.flags = uint8_t(((r >> 8) & (FS | FYX)) | ((r & 0xFFFF) ? 0 : FZ) | (((a ^ b ^ r) >> 8) & FH) |
                      (((a ^ ~unsigned(b)) & (a ^ r) & 0x8000) >> 13) | (r >> 16));
    set_hl(uint16_t(r));
}
inline void sbc16(uint16_t b) {
    unsigned a = hl(), r = a - b - (Z.flags & FC);
    Z.wz = uint16_t(a + 1);
    Z.flags = uint8_t(((r >> 8) & (FS | FYX)) | ((r & 0xFFFF) ? 0 : FZ) | (((a ^ b ^ r) >> 8) & FH) |
                      (((a ^ b) & (a ^ r) & 0x8000) >> 13) | FN | ((r >> 16) & FC));
    set_hl(uint16_t(r));
}

// ---- CB group -------------------------------------------------------------------------------
// Shift or rotate by opcode bits 3-5: RLC RRC RL RR SLA SRA SLL SRL; sets the flags.
inline uint8_t shift_op(int op, uint8_t v) {
    unsigned r, c;
    switch (op) {
    case 0: c = v >> 7; r = unsigned(v << 1) | c; break;
    case 1: c = v & 1; r = unsigned(v >> 1) | (c << 7); break;
    case 2: c = v >> 7; r = unsigned(v << 1) | (Z.flags & FC); break;
    case 3: c = v & 1; r = unsigned(v >> 1) | unsigned((Z.flags & FC) << 7); break;
    case 4: c = v >> 7; r = unsigned(v << 1); break;
    case 5: c = v & 1; r = unsigned(v >> 1) | (v & 0x80); break;
    case 6: c = v >> 7; r = unsigned(v << 1) | 1; break;
    default: c = v & 1; r = unsigned(v >> 1); break;
    }
    Z.flags = uint8_t(kSZYXP[r & 0xFF] | c);
    return uint8_t(r);
}
// BIT n: Z and P/V when the bit is clear, S when bit 7 is tested and set; Y X from yx_src.
inline void bit_op(int n, uint8_t v, uint8_t yx_src) {
    uint8_t t = uint8_t(v & (1u << n));
    Z.flags = uint8_t((Z.flags & FC) | FH | (t ? (t & FS) : (FZ | FP)) | (yx_src & FYX));
}

// ---- prefixed handlers without the flag conversion ------------------------------------------
void exec_main(uint8_t op);
void exec_cb(uint8_t op);
void exec_ed(uint8_t op);
void exec_ddfd(uint8_t op, uint16_t& index);
void step_ind();
void step_outd();

}  // namespace z80i
