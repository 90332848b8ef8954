// Helpers of the compiled Z80 pages (z80_pages_*.cpp): register pairs, stack, R, and the
// operations the flag functions do not cover. Each keeps the interpreter's WZ and flag rules.
#pragma once
#include <cstddef>
#include <cstdint>

#include "machine/z80_bus.h"
#include "z80/z80.h"

extern const uint8_t k_z80_pages_image[];   // the program the pages were compiled from
extern const size_t k_z80_pages_image_size;

#define Z g_z80

namespace zp {

inline void r1() { Z.r = uint8_t((Z.r & 0x80) | ((Z.r + 1) & 0x7F)); }
inline void r2() { Z.r = uint8_t((Z.r & 0x80) | ((Z.r + 2) & 0x7F)); }

inline uint16_t bc() { return uint16_t(Z.b << 8 | Z.c); }
inline uint16_t de() { return uint16_t(Z.d << 8 | Z.e); }
inline uint16_t hl() { return uint16_t(Z.h << 8 | Z.l); }
inline void set_bc(uint16_t v) { Z.b = uint8_t(v >> 8); Z.c = uint8_t(v); }
inline void set_de(uint16_t v) { Z.d = uint8_t(v >> 8); Z.e = uint8_t(v); }
inline void set_hl(uint16_t v) { Z.h = uint8_t(v >> 8); Z.l = uint8_t(v); }

inline void push(uint16_t v) {
    Z.sp = uint16_t(Z.sp - 1);
    sms_write8(Z.sp, uint8_t(v >> 8));
    Z.sp = uint16_t(Z.sp - 1);
    sms_write8(Z.sp, uint8_t(v));
}
inline uint16_t pop() {
    const uint16_t v = sms_read16(Z.sp);
    Z.sp = uint16_t(Z.sp + 2);
    return v;
}

inline bool cond(int c) {
    switch (c) {
    case 0: return !(Z.f & kZ80FlagZ);
    case 1: return Z.f & kZ80FlagZ;
    case 2: return !(Z.f & kZ80FlagC);
    case 3: return Z.f & kZ80FlagC;
    case 4: return !(Z.f & kZ80FlagP);
    case 5: return Z.f & kZ80FlagP;
    case 6: return !(Z.f & kZ80FlagS);
    default: return Z.f & kZ80FlagS;
    }
}

constexpr uint8_t kYX = kZ80FlagY | kZ80FlagX;
constexpr uint8_t kSZP = kZ80FlagS | kZ80FlagZ | kZ80FlagP;

inline void rlca() { Z.a = uint8_t(Z.a << 1 | Z.a >> 7); Z.f = uint8_t((Z.f & kSZP) | (Z.a & (kYX | 1))); }
inline void rrca() {
    const uint8_t c = Z.a & 1;
    Z.a = uint8_t(Z.a >> 1 | Z.a << 7);
    Z.f = uint8_t((Z.f & kSZP) | (Z.a & kYX) | c);
}
inline void rla() {
    const uint8_t c = Z.a >> 7;
    Z.a = uint8_t(Z.a << 1 | (Z.f & 1));
    Z.f = uint8_t((Z.f & kSZP) | (Z.a & kYX) | c);
}
inline void rra() {
    const uint8_t c = Z.a & 1;
    Z.a = uint8_t(Z.a >> 1 | (Z.f & 1) << 7);
    Z.f = uint8_t((Z.f & kSZP) | (Z.a & kYX) | c);
}

// CB shifts and rotates by opcode bits 3-5: RLC RRC RL RR SLA SRA SLL SRL.
template <int Op>
inline uint8_t shift(uint8_t v) {
    if constexpr (Op == 0) return z80_cb_szp(uint8_t(v << 1 | v >> 7), v >> 7);
    if constexpr (Op == 1) return z80_cb_szp(uint8_t(v >> 1 | v << 7), v & 1);
    if constexpr (Op == 2) return z80_cb_szp(uint8_t(v << 1 | (Z.f & 1)), v >> 7);
    if constexpr (Op == 3) return z80_cb_szp(uint8_t(v >> 1 | (Z.f & 1) << 7), v & 1);
    if constexpr (Op == 4) return z80_cb_szp(uint8_t(v << 1), v >> 7);
    if constexpr (Op == 5) return z80_cb_szp(uint8_t(v >> 1 | (v & 0x80)), v & 1);
    if constexpr (Op == 6) return z80_cb_szp(uint8_t(v << 1 | 1), v >> 7);
    return z80_cb_szp(uint8_t(v >> 1), v & 1);
}

// BIT n: Z and P/V when clear, S for a set bit 7, H 1, N 0, C kept; Y X from yx.
inline void bit(int n, uint8_t v, uint8_t yx) {
    const uint8_t t = uint8_t(v & (1u << n));
    Z.f = uint8_t((Z.f & kZ80FlagC) | kZ80FlagH | (t ? (t & kZ80FlagS) : (kZ80FlagZ | kZ80FlagP)) | (yx & kYX));
}

inline void adc16(uint16_t b) {
    const uint32_t a = hl(), r = a + b + (Z.f & 1);
    Z.wz = uint16_t(a + 1);
    Z.f = uint8_t(((r >> 8) & (kZ80FlagS | kYX)) | ((r & 0xFFFF) ? 0 : kZ80FlagZ) | (((a ^ b ^ r) >> 8) & kZ80FlagH) |
                  (((a ^ ~uint32_t(b)) & (a ^ r) & 0x8000) ? kZ80FlagP : 0) | (r > 0xFFFF ? kZ80FlagC : 0));
    set_hl(uint16_t(r));
}
inline void sbc16(uint16_t b) {
    const uint32_t a = hl(), r = a - b - (Z.f & 1);
    Z.wz = uint16_t(a + 1);
    Z.f = uint8_t(((r >> 8) & (kZ80FlagS | kYX)) | ((r & 0xFFFF) ? 0 : kZ80FlagZ) | (((a ^ b ^ r) >> 8) & kZ80FlagH) |
                  (((a ^ b) & (a ^ r) & 0x8000) ? kZ80FlagP : 0) | kZ80FlagN | ((r >> 16) & 1));
    set_hl(uint16_t(r));
}

// A repeating block step: Y and X come from bits 13 and 11 of PC (the instruction's own address).
inline void repeat_yx() { Z.f = uint8_t((Z.f & ~(kZ80FlagY | kZ80FlagX)) | ((Z.pc >> 8) & (kZ80FlagY | kZ80FlagX))); }

// LDI / LDD; true while BC is not 0.
inline bool ldx(int dir) {
    const uint8_t v = sms_read8(hl());
    sms_write8(de(), v);
    set_hl(uint16_t(hl() + dir));
    set_de(uint16_t(de() + dir));
    set_bc(uint16_t(bc() - 1));
    const unsigned n = unsigned(v) + Z.a;
    const bool more = bc() != 0;
    Z.f = uint8_t((Z.f & (kZ80FlagS | kZ80FlagZ | kZ80FlagC)) | (n & kZ80FlagX) | ((n << 4) & kZ80FlagY) |
                  (more ? kZ80FlagP : 0));
    return more;
}

// CPI / CPD; returns the comparison result (0 on a match).
inline uint8_t cpx(int dir) {
    const uint8_t v = sms_read8(hl());
    const uint8_t r = uint8_t(Z.a - v);
    const uint8_t h = uint8_t((Z.a ^ v ^ r) & kZ80FlagH);
    const uint8_t n = uint8_t(r - (h ? 1 : 0));
    set_hl(uint16_t(hl() + dir));
    set_bc(uint16_t(bc() - 1));
    Z.wz = uint16_t(Z.wz + dir);
    Z.f = uint8_t((Z.f & kZ80FlagC) | kZ80FlagN | (r & kZ80FlagS) | (r ? 0 : kZ80FlagZ) | h | (n & kZ80FlagX) |
                  ((n << 4) & kZ80FlagY) | (bc() ? kZ80FlagP : 0));
    return r;
}

// RLD / RRD: the nibbles of A and (HL) rotate left / right.
inline void rld() {
    const uint16_t a = hl();
    const uint8_t t = sms_read8(a);
    sms_write8(a, uint8_t(t << 4 | (Z.a & 0x0F)));
    Z.a = uint8_t((Z.a & 0xF0) | t >> 4);
    z80_cb_szp(Z.a, Z.f & kZ80FlagC);
    Z.wz = uint16_t(a + 1);
}
inline void rrd() {
    const uint16_t a = hl();
    const uint8_t t = sms_read8(a);
    sms_write8(a, uint8_t(Z.a << 4 | t >> 4));
    Z.a = uint8_t((Z.a & 0xF0) | (t & 0x0F));
    z80_cb_szp(Z.a, Z.f & kZ80FlagC);
    Z.wz = uint16_t(a + 1);
}

inline void ex_af() {
    uint8_t t = Z.a; Z.a = Z.a2; Z.a2 = t;
    t = Z.f; Z.f = Z.f2; Z.f2 = t;
}
inline void exx() {
    uint8_t t;
    t = Z.b; Z.b = Z.b2; Z.b2 = t;
    t = Z.c; Z.c = Z.c2; Z.c2 = t;
    t = Z.d; Z.d = Z.d2; Z.d2 = t;
    t = Z.e; Z.e = Z.e2; Z.e2 = t;
    t = Z.h; Z.h = Z.h2; Z.h2 = t;
    t = Z.l; Z.l = Z.l2; Z.l2 = t;
}
inline void ex_de_hl() {
    uint8_t t;
    t = Z.d; Z.d = Z.h; Z.h = t;
    t = Z.e; Z.e = Z.l; Z.l = t;
}

}  // namespace zp
