// Shift, rotate and bit executors: ASL ASR LSL LSR ROXL ROXR ROL ROR (register and one-bit memory
// forms), BTST BCHG BCLR BSET (bit number in Dn or in an extension word).
#include "machine/m68k_interp_internal.h"

namespace {
using namespace m68ki;

// Executes the shift, rotate and bit instructions and lists the opcode patterns that select them.
// Each executor is a template over operation and direction or operand source, so a table row names
// a ready-made function. Shifts pass their operand through one shared routine that also sets the
// CCR, whereas bit operations change Z alone. Every executor ends by setting the next address to
// the instruction start plus its length and returning 0, where a refusal returns 1.
inline int done(const M68kDecoded& d, uint32_t* next) {
    *next = d.address + static_cast<uint32_t>(d.length);
    return 0;
}

enum ShiftType { kAs, kLs, kRox, kRo };     // opcode bits 3-4 (register) or 9-10 (memory)

// One bit per pass keeps the flags exact for every count (0-63). V (arithmetic left only) is set
// when the sign bit changes at any pass; a zero count clears C (ROXL/ROXR: C = X) and keeps X.
template <int T, bool Left, int S> uint32_t shift(uint32_t v, uint32_t count) {
    constexpr uint32_t m = kMask<S>, msb = kMsb<S>;
    // Register operands arrive with all 32 bits. Unmasked, a byte LSR of 0x180 would pull bit 8
    // down and give 0xC0 instead of 0x40.
    v &= m;
    bool x = g_cpu.sr & kX, c = false, over = false;
    // Counts beyond the operand width need no special case, whereas a single C++ shift by 32 or
    // more is undefined. LSL.L by 32 gives 0 with C equal to the old bit 0; by 40, C is 0.
    for (uint32_t i = 0; i < count; ++i) {
        if constexpr (Left) {
            c = v & msb;
            uint32_t in = T == kRox ? x : T == kRo ? c : 0;
            uint32_t nv = ((v << 1) | in) & m;
            // Sticky across passes: ASL.B of 0x40 by 2 goes through 0x80 to 0x00, so V is set
            // although the first and last signs agree.
            if (T == kAs && ((nv ^ v) & msb)) over = true;
            v = nv;
        } else {
            c = v & 1;
            // ASR refills with the sign bit, so byte 0x81 becomes 0xC0 with C set.
            uint32_t in = T == kAs ? (v & msb) : T == kRox ? (x ? msb : 0) : T == kRo ? (c ? msb : 0) : 0;
            v = (v >> 1) | in;
        }
        // Updated after the new bit has been taken in, so ROXL and ROXR insert the X of the
        // previous pass. ROXL.B of 0x80 by 2 with X clear gives 0x00 with X set, then 0x01 with X
        // clear.
        if (T != kRo) x = c;
    }
    if (count == 0) c = T == kRox ? x : false;
    uint16_t f = static_cast<uint16_t>((x ? kX : 0) | nz<S>(v) | (over ? kV : 0) | (c ? kC : 0));
    if (T == kRo || count == 0) f = static_cast<uint16_t>((f & ~kX) | (g_cpu.sr & kX));
    set_ccr(f);
    return v;
}

template <int T, bool Left, int S> int ex_shift_reg(const M68kDecoded& d, uint32_t* next) {
    // Opcode bit 5 selects a count register, taken modulo 64, so 65 shifts once. Otherwise d.data
    // is used as it stands and must already be the real count, since the 68000 encodes 8 as 0.
    const uint32_t count = (d.words[0] & 0x20) ? g_cpu.d[d.data] & 63 : d.data;
    set_dreg<S>(d.reg, shift<T, Left, S>(g_cpu.d[d.reg], count));
    return done(d, next);
}

template <int T, bool Left> int ex_shift_mem(const M68kDecoded& d, uint32_t* next) {
    M68kCursor c = cursor(d);
    // The rmw read leaves (An)+ and the extension words untouched, so the write finds the same
    // address and then advances once.
    const uint32_t v = ea_read<1>(c, d.src_ea, true);
    ea_write<1>(c, d.src_ea, shift<T, Left, 1>(v, 1), true);
    return done(d, next);
}

enum BitOp { kTst, kChg, kClr, kSet };      // opcode bits 6-7

// Bit number modulo 32 on a data register, modulo 8 on a memory byte; Z is the bit's inverse.
template <int B, bool Dynamic> int ex_bit(const M68kDecoded& d, uint32_t* next) {
    // Copied before the operand changes, because the bit number and the operand may be the same
    // register.
    const uint32_t n = Dynamic ? g_cpu.d[d.reg] : d.data;
    // In the immediate form the bit-number word comes before the operand's extension words.
    // Skipping it also puts the PC base at address + 4 instead of + 2.
    M68kCursor c = cursor(d, Dynamic ? 0 : 1);
    if ((d.src_ea >> 3) == 0) {
        uint32_t& dn = g_cpu.d[d.src_ea & 7];
        const uint32_t bit = 1u << (n & 31);
        set_ccr(static_cast<uint16_t>((ccr() & ~kZ) | ((dn & bit) ? 0 : kZ)));
        if (B == kChg) dn ^= bit;
        else if (B == kClr) dn &= ~bit;
        else if (B == kSet) dn |= bit;
        return done(d, next);
    }
    const uint32_t bit = 1u << (n & 7);
    // BTST has no write to finish the address update, so its read must advance (An)+ itself.
    const uint32_t v = ea_read<0>(c, d.src_ea, B != kTst);
    set_ccr(static_cast<uint16_t>((ccr() & ~kZ) | ((v & bit) ? 0 : kZ)));
    if constexpr (B == kChg) ea_write<0>(c, d.src_ea, v ^ bit, true);
    else if constexpr (B == kClr) ea_write<0>(c, d.src_ea, v & ~bit, true);
    else if constexpr (B == kSet) ea_write<0>(c, d.src_ea, v | bit, true);
    return done(d, next);
}

#define SHIFT_REG(t, l) {ex_shift_reg<t, l, 0>, ex_shift_reg<t, l, 1>, ex_shift_reg<t, l, 2>}
// The inner parentheses keep the comma between template arguments from splitting the macro
// argument.
#define SHIFT_MEM(t, l) M68KI_X1((ex_shift_mem<t, l>))

// Register and memory shift patterns overlap as text, and the size field separates them: $E0D0
// also fits the ROXR register pattern, but its bits 6-7 are 3, which kSz67 rejects. The bit
// operations exclude An, and those that modify their operand also exclude PC-relative and
// immediate operands.
constexpr Rule kRules[] = {
    {"0000 ---1 00-- ----", kOpBtst, kShapeEa, kSzBit, kEaData, kEaNone, nullptr, M68KI_X1((ex_bit<kTst, true>))},
    {"0000 ---1 01-- ----", kOpBchg, kShapeEa, kSzBit, kEaDataAlt, kEaNone, nullptr, M68KI_X1((ex_bit<kChg, true>))},
    {"0000 ---1 10-- ----", kOpBclr, kShapeEa, kSzBit, kEaDataAlt, kEaNone, nullptr, M68KI_X1((ex_bit<kClr, true>))},
    {"0000 ---1 11-- ----", kOpBset, kShapeEa, kSzBit, kEaDataAlt, kEaNone, nullptr, M68KI_X1((ex_bit<kSet, true>))},
    {"0000 1000 00-- ----", kOpBtst, kShapeBitImm, kSzBit, kEaDataNoImm, kEaNone, nullptr, M68KI_X1((ex_bit<kTst, false>))},
    {"0000 1000 01-- ----", kOpBchg, kShapeBitImm, kSzBit, kEaDataAlt, kEaNone, nullptr, M68KI_X1((ex_bit<kChg, false>))},
    {"0000 1000 10-- ----", kOpBclr, kShapeBitImm, kSzBit, kEaDataAlt, kEaNone, nullptr, M68KI_X1((ex_bit<kClr, false>))},
    {"0000 1000 11-- ----", kOpBset, kShapeBitImm, kSzBit, kEaDataAlt, kEaNone, nullptr, M68KI_X1((ex_bit<kSet, false>))},
    // register forms: bits 3-4 type, bit 8 direction
    {"1110 ---0 ---0 0---", kOpAsr, kShapeShiftReg, kSz67, kEaNone, kEaNone, nullptr, SHIFT_REG(kAs, false)},
    {"1110 ---1 ---0 0---", kOpAsl, kShapeShiftReg, kSz67, kEaNone, kEaNone, nullptr, SHIFT_REG(kAs, true)},
    {"1110 ---0 ---0 1---", kOpLsr, kShapeShiftReg, kSz67, kEaNone, kEaNone, nullptr, SHIFT_REG(kLs, false)},
    {"1110 ---1 ---0 1---", kOpLsl, kShapeShiftReg, kSz67, kEaNone, kEaNone, nullptr, SHIFT_REG(kLs, true)},
    {"1110 ---0 ---1 0---", kOpRoxr, kShapeShiftReg, kSz67, kEaNone, kEaNone, nullptr, SHIFT_REG(kRox, false)},
    {"1110 ---1 ---1 0---", kOpRoxl, kShapeShiftReg, kSz67, kEaNone, kEaNone, nullptr, SHIFT_REG(kRox, true)},
    {"1110 ---0 ---1 1---", kOpRor, kShapeShiftReg, kSz67, kEaNone, kEaNone, nullptr, SHIFT_REG(kRo, false)},
    {"1110 ---1 ---1 1---", kOpRol, kShapeShiftReg, kSz67, kEaNone, kEaNone, nullptr, SHIFT_REG(kRo, true)},
    // memory forms, one bit: bits 9-10 type, bit 8 direction
    {"1110 0000 11-- ----", kOpAsr, kShapeShiftMem, kSzWord, kEaMemAlt, kEaNone, nullptr, SHIFT_MEM(kAs, false)},
    {"1110 0001 11-- ----", kOpAsl, kShapeShiftMem, kSzWord, kEaMemAlt, kEaNone, nullptr, SHIFT_MEM(kAs, true)},
    {"1110 0010 11-- ----", kOpLsr, kShapeShiftMem, kSzWord, kEaMemAlt, kEaNone, nullptr, SHIFT_MEM(kLs, false)},
    {"1110 0011 11-- ----", kOpLsl, kShapeShiftMem, kSzWord, kEaMemAlt, kEaNone, nullptr, SHIFT_MEM(kLs, true)},
    {"1110 0100 11-- ----", kOpRoxr, kShapeShiftMem, kSzWord, kEaMemAlt, kEaNone, nullptr, SHIFT_MEM(kRox, false)},
    {"1110 0101 11-- ----", kOpRoxl, kShapeShiftMem, kSzWord, kEaMemAlt, kEaNone, nullptr, SHIFT_MEM(kRox, true)},
    {"1110 0110 11-- ----", kOpRor, kShapeShiftMem, kSzWord, kEaMemAlt, kEaNone, nullptr, SHIFT_MEM(kRo, false)},
    {"1110 0111 11-- ----", kOpRol, kShapeShiftMem, kSzWord, kEaMemAlt, kEaNone, nullptr, SHIFT_MEM(kRo, true)},
};
}  // namespace

m68ki::RuleList m68ki::rules_shift() { return {kRules, static_cast<int>(sizeof(kRules) / sizeof(kRules[0]))}; }
