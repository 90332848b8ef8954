// Control-flow and status-register executors, and the instructions the floor refuses.
#include "machine/calls.h"
#include "machine/m68k_interp_internal.h"

namespace {
using namespace m68ki;

// The decoder sets length to the bytes of the opcode plus its extension words, so this is also the
// correct return address for calls.
inline uint32_t fallthrough(const M68kDecoded& d) { return d.address + static_cast<uint32_t>(d.length); }
// The 0 result reports a completed instruction; refused ones return whatever refuse() gives and
// leave *next alone.
inline int go(uint32_t* next, uint32_t pc) { *next = pc; return 0; }

int ex_bra(const M68kDecoded& d, uint32_t* next) { return go(next, static_cast<uint32_t>(d.target)); }

int ex_bsr(const M68kDecoded& d, uint32_t* next) {
    // The return address depends on the encoding: a BSR at 0x1000 pushes 0x1002 with a byte
    // displacement and 0x1004 with a word one.
    push32(fallthrough(d));
    discover(static_cast<uint32_t>(d.target));
    return go(next, static_cast<uint32_t>(d.target));
}

int ex_bcc(const M68kDecoded& d, uint32_t* next) {
    // The target was worked out at decode time, so only the condition is evaluated here, against
    // the current flags.
    return go(next, cond(static_cast<int>(d.data)) ? static_cast<uint32_t>(d.target) : fallthrough(d));
}

// Counts the low word of Dn down to -1 while the condition is false.
int ex_dbcc(const M68kDecoded& d, uint32_t* next) {
    // A true condition leaves the loop with the counter untouched.
    if (cond(static_cast<int>(d.data))) return go(next, fallthrough(d));
    // The subtraction wraps in 16 bits, so 0 becomes 0xFFFF, the exit value. A counter of 3
    // branches three times and falls through on the fourth pass.
    const uint32_t w = (g_cpu.d[d.reg] - 1) & 0xFFFF;
    set_dreg<1>(d.reg, w);
    return go(next, w != 0xFFFF ? static_cast<uint32_t>(d.target) : fallthrough(d));
}

int ex_scc(const M68kDecoded& d, uint32_t* next) {
    M68kCursor c = cursor(d);
    // dec_ea does not fill data, so the condition is taken from opcode bits 8-11 here, unlike Bcc
    // and DBcc, which find it decoded.
    ea_write<0>(c, d.src_ea, cond(static_cast<int>((d.words[0] >> 8) & 15)) ? 0xFF : 0x00, false);
    return go(next, fallthrough(d));
}

int ex_jmp(const M68kDecoded& d, uint32_t* next) {
    M68kCursor c = cursor(d);
    bool ok;
    const uint32_t t = ea_address(c, d.src_ea, true, ok);
    discover(t);
    return go(next, t);
}

int ex_jsr(const M68kDecoded& d, uint32_t* next) {
    M68kCursor c = cursor(d);
    bool ok;
    const uint32_t t = ea_address(c, d.src_ea, true, ok);   // before the push: d16(A7) sees the old A7
    push32(fallthrough(d));
    discover(t);
    return go(next, t);
}

// The return address is peeked so a return never triggers device side effects.
int ex_rts(const M68kDecoded&, uint32_t* next) {
    const uint32_t pc = g_m68ki_bus.peek32(g_cpu.a[7]);
    g_cpu.a[7] += 4;
    return go(next, pc);
}

int ex_rte(const M68kDecoded&, uint32_t* next) {
    // Unpacks the frame in the order ex_trap leaves it: the status word at A7, the return address
    // at A7 + 2, six bytes in all. A7 is moved past the frame before the status register is
    // replaced.
    const uint32_t sr = g_m68ki_bus.read16(g_cpu.a[7]);
    g_cpu.a[7] += 2;
    const uint32_t pc = g_m68ki_bus.read32(g_cpu.a[7]);
    g_cpu.a[7] += 4;
    sr_store(sr, false);
    return go(next, pc);
}

// Pops the same six-byte layout as RTE, but the status word goes through set_ccr instead of
// sr_store, so only the condition codes are restored and mode and interrupt mask stay as they are.
int ex_rtr(const M68kDecoded&, uint32_t* next) {
    const uint32_t ccr_word = g_m68ki_bus.read16(g_cpu.a[7]);
    g_cpu.a[7] += 2;
    const uint32_t pc = g_m68ki_bus.read32(g_cpu.a[7]);
    g_cpu.a[7] += 4;
    set_ccr(static_cast<uint16_t>(ccr_word));
    return go(next, pc);
}

// One stack pointer: the frame goes on A7 whatever the mode; the handler address is vector 32 + n.
int ex_trap(const M68kDecoded& d, uint32_t* next) {
    // The return address is pushed first so that it ends up above the status word, where RTE looks
    // for it.
    push32(fallthrough(d));
    // Must come before the next line: the saved word has to carry the supervisor and trace bits as
    // they were when the trap was taken, or RTE would restore the wrong state.
    push16(g_cpu.sr);
    g_cpu.sr = static_cast<uint16_t>((g_cpu.sr | kSrSupervisor) & ~kSrTrace);
    // TRAP #0 reads its handler from 0x80 and TRAP #15 from 0xBC. The result is cut to the 24-bit
    // address space.
    return go(next, g_m68ki_bus.read32((32u + d.data) * 4u) & 0xFFFFFF);
}

int ex_nop(const M68kDecoded& d, uint32_t* next) { return go(next, fallthrough(d)); }

enum Logic { kOr, kAnd, kEor };
// L is a template argument, so each instantiation reduces to a single operation. The CCR and SR
// forms share it.
template <int L> inline uint32_t apply(uint32_t a, uint32_t b) { return L == kOr ? a | b : L == kAnd ? a & b : a ^ b; }

template <int L> int ex_ccr_imm(const M68kDecoded& d, uint32_t* next) {
    // dec_imm has cut the immediate to 8 bits for these byte-sized forms, so stray high bits in
    // the extension word have no effect.
    set_ccr(static_cast<uint16_t>(apply<L>(ccr(), d.data)));
    return go(next, fallthrough(d));
}

// ORI cannot lower the interrupt mask, so only ANDI and EORI may release a latched VINT.
template <int L> int ex_sr_imm(const M68kDecoded& d, uint32_t* next) {
    sr_store(apply<L>(g_cpu.sr, d.data), L != kOr);
    return go(next, fallthrough(d));
}

int ex_move_to_ccr(const M68kDecoded& d, uint32_t* next) {
    M68kCursor c = cursor(d);
    // The operand is a word even though only condition codes are set, so (An)+ steps by 2 and an
    // immediate occupies one full extension word.
    set_ccr(static_cast<uint16_t>(ea_read<1>(c, d.src_ea, false)));
    return go(next, fallthrough(d));
}

int ex_move_to_sr(const M68kDecoded& d, uint32_t* next) {
    M68kCursor c = cursor(d);
    // The true argument treats this like ANDI and EORI to SR: the new value may lower the
    // interrupt mask.
    sr_store(ea_read<1>(c, d.src_ea, false), true);
    return go(next, fallthrough(d));
}

int ex_move_from_sr(const M68kDecoded& d, uint32_t* next) {
    M68kCursor c = cursor(d);
    ea_write<1>(c, d.src_ea, g_cpu.sr, false);
    return go(next, fallthrough(d));
}

// As on later 68000-family processors.
int ex_move_from_ccr(const M68kDecoded& d, uint32_t* next) {
    M68kCursor c = cursor(d);
    ea_write<1>(c, d.src_ea, ccr(), false);
    return go(next, fallthrough(d));
}

// exception: privileged, trap-raising and unimplemented instructions are left to the caller
int ex_refuse(const M68kDecoded& d, uint32_t*) { return refuse(d); }

// Conditions 0 and 1 are the encodings of BRA and BSR. Without this filter the Bcc pattern would
// claim 0x60xx and 0x61xx a second time, and build_tables would count each as a conflict.
bool bcc_cond(uint32_t op) { return ((op >> 8) & 15) >= 2; }

// Each row gives the bit pattern, operation, decode shape, size field, class of the low six EA
// bits, class of the MOVE-style destination, an optional filter and the executors. An opcode must
// pass all the tests to be bound, and patterns may overlap when another column separates them: the
// Scc pattern also covers DBcc, whose opcodes look like an address register operand and are kept
// out by the EA class. A new row should leave no opcode claimed twice, since the first claim wins.
constexpr Rule kRules[] = {
    {"0110 0000 ---- ----", kOpBra, kShapeBranch, kSzNone, kEaNone, kEaNone, nullptr, M68KI_X1(ex_bra)},
    {"0110 0001 ---- ----", kOpBsr, kShapeBranch, kSzNone, kEaNone, kEaNone, nullptr, M68KI_X1(ex_bsr)},
    {"0110 ---- ---- ----", kOpBcc, kShapeBranch, kSzNone, kEaNone, kEaNone, bcc_cond, M68KI_X1(ex_bcc)},
    {"0101 ---- 1100 1---", kOpDbcc, kShapeDbcc, kSzWord, kEaNone, kEaNone, nullptr, M68KI_X1(ex_dbcc)},
    {"0101 ---- 11-- ----", kOpScc, kShapeEa, kSzByte, kEaDataAlt, kEaNone, nullptr, M68KI_X1(ex_scc)},
    {"0100 1110 11-- ----", kOpJmp, kShapeEa, kSzNone, kEaCtl, kEaNone, nullptr, M68KI_X1(ex_jmp)},
    {"0100 1110 10-- ----", kOpJsr, kShapeEa, kSzNone, kEaCtl, kEaNone, nullptr, M68KI_X1(ex_jsr)},
    {"0100 1110 0111 0101", kOpRts, kShapeNone, kSzNone, kEaNone, kEaNone, nullptr, M68KI_X1(ex_rts)},
    {"0100 1110 0111 0011", kOpRte, kShapeNone, kSzNone, kEaNone, kEaNone, nullptr, M68KI_X1(ex_rte)},
    {"0100 1110 0111 0111", kOpRtr, kShapeNone, kSzNone, kEaNone, kEaNone, nullptr, M68KI_X1(ex_rtr)},
    {"0100 1110 0100 ----", kOpTrap, kShapeTrap, kSzNone, kEaNone, kEaNone, nullptr, M68KI_X1(ex_trap)},
    {"0100 1110 0111 0001", kOpNop, kShapeNone, kSzNone, kEaNone, kEaNone, nullptr, M68KI_X1(ex_nop)},
    {"0000 0000 0011 1100", kOpOriCcr, kShapeImm, kSzByte, kEaNone, kEaNone, nullptr, M68KI_X1(ex_ccr_imm<kOr>)},
    {"0000 0010 0011 1100", kOpAndiCcr, kShapeImm, kSzByte, kEaNone, kEaNone, nullptr, M68KI_X1(ex_ccr_imm<kAnd>)},
    {"0000 1010 0011 1100", kOpEoriCcr, kShapeImm, kSzByte, kEaNone, kEaNone, nullptr, M68KI_X1(ex_ccr_imm<kEor>)},
    {"0000 0000 0111 1100", kOpOriSr, kShapeImm, kSzWord, kEaNone, kEaNone, nullptr, M68KI_X1(ex_sr_imm<kOr>)},
    {"0000 0010 0111 1100", kOpAndiSr, kShapeImm, kSzWord, kEaNone, kEaNone, nullptr, M68KI_X1(ex_sr_imm<kAnd>)},
    {"0000 1010 0111 1100", kOpEoriSr, kShapeImm, kSzWord, kEaNone, kEaNone, nullptr, M68KI_X1(ex_sr_imm<kEor>)},
    {"0100 0100 11-- ----", kOpMoveToCcr, kShapeEa, kSzWord, kEaData, kEaNone, nullptr, M68KI_X1(ex_move_to_ccr)},
    {"0100 0110 11-- ----", kOpMoveToSr, kShapeEa, kSzWord, kEaData, kEaNone, nullptr, M68KI_X1(ex_move_to_sr)},
    {"0100 0000 11-- ----", kOpMoveFromSr, kShapeEa, kSzWord, kEaDataAlt, kEaNone, nullptr, M68KI_X1(ex_move_from_sr)},
    {"0100 0010 11-- ----", kOpMoveFromCcr, kShapeEa, kSzWord, kEaDataAlt, kEaNone, nullptr, M68KI_X1(ex_move_from_ccr)},
    // refused
    {"0100 1010 1111 1100", kOpIllegal, kShapeNone, kSzNone, kEaNone, kEaNone, nullptr, M68KI_X1(ex_refuse)},
    {"0100 1110 0111 0000", kOpReset, kShapeNone, kSzNone, kEaNone, kEaNone, nullptr, M68KI_X1(ex_refuse)},
    {"0100 1110 0111 0010", kOpStop, kShapeWord, kSzNone, kEaNone, kEaNone, nullptr, M68KI_X1(ex_refuse)},
    {"0100 1110 0111 0110", kOpTrapv, kShapeNone, kSzNone, kEaNone, kEaNone, nullptr, M68KI_X1(ex_refuse)},
    {"0100 1110 0111 101-", kOpMovec, kShapeWord, kSzNone, kEaNone, kEaNone, nullptr, M68KI_X1(ex_refuse)},
    {"0100 ---1 10-- ----", kOpChk, kShapeEa, kSzWord, kEaData, kEaNone, nullptr, M68KI_X1(ex_refuse)},
    {"0000 ---1 --00 1---", kOpMovep, kShapeMovep, kSz6, kEaNone, kEaNone, nullptr, M68KI_X1(ex_refuse)},
    {"1010 ---- ---- ----", kOpLineA, kShapeNone, kSzNone, kEaNone, kEaNone, nullptr, M68KI_X1(ex_refuse)},
    {"1111 ---- ---- ----", kOpLineF, kShapeNone, kSzNone, kEaNone, kEaNone, nullptr, M68KI_X1(ex_refuse)},
    // line 0, size field 3 outside the bit operations: not decodable, two words
    {"0000 0--0 11-- ----", kOpNone, kShapeBadLong, kSzNone, kEaNone, kEaNone, nullptr, M68KI_X1(ex_refuse)},
    {"0000 1010 11-- ----", kOpNone, kShapeBadLong, kSzNone, kEaNone, kEaNone, nullptr, M68KI_X1(ex_refuse)},
    {"0000 11-0 11-- ----", kOpNone, kShapeBadLong, kSzNone, kEaNone, kEaNone, nullptr, M68KI_X1(ex_refuse)},
};
}  // namespace

// Translated code sets PC to the dividing instruction before calling; no guest handler ever runs.
void m68k_trap_vector() { s_m68k_trap_die(5, g_cpu.pc, 0); }

// kRules is local to this file, which lets the data executors use the same name for their own
// table. The count follows the array, so adding a row needs no other change here.
m68ki::RuleList m68ki::rules_control() { return {kRules, static_cast<int>(sizeof(kRules) / sizeof(kRules[0]))}; }
