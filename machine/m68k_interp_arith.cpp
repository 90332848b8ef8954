// Arithmetic and logic executors: ADD SUB AND OR EOR CMP with their address, immediate, quick and
// extended forms, the single-operand group, multiply, divide and BCD.
#include "machine/m68k_interp_internal.h"

namespace {
using namespace m68ki;

// Compile-time selector for alu and the executors; kAluCmp computes like kAluSub, but its result
// is not stored and X is kept.
enum Alu { kAluAdd, kAluSub, kAluAnd, kAluOr, kAluEor, kAluCmp };

// Common ending of an instruction that ran: the next PC is the address just after it, and 0
// reports success.
inline int done(const M68kDecoded& d, uint32_t* next) {
    *next = d.address + static_cast<uint32_t>(d.length);
    return 0;
}

// dst <op> src with the condition codes of the operation
template <int A, int S> inline uint32_t alu(uint32_t src, uint32_t dst) {
    // S is the operand size: 0 byte, 1 word, 2 long. The flag helpers get the result before
    // masking, so a byte sum of $FF + $01 reaches them as $100 while the caller receives $00.
    uint32_t res;
    if constexpr (A == kAluAdd) { res = dst + src; set_ccr(add_flags<S>(src, dst, res)); }
    else if constexpr (A == kAluSub) { res = dst - src; set_ccr(sub_flags<S>(src, dst, res)); }
    else if constexpr (A == kAluCmp) { res = dst - src; set_ccr(static_cast<uint16_t>((ccr() & kX) | (sub_flags<S>(src, dst, res) & ~kX))); }
    else {
        if constexpr (A == kAluAnd) res = dst & src;
        else if constexpr (A == kAluOr) res = dst | src;
        else res = dst ^ src;
        logic_flags<S>(res);
    }
    return res & kMask<S>;
}

// <ea>,Dn
template <int A, int S> int ex_to_reg(const M68kDecoded& d, uint32_t* next) {
    M68kCursor c = cursor(d);
    // The last argument of ea_read is true exactly where an ea_write to the same operand follows,
    // as in ex_to_ea. Keep the two calls in step when adding an executor.
    const uint32_t src = ea_read<S>(c, d.src_ea, false);
    // Only the low S-sized part of Dn takes part.
    const uint32_t res = alu<A, S>(src, g_cpu.d[d.reg] & kMask<S>);
    if constexpr (A != kAluCmp) set_dreg<S>(d.reg, res);
    return done(d, next);
}

// Dn,<ea>
template <int A, int S> int ex_to_ea(const M68kDecoded& d, uint32_t* next) {
    M68kCursor c = cursor(d);
    // Here the memory operand is the destination, so for SUB the register is subtracted from it: 5
    // in Dn and 7 in memory leave 2 in memory.
    const uint32_t dst = ea_read<S>(c, d.src_ea, true);
    ea_write<S>(c, d.src_ea, alu<A, S>(g_cpu.d[d.reg] & kMask<S>, dst), true);
    return done(d, next);
}

// #imm,<ea>
template <int A, int S> int ex_imm(const M68kDecoded& d, uint32_t* next) {
    // The immediate is already in d.data, so the cursor skips its words to reach those of the EA:
    // one for byte and word, two for long. In ADDI.L #imm,(d16,A0) the immediate fills words 1 and
    // 2 and the displacement is word 3.
    M68kCursor c = cursor(d, S == 2 ? 2 : 1);
    const uint32_t dst = ea_read<S>(c, d.src_ea, A != kAluCmp);
    const uint32_t res = alu<A, S>(d.data & kMask<S>, dst);
    if constexpr (A != kAluCmp) ea_write<S>(c, d.src_ea, res, true);
    return done(d, next);
}

// ADDQ/SUBQ; on an address register the whole register changes and no flags do.
template <int A, int S> int ex_quick(const M68kDecoded& d, uint32_t* next) {
    // Mode 1 is An. This has to come before the general path, which would set the condition codes
    // and limit the change to the operand size.
    if ((d.src_ea >> 3) == 1) {
        uint32_t& an = g_cpu.a[d.src_ea & 7];
        an = A == kAluAdd ? an + d.data : an - d.data;
        return done(d, next);
    }
    M68kCursor c = cursor(d);
    const uint32_t dst = ea_read<S>(c, d.src_ea, true);
    ea_write<S>(c, d.src_ea, alu<A, S>(d.data, dst), true);
    return done(d, next);
}

// ADDA/SUBA/CMPA: word sources are sign-extended, the whole register takes part.
template <int A, int S> int ex_addr(const M68kDecoded& d, uint32_t* next) {
    M68kCursor c = cursor(d);
    // A word source of $8000 becomes $FFFF8000. The source is read before An is used, so ADDA.W
    // (A0)+,A0 adds to the already incremented A0. CMPA compares all 32 bits for both sizes, hence
    // the fixed size 2 below.
    const uint32_t src = sext<S>(ea_read<S>(c, d.src_ea, false));
    uint32_t& an = g_cpu.a[d.reg];
    if constexpr (A == kAluAdd) an += src;
    else if constexpr (A == kAluSub) an -= src;
    else alu<kAluCmp, 2>(src, an);
    return done(d, next);
}

template <int S> int ex_cmpm(const M68kDecoded& d, uint32_t* next) {
    M68kCursor c = cursor(d);
    // The opcode's low six bits carry mode 1, so the operand is rebuilt as mode 3, (An)+: $18 plus
    // the register. $B308 compares (A0)+ with (A1)+ through $18 and $19. The source must be read
    // first; when both registers are the same, the destination is the next element.
    const uint32_t src = ea_read<S>(c, 0x18 | (d.src_ea & 7), false);
    const uint32_t dst = ea_read<S>(c, 0x18 | static_cast<uint32_t>(d.reg), false);
    alu<kAluCmp, S>(src, dst);
    return done(d, next);
}

// One helper serves both directions and both the register and the -(Ay),-(Ax) forms; the flag
// chooses add or subtract.
template <int S> int ex_addx(const M68kDecoded& d, uint32_t* next) { addx_subx<S>(d, true); return done(d, next); }
template <int S> int ex_subx(const M68kDecoded& d, uint32_t* next) { addx_subx<S>(d, false); return done(d, next); }

// ---------------------------------------------------------------------------------------------
// Single operand
template <int S> int ex_neg(const M68kDecoded& d, uint32_t* next) {
    M68kCursor c = cursor(d);
    const uint32_t dst = ea_read<S>(c, d.src_ea, true);
    // Negation is 0 - operand, so the operand goes in as the source. A byte of $01 gives $FF with
    // a borrow in X and C; $80 stays $80 and sets V.
    ea_write<S>(c, d.src_ea, alu<kAluSub, S>(dst, 0), true);
    return done(d, next);
}

template <int S> int ex_negx(const M68kDecoded& d, uint32_t* next) {
    M68kCursor c = cursor(d);
    const uint32_t dst = ea_read<S>(c, d.src_ea, true);
    // The old X is a borrow from the lower part of a longer number: a zero byte with X set gives
    // $FF.
    const uint32_t res = (0u - dst - ((g_cpu.sr & kX) ? 1u : 0u)) & kMask<S>;
    uint16_t f = sub_flags<S>(dst, 0, res);
    // The old Z must be read before set_ccr replaces it. A zero result keeps Z as the lower parts
    // left it, so after a chain of NEG and NEGX it is set only if the whole number is zero.
    f = static_cast<uint16_t>((f & ~kZ) | (res == 0 ? (g_cpu.sr & kZ) : 0)); // Z only cleared
    set_ccr(f);
    ea_write<S>(c, d.src_ea, res, true);
    return done(d, next);
}

template <int S> int ex_not(const M68kDecoded& d, uint32_t* next) {
    M68kCursor c = cursor(d);
    const uint32_t res = ~ea_read<S>(c, d.src_ea, true) & kMask<S>;
    logic_flags<S>(res);
    ea_write<S>(c, d.src_ea, res, true);
    return done(d, next);
}

template <int S> int ex_clr(const M68kDecoded& d, uint32_t* next) {
    M68kCursor c = cursor(d);
    // The flags do not depend on the operand: Z is set, N, V and C are cleared and X is kept.
    // Since nothing is read first, the write below passes false, unlike in the other
    // single-operand forms that store.
    set_ccr(static_cast<uint16_t>((ccr() & kX) | kZ));
    ea_write<S>(c, d.src_ea, 0, false);
    return done(d, next);
}

template <int S> int ex_tst(const M68kDecoded& d, uint32_t* next) {
    M68kCursor c = cursor(d);
    logic_flags<S>(ea_read<S>(c, d.src_ea, false));
    return done(d, next);
}

// ---------------------------------------------------------------------------------------------
// Multiply and divide
template <bool Signed> int ex_mul(const M68kDecoded& d, uint32_t* next) {
    M68kCursor c = cursor(d);
    // The source is a word in both forms, and only the low word of Dn is multiplied, but the
    // product replaces all of Dn. With $FFFF and 2, the signed form gives $FFFFFFFE and the
    // unsigned form $0001FFFE.
    const uint32_t src = ea_read<1>(c, d.src_ea, false);
    uint32_t& dn = g_cpu.d[d.reg];
    uint32_t res;
    if constexpr (Signed)
        res = static_cast<uint32_t>(static_cast<int32_t>(static_cast<int16_t>(src)) *
                                    static_cast<int32_t>(static_cast<int16_t>(dn)));
    else
        res = (src & 0xFFFF) * (dn & 0xFFFF);
    dn = res;
    // The flags describe the 32-bit product, which cannot overflow: even $FFFF * $FFFF is
    // $FFFE0001.
    logic_flags<2>(res);
    return done(d, next);
}

// Overflow leaves the register and sets N and V.
inline void div_overflow() { set_ccr(static_cast<uint16_t>((ccr() & kX) | kN | kV)); }

int ex_divu(const M68kDecoded& d, uint32_t* next) {
    M68kCursor c = cursor(d);
    const uint32_t src = ea_read<1>(c, d.src_ea, false);
    // Leaves before Dn is divided or the next PC is set, which also keeps the host from dividing
    // by zero.
    if (src == 0) return refuse(d);             // exception: zero divide
    uint32_t& dn = g_cpu.d[d.reg];
    const uint32_t q = dn / src, r = dn % src;
    // The quotient must fit in 16 bits. $20000 / 1 does not, so Dn stays as it was, yet the
    // instruction counts as executed.
    if (q > 0xFFFF) { div_overflow(); return done(d, next); }
    // Remainder in the high word, quotient in the low word: 17 / 5 gives $00020003. N and Z follow
    // the quotient alone.
    dn = (r << 16) | q;
    logic_flags<1>(q);
    return done(d, next);
}

int ex_divs(const M68kDecoded& d, uint32_t* next) {
    M68kCursor c = cursor(d);
    const int32_t src = static_cast<int16_t>(ea_read<1>(c, d.src_ea, false));
    if (src == 0) return refuse(d);             // exception: zero divide
    uint32_t& dn = g_cpu.d[d.reg];
    // 64 bits are needed because $80000000 / -1 overflows a 32-bit signed division; here it yields
    // 2147483648, which the range test turns into an ordinary overflow.
    const int64_t dividend = static_cast<int32_t>(dn);
    const int64_t q = dividend / src, r = dividend % src;
    if (q < -32768 || q > 32767) { div_overflow(); return done(d, next); }
    // Division truncates toward zero and the remainder takes the dividend's sign: -7 / 2 gives
    // quotient -3 and remainder -1, stored as $FFFFFFFD.
    dn = (static_cast<uint32_t>(r & 0xFFFF) << 16) | static_cast<uint32_t>(q & 0xFFFF);
    logic_flags<1>(static_cast<uint32_t>(q));
    return done(d, next);
}

// ---------------------------------------------------------------------------------------------
// BCD
int ex_abcd(const M68kDecoded& d, uint32_t* next) { bcd<0>(d, 0); return done(d, next); }
// The second argument picks the operation: 0 adds, 1 subtracts, 2 negates. The size is fixed at
// byte.
int ex_sbcd(const M68kDecoded& d, uint32_t* next) { bcd<0>(d, 1); return done(d, next); }
int ex_nbcd(const M68kDecoded& d, uint32_t* next) { bcd<0>(d, 2); return done(d, next); }

// Each row ties an opcode pattern, with - for a free bit, to its operation, operand shape, allowed
// sizes and EA classes, and executors. Patterns overlap on their own: DIVU's also matches OR's,
// and CMPM's also matches EOR's. The size and EA columns must keep such rows apart, because
// m68k_interp_table_conflicts counts every opcode bound twice. Check a new row against its whole
// line.
constexpr Rule kRules[] = {
    // line 0 immediates (the CCR/SR forms use #imm as EA and are not alterable)
    {"0000 0000 ---- ----", kOpOri, kShapeImm, kSz67, kEaAlt, kEaNone, nullptr, M68KI_XA(ex_imm, kAluOr)},
    {"0000 0010 ---- ----", kOpAndi, kShapeImm, kSz67, kEaAlt, kEaNone, nullptr, M68KI_XA(ex_imm, kAluAnd)},
    {"0000 0100 ---- ----", kOpSubi, kShapeImm, kSz67, kEaAlt, kEaNone, nullptr, M68KI_XA(ex_imm, kAluSub)},
    {"0000 0110 ---- ----", kOpAddi, kShapeImm, kSz67, kEaAlt, kEaNone, nullptr, M68KI_XA(ex_imm, kAluAdd)},
    {"0000 1010 ---- ----", kOpEori, kShapeImm, kSz67, kEaAlt, kEaNone, nullptr, M68KI_XA(ex_imm, kAluEor)},
    {"0000 1100 ---- ----", kOpCmpi, kShapeImm, kSz67, kEaDataAlt, kEaNone, nullptr, M68KI_XA(ex_imm, kAluCmp)},
    // line 4 single operand
    {"0100 0000 ---- ----", kOpNegx, kShapeEa, kSz67, kEaAlt, kEaNone, nullptr, M68KI_X3(ex_negx)},
    {"0100 0010 ---- ----", kOpClr, kShapeEa, kSz67, kEaAlt, kEaNone, nullptr, M68KI_X3(ex_clr)},
    {"0100 0100 ---- ----", kOpNeg, kShapeEa, kSz67, kEaAlt, kEaNone, nullptr, M68KI_X3(ex_neg)},
    {"0100 0110 ---- ----", kOpNot, kShapeEa, kSz67, kEaAlt, kEaNone, nullptr, M68KI_X3(ex_not)},
    {"0100 1010 ---- ----", kOpTst, kShapeEa, kSz67, kEaDataAlt, kEaNone, nullptr, M68KI_X3(ex_tst)},
    {"0100 1000 00-- ----", kOpNbcd, kShapeEa, kSzByte, kEaDataAlt, kEaNone, nullptr, M68KI_X1(ex_nbcd)},
    // line 5 quick
    {"0101 ---0 ---- ----", kOpAddq, kShapeQuick, kSzQuick, kEaAlt, kEaNone, nullptr, M68KI_XA(ex_quick, kAluAdd)},
    {"0101 ---1 ---- ----", kOpSubq, kShapeQuick, kSzQuick, kEaAlt, kEaNone, nullptr, M68KI_XA(ex_quick, kAluSub)},
    // line 8
    {"1000 ---0 11-- ----", kOpDivu, kShapeEa, kSzWord, kEaData, kEaNone, nullptr, M68KI_X1(ex_divu)},
    {"1000 ---1 11-- ----", kOpDivs, kShapeEa, kSzWord, kEaData, kEaNone, nullptr, M68KI_X1(ex_divs)},
    {"1000 ---1 0000 ----", kOpSbcd, kShapeX, kSzByte, kEaNone, kEaNone, nullptr, M68KI_X1(ex_sbcd)},
    {"1000 ---0 ---- ----", kOpOr, kShapeEa, kSz67, kEaData, kEaNone, nullptr, M68KI_XA(ex_to_reg, kAluOr)},
    {"1000 ---1 ---- ----", kOpOr, kShapeEa, kSz67, kEaMemAlt, kEaNone, nullptr, M68KI_XA(ex_to_ea, kAluOr)},
    // line 9
    {"1001 ---- 11-- ----", kOpSuba, kShapeEa, kSz8, kEaAll, kEaNone, nullptr, M68KI_XA(ex_addr, kAluSub)},
    {"1001 ---1 --00 ----", kOpSubx, kShapeX, kSz67, kEaNone, kEaNone, nullptr, M68KI_X3(ex_subx)},
    {"1001 ---0 ---- ----", kOpSub, kShapeEa, kSz67, kEaAll, kEaNone, nullptr, M68KI_XA(ex_to_reg, kAluSub)},
    {"1001 ---1 ---- ----", kOpSub, kShapeEa, kSz67, kEaMemAlt, kEaNone, nullptr, M68KI_XA(ex_to_ea, kAluSub)},
    // line B
    {"1011 ---- 11-- ----", kOpCmpa, kShapeEa, kSz8, kEaAll, kEaNone, nullptr, M68KI_XA(ex_addr, kAluCmp)},
    {"1011 ---1 --00 1---", kOpCmpm, kShapeX, kSz67, kEaNone, kEaNone, nullptr, M68KI_X3(ex_cmpm)},
    {"1011 ---1 ---- ----", kOpEor, kShapeEa, kSz67, kEaDataAlt, kEaNone, nullptr, M68KI_XA(ex_to_ea, kAluEor)},
    {"1011 ---0 ---- ----", kOpCmp, kShapeEa, kSz67, kEaAll, kEaNone, nullptr, M68KI_XA(ex_to_reg, kAluCmp)},
    // line C
    {"1100 ---0 11-- ----", kOpMulu, kShapeEa, kSzWord, kEaData, kEaNone, nullptr, M68KI_X1(ex_mul<false>)},
    {"1100 ---1 11-- ----", kOpMuls, kShapeEa, kSzWord, kEaData, kEaNone, nullptr, M68KI_X1(ex_mul<true>)},
    {"1100 ---1 0000 ----", kOpAbcd, kShapeX, kSzByte, kEaNone, kEaNone, nullptr, M68KI_X1(ex_abcd)},
    {"1100 ---0 ---- ----", kOpAnd, kShapeEa, kSz67, kEaData, kEaNone, nullptr, M68KI_XA(ex_to_reg, kAluAnd)},
    {"1100 ---1 ---- ----", kOpAnd, kShapeEa, kSz67, kEaMemAlt, kEaNone, nullptr, M68KI_XA(ex_to_ea, kAluAnd)},
    // line D
    {"1101 ---- 11-- ----", kOpAdda, kShapeEa, kSz8, kEaAll, kEaNone, nullptr, M68KI_XA(ex_addr, kAluAdd)},
    {"1101 ---1 --00 ----", kOpAddx, kShapeX, kSz67, kEaNone, kEaNone, nullptr, M68KI_X3(ex_addx)},
    {"1101 ---0 ---- ----", kOpAdd, kShapeEa, kSz67, kEaAll, kEaNone, nullptr, M68KI_XA(ex_to_reg, kAluAdd)},
    {"1101 ---1 ---- ----", kOpAdd, kShapeEa, kSz67, kEaMemAlt, kEaNone, nullptr, M68KI_XA(ex_to_ea, kAluAdd)},
};
}  // namespace

// The executors above are local to this file and are reached only through this table. The count
// comes from the array size, so a new row needs no change here.
m68ki::RuleList m68ki::rules_arith() { return {kRules, static_cast<int>(sizeof(kRules) / sizeof(kRules[0]))}; }
