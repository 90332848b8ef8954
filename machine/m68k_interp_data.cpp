// Data movement executors: MOVE, MOVEA, MOVEQ, MOVEM, LEA, PEA, EXT, SWAP, EXG, TAS, LINK, UNLK,
// MOVE USP.
#include "machine/m68k_interp_internal.h"

namespace {
using namespace m68ki;

// Shared ending for straight-line instructions: length includes the extension words, and 0 reports
// completion.
inline int done(const M68kDecoded& d, uint32_t* next) {
    *next = d.address + static_cast<uint32_t>(d.length);
    return 0;
}

// Numbers the registers as MOVEM does, 0-7 for D0-D7 and 8-15 for A0-A7. It returns a reference,
// so assigning to the result changes g_cpu.
inline uint32_t& any_reg(int n) { return n < 8 ? g_cpu.d[n] : g_cpu.a[n - 8]; }

template <int S> int ex_move(const M68kDecoded& d, uint32_t* next) {
    // One cursor serves both operands because their extension words follow each other, source
    // first. In MOVE.W #5,16(A0) the immediate is words[1] and the displacement words[2], so the
    // write must not be moved ahead of the read.
    M68kCursor c = cursor(d);
    const uint32_t v = ea_read<S>(c, d.src_ea, false);
    logic_flags<S>(v);
    ea_write<S>(c, d.dst_ea, v, false);
    return done(d, next);
}

template <int S> int ex_movea(const M68kDecoded& d, uint32_t* next) {
    M68kCursor c = cursor(d);
    // A word source fills the whole register: 0x8000 becomes 0xFFFF8000. MOVEA leaves the flags
    // alone, hence no logic_flags call.
    g_cpu.a[d.reg] = sext<S>(ea_read<S>(c, d.src_ea, false));
    return done(d, next);
}

int ex_moveq(const M68kDecoded& d, uint32_t* next) {
    // dec_moveq has already sign-extended the byte, so an immediate of 0x80 arrives as 0xFFFFFF80.
    g_cpu.d[d.reg] = d.data;
    logic_flags<2>(d.data);
    return done(d, next);
}

// Register mask: bit 0 = D0 ... bit 15 = A7, reversed for -(An). A stored -(An) base register
// contributes its value from before the instruction; a loaded (An)+ base ends at the final address.
template <int S> int ex_movem(const M68kDecoded& d, uint32_t* next) {
    // The 1 skips the register mask in words[1]; extension words of the EA start at words[2].
    M68kCursor c = cursor(d, 1);
    const uint32_t mask = d.data & 0xFFFF;
    const uint32_t mode = d.src_ea >> 3;
    const int base = static_cast<int>(d.src_ea & 7);
    constexpr uint32_t n = kBytes<S>;
    bool ok = true;
    if (!(d.words[0] & 0x400)) {                // bit 10: memory to registers
        if (mode == 4) {
            // The address runs in a local copy, and the base register is written only after the
            // loop. That is what lets a stored base show its old value.
            uint32_t a = g_cpu.a[base];
            // With A7 = 0x1000, MOVEM.L D0-D1,-(A7) has mask 0xC000: bit 14 stores D1 at 0xFFC,
            // then bit 15 stores D0 at 0xFF8. Memory ends up in the same ascending order as with
            // the other modes.
            for (int i = 0; i < 16; ++i)
                if (mask & (1u << i)) { a -= n; mem_write<S>(a, any_reg(15 - i)); }
            g_cpu.a[base] = a;
        } else {
            uint32_t a = ea_address(c, d.src_ea, true, ok);
            for (int i = 0; i < 16; ++i)
                if (mask & (1u << i)) { mem_write<S>(a, any_reg(i)); a += n; }
        }
    } else {
        uint32_t a = ea_address(c, d.src_ea, true, ok);
        // Word loads are sign-extended into all 32 bits, for data registers too, whereas MOVE.W
        // replaces just the low half.
        for (int i = 0; i < 16; ++i)
            if (mask & (1u << i)) { any_reg(i) = sext<S>(mem_read<S>(a)); a += n; }
        // Written after the loop so that it overrides a value loaded into the base register
        // itself.
        if (mode == 3) g_cpu.a[base] = a;
    }
    return done(d, next);
}

int ex_lea(const M68kDecoded& d, uint32_t* next) {
    M68kCursor c = cursor(d);
    bool ok;
    // Only the address is computed; the operand is not read and the flags keep their values.
    g_cpu.a[d.reg] = ea_address(c, d.src_ea, true, ok);
    return done(d, next);
}

int ex_pea(const M68kDecoded& d, uint32_t* next) {
    M68kCursor c = cursor(d);
    bool ok;
    // The address is complete before push32 moves A7, so PEA 4(A7) is based on the old stack
    // pointer.
    push32(ea_address(c, d.src_ea, true, ok));
    return done(d, next);
}

template <int S> int ex_ext(const M68kDecoded& d, uint32_t* next) {
    uint32_t& dn = g_cpu.d[d.reg];
    // EXT.W widens the low byte into the low word and keeps the upper half: 0x12345680 becomes
    // 0x1234FF80. EXT.L widens the low word to 32 bits. dn is a reference, so the flags below see
    // the new value.
    if constexpr (S == 1) set_dreg<1>(d.reg, sext<0>(dn));
    else dn = sext<1>(dn);
    logic_flags<S>(dn);
    return done(d, next);
}

int ex_swap(const M68kDecoded& d, uint32_t* next) {
    uint32_t& dn = g_cpu.d[d.reg];
    dn = (dn >> 16) | (dn << 16);
    logic_flags<2>(dn);
    return done(d, next);
}

// Opmode in bits 3-7: $08 data registers, $09 address registers, $11 data and address register.
int ex_exg(const M68kDecoded& d, uint32_t* next) {
    const uint32_t mode = (d.words[0] >> 3) & 0x1F;
    const int y = static_cast<int>(d.words[0] & 7);
    // The mixed form $11 takes the data register from bits 9-11 and the address register from bits
    // 0-2, so rx is an address register only for $09 and ry a data register only for $08.
    uint32_t& rx = mode == 0x09 ? g_cpu.a[d.reg] : g_cpu.d[d.reg];
    uint32_t& ry = mode == 0x08 ? g_cpu.d[y] : g_cpu.a[y];
    const uint32_t t = rx;
    rx = ry;
    ry = t;
    return done(d, next);
}

int ex_tas(const M68kDecoded& d, uint32_t* next) {
    M68kCursor c = cursor(d);
    const uint32_t v = ea_read<0>(c, d.src_ea, true);
    // The flags describe the byte before bit 7 is set: a zero byte gives Z and is stored as 0x80.
    logic_flags<0>(v);
    ea_write<0>(c, d.src_ea, v | 0x80, true);
    return done(d, next);
}

int ex_link(const M68kDecoded& d, uint32_t* next) {
    push32(g_cpu.a[d.reg]);            // LINK A7 stores A7 from before the push
    g_cpu.a[d.reg] = g_cpu.a[7];
    // data is a sign-extended displacement, normally negative. LINK A6,#-8 with A7 = 0x1000 saves
    // the old A6 at 0xFFC, sets A6 to 0xFFC and leaves A7 at 0xFF4.
    g_cpu.a[7] += d.data;
    return done(d, next);
}

int ex_unlk(const M68kDecoded& d, uint32_t* next) {
    g_cpu.a[7] = g_cpu.a[d.reg];
    const uint32_t v = g_m68ki_bus.read32(g_cpu.a[7]);
    g_cpu.a[7] += 4;
    // Comes after the A7 adjustment so that UNLK A7 ends with the value loaded from the stack, not
    // that value plus 4.
    g_cpu.a[d.reg] = v;
    return done(d, next);
}

int ex_move_to_usp(const M68kDecoded& d, uint32_t* next) { g_cpu.usp = g_cpu.a[d.reg]; return done(d, next); }
int ex_move_from_usp(const M68kDecoded& d, uint32_t* next) { g_cpu.a[d.reg] = g_cpu.usp; return done(d, next); }

// MOVE and MOVEA overlap in their patterns. This filter and dst_an are exact complements, so an
// opcode can pass just one of them.
bool dst_not_an(uint32_t op) { return ((op >> 6) & 7) != 1 || (op >> 12) == 1; }
bool dst_an(uint32_t op) { return ((op >> 6) & 7) == 1 && (op >> 12) != 1; }

// Several patterns lie inside others and are told apart by EA class: EXT sits where MOVEM would
// have a data register operand, and SWAP does the same within PEA. Check the class columns when
// widening a pattern. EXG needs three rows, one for each opmode that ex_exg distinguishes.
constexpr Rule kRules[] = {
    {"00-- ---- ---- ----", kOpMove, kShapeMove, kSzMove, kEaAll, kEaAlt, dst_not_an, M68KI_X3(ex_move)},
    {"00-- ---0 01-- ----", kOpMovea, kShapeMove, kSzMove, kEaAll, kEaAlt, dst_an, M68KI_X3(ex_movea)},
    {"0111 ---0 ---- ----", kOpMoveq, kShapeMoveq, kSzLong, kEaNone, kEaNone, nullptr, M68KI_X1(ex_moveq)},
    {"0100 1000 1--- ----", kOpMovem, kShapeMovem, kSz6, kEaMovemToMem, kEaNone, nullptr, M68KI_X3(ex_movem)},
    {"0100 1100 1--- ----", kOpMovem, kShapeMovem, kSz6, kEaMovemToReg, kEaNone, nullptr, M68KI_X3(ex_movem)},
    {"0100 1000 1-00 0---", kOpExt, kShapeReg0, kSz6, kEaNone, kEaNone, nullptr, M68KI_X3(ex_ext)},
    {"0100 ---1 11-- ----", kOpLea, kShapeEa, kSzNone, kEaCtl, kEaNone, nullptr, M68KI_X1(ex_lea)},
    {"0100 1000 01-- ----", kOpPea, kShapeEa, kSzNone, kEaCtl, kEaNone, nullptr, M68KI_X1(ex_pea)},
    {"0100 1000 0100 0---", kOpSwap, kShapeReg0, kSzLong, kEaNone, kEaNone, nullptr, M68KI_X1(ex_swap)},
    {"1100 ---1 0100 0---", kOpExg, kShapeExg, kSzLong, kEaNone, kEaNone, nullptr, M68KI_X1(ex_exg)},
    {"1100 ---1 0100 1---", kOpExg, kShapeExg, kSzLong, kEaNone, kEaNone, nullptr, M68KI_X1(ex_exg)},
    {"1100 ---1 1000 1---", kOpExg, kShapeExg, kSzLong, kEaNone, kEaNone, nullptr, M68KI_X1(ex_exg)},
    {"0100 1010 11-- ----", kOpTas, kShapeEa, kSzByte, kEaDataAlt, kEaNone, nullptr, M68KI_X1(ex_tas)},
    {"0100 1110 0101 0---", kOpLink, kShapeLink, kSzNone, kEaNone, kEaNone, nullptr, M68KI_X1(ex_link)},
    {"0100 1110 0101 1---", kOpUnlk, kShapeReg0, kSzNone, kEaNone, kEaNone, nullptr, M68KI_X1(ex_unlk)},
    {"0100 1110 0110 0---", kOpMoveToUsp, kShapeReg0, kSzLong, kEaNone, kEaNone, nullptr, M68KI_X1(ex_move_to_usp)},
    {"0100 1110 0110 1---", kOpMoveFromUsp, kShapeReg0, kSzLong, kEaNone, kEaNone, nullptr, M68KI_X1(ex_move_from_usp)},
};
}  // namespace

m68ki::RuleList m68ki::rules_data() { return {kRules, static_cast<int>(sizeof(kRules) / sizeof(kRules[0]))}; }
