// Flag functions of the compiled pages, on g_z80 (standard flag order).
#include "z80/z80.h"

namespace {

constexpr uint8_t kYX = kZ80FlagY | kZ80FlagX;

// S, Y and X sit at bits 7, 5 and 3 of F, the same places as in the result, so they are copied by
// masking.
inline uint8_t sz_yx(uint8_t v) { return uint8_t((v & (kZ80FlagS | kYX)) | (v ? 0 : kZ80FlagZ)); }
// P is set for an even number of one bits, so 0x03 and 0x00 set it and 0x01 does not.
inline uint8_t parity(uint8_t v) { return __builtin_parity(v) ? 0 : kZ80FlagP; }

}  // namespace

uint8_t z80_add8(uint8_t a, uint8_t b, uint8_t carry) {
    const int r = a + b + (carry & 1);
    const uint8_t r8 = uint8_t(r);
    const bool half = ((a & 0x0F) + (b & 0x0F) + (carry & 1)) > 0x0F;
    // Overflow is judged on the signed sum: 0x7F + 0x01 gives 128, out of range, so P is set along
    // with S and H, while C stays clear.
    const int sr = int8_t(a) + int8_t(b) + (carry & 1);
    g_z80.f = uint8_t(sz_yx(r8) | (half ? kZ80FlagH : 0) | (sr < -128 || sr > 127 ? kZ80FlagP : 0) |
                      (r > 0xFF ? kZ80FlagC : 0));
    return r8;
}

uint8_t z80_sub8(uint8_t a, uint8_t b, uint8_t carry) {
    const int r = a - b - (carry & 1);
    const uint8_t r8 = uint8_t(r);
    // H is the borrow out of bit 3: for 0x10 - 0x01 the test is 0 < 1, so it is set.
    const bool half = (a & 0x0F) < (b & 0x0F) + (carry & 1);
    const int sr = int8_t(a) - int8_t(b) - (carry & 1);
    g_z80.f = uint8_t(sz_yx(r8) | (half ? kZ80FlagH : 0) | (sr < -128 || sr > 127 ? kZ80FlagP : 0) | kZ80FlagN |
                      (r < 0 ? kZ80FlagC : 0));
    return r8;
}

void z80_cp8(uint8_t a, uint8_t b) {
    z80_sub8(a, b, 0);
    // The subtraction left Y and X of the difference in F; a compare takes them from the operand
    // instead.
    g_z80.f = uint8_t((g_z80.f & ~kYX) | (b & kYX));
}

uint8_t z80_and8(uint8_t a, uint8_t b) {
    const uint8_t r = a & b;
    g_z80.f = uint8_t(sz_yx(r) | kZ80FlagH | parity(r));
    return r;
}

uint8_t z80_or8(uint8_t a, uint8_t b) {
    const uint8_t r = a | b;
    g_z80.f = uint8_t(sz_yx(r) | parity(r));
    return r;
}

uint8_t z80_xor8(uint8_t a, uint8_t b) {
    const uint8_t r = a ^ b;
    g_z80.f = uint8_t(sz_yx(r) | parity(r));
    return r;
}

uint8_t z80_inc8(uint8_t v) {
    const uint8_t r = uint8_t(v + 1);
    // C is carried over from the old F, and overflow can only happen on the step from 0x7F to
    // 0x80.
    g_z80.f = uint8_t((g_z80.f & kZ80FlagC) | sz_yx(r) | ((v & 0x0F) == 0x0F ? kZ80FlagH : 0) |
                      (v == 0x7F ? kZ80FlagP : 0));
    return r;
}

uint8_t z80_dec8(uint8_t v) {
    const uint8_t r = uint8_t(v - 1);
    g_z80.f = uint8_t((g_z80.f & kZ80FlagC) | sz_yx(r) | kZ80FlagN | ((v & 0x0F) == 0 ? kZ80FlagH : 0) |
                      (v == 0x80 ? kZ80FlagP : 0));
    return r;
}

uint16_t z80_add16(uint16_t a, uint16_t b) {
    const uint32_t r = uint32_t(a) + b;
    // H is the carry out of bit 11, and Y and X below come from the high byte of the sum.
    const bool half = (a & 0x0FFF) + (b & 0x0FFF) > 0x0FFF;
    g_z80.wz = uint16_t(a + 1);
    g_z80.f = uint8_t((g_z80.f & (kZ80FlagS | kZ80FlagZ | kZ80FlagP)) | ((r >> 8) & kYX) | (half ? kZ80FlagH : 0) |
                      (r > 0xFFFF ? kZ80FlagC : 0));
    return uint16_t(r);
}

void z80_neg() {
    const uint8_t a = g_z80.a;
    g_z80.a = z80_sub8(0, a, 0);
}

void z80_cpl() {
    g_z80.a = uint8_t(~g_z80.a);
    g_z80.f = uint8_t((g_z80.f & (kZ80FlagS | kZ80FlagZ | kZ80FlagP | kZ80FlagC)) | kZ80FlagH | kZ80FlagN |
                      (g_z80.a & kYX));
}

// Y and X of SCF/CCF: ((Q ^ F) | A), Q being the flags the previous instruction wrote.
void z80_scf() {
    // If the previous instruction wrote flags, Q equals F, the XOR cancels and only A supplies Y
    // and X. If it wrote none, Q is 0 and F joins in.
    const uint8_t yx = uint8_t(((g_z80.q ^ g_z80.f) | g_z80.a) & kYX);
    g_z80.f = uint8_t((g_z80.f & (kZ80FlagS | kZ80FlagZ | kZ80FlagP)) | yx | kZ80FlagC);
}

void z80_ccf() {
    const uint8_t c = g_z80.f & kZ80FlagC;
    const uint8_t yx = uint8_t(((g_z80.q ^ g_z80.f) | g_z80.a) & kYX);
    // The old carry moves into H while C is inverted.
    g_z80.f = uint8_t((g_z80.f & (kZ80FlagS | kZ80FlagZ | kZ80FlagP)) | yx | (c ? kZ80FlagH : kZ80FlagC));
}

void z80_daa() {
    const uint8_t a = g_z80.a, f = g_z80.f;
    const bool n = f & kZ80FlagN;
    uint8_t adjust = 0;
    bool carry = f & kZ80FlagC;
    // Both tests use the unadjusted A. 0x15 + 0x27 leaves 0x3C, whose low digit exceeds 9, so 0x06
    // is added to give 0x42. For 0x9A both apply and 0x66 wraps it to 0x00 with carry.
    if ((f & kZ80FlagH) || (a & 0x0F) > 9) adjust |= 0x06;
    if (carry || a > 0x99) {
        adjust |= 0x60;
        carry = true;
    }
    const uint8_t r = n ? uint8_t(a - adjust) : uint8_t(a + adjust);
    const bool half = n ? ((f & kZ80FlagH) && (a & 0x0F) < 6) : ((a & 0x0F) > 9);
    g_z80.a = r;
    g_z80.f = uint8_t(sz_yx(r) | parity(r) | (half ? kZ80FlagH : 0) | (n ? kZ80FlagN : 0) | (carry ? kZ80FlagC : 0));
}

uint8_t z80_cb_szp(uint8_t v, uint8_t carry) {
    g_z80.f = uint8_t(sz_yx(v) | parity(v) | (carry & 1));
    return v;
}
