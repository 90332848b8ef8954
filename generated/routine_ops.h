// Operations of the translated routines beyond machine/routine_helpers.h: bit test, shifts by an
// immediate count and the unsigned division, with the 68000's condition codes.
#pragma once
#include <cstdint>

#include "machine/routine_helpers.h"

// BTST: Z is the inverse of the tested bit; the other flags stay.
inline void m68k_btst(uint32_t value, int bit) {
    g_cpu.sr = static_cast<uint16_t>((g_cpu.sr & ~kSrZ) | (((value >> bit) & 1u) ? 0 : kSrZ));
}

// Shifts by 1-8: C and X take the last bit shifted out, N and Z follow the result.
template <typename T> inline void m68k_shift_flags(T r, bool carry, bool overflow) {
    uint16_t sr = g_cpu.sr & static_cast<uint16_t>(~(kSrNZVC | kSrX));
    if (r == 0) sr |= kSrZ;
    if (m68k_sign(r)) sr |= kSrN;
    if (overflow) sr |= kSrV;
    if (carry) sr |= kSrC | kSrX;
    g_cpu.sr = sr;
}

template <typename T> inline T m68k_lsl(T v, int n) {
    constexpr int kBits = 8 * sizeof(T);
    const T r = static_cast<T>(static_cast<uint64_t>(v) << n);
    m68k_shift_flags<T>(r, (v >> (kBits - n)) & 1u, false);
    return r;
}

template <typename T> inline T m68k_lsr(T v, int n) {
    const T r = static_cast<T>(static_cast<uint64_t>(v) >> n);
    m68k_shift_flags<T>(r, (v >> (n - 1)) & 1u, false);
    return r;
}

// ASL sets V when the sign bit changed at any point of the shift.
template <typename T> inline T m68k_asl(T v, int n) {
    constexpr int kBits = 8 * sizeof(T);
    const T r = static_cast<T>(static_cast<uint64_t>(v) << n);
    const uint64_t top = static_cast<uint64_t>(v) >> (kBits - 1 - n);     // the n + 1 bits that pass the sign
    const uint64_t all = (uint64_t{1} << (n + 1)) - 1;
    const bool v_flag = (top & all) != 0 && (top & all) != all;
    m68k_shift_flags<T>(r, (v >> (kBits - n)) & 1u, v_flag);
    return r;
}

template <typename T> inline T m68k_asr(T v, int n) {
    using S = std::make_signed_t<T>;
    const T r = static_cast<T>(static_cast<S>(v) >> n);
    m68k_shift_flags<T>(r, (v >> (n - 1)) & 1u, false);
    return r;
}

// DIVU.W: a zero divisor stops the run at the dividing instruction; a quotient above $FFFF sets
// N and V, clears Z and C and leaves the register.
inline void m68k_divu(uint32_t insn_pc, int dn, uint16_t divisor) {
    if (divisor == 0) [[unlikely]] m68k_divide_by_zero(insn_pc);
    const uint32_t dividend = g_cpu.d[dn];
    const uint32_t q = dividend / divisor;
    uint16_t sr = g_cpu.sr & static_cast<uint16_t>(~kSrNZVC);
    if (q > 0xFFFFu) {
        g_cpu.sr = sr | kSrN | kSrV;
        return;
    }
    g_cpu.d[dn] = (dividend % divisor) << 16 | q;
    if (q == 0) sr |= kSrZ;
    if (q & 0x8000u) sr |= kSrN;
    g_cpu.sr = sr;
}
