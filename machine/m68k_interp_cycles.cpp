// Cycle estimate of one decoded instruction, after the 68000's instruction timing tables.
#include "machine/m68k_interp_internal.h"

namespace {

// Effective-address calculation time {byte/word, long}, indexed by mode 0-6, then mode 7
// registers 0-4 (abs.W, abs.L, d16(PC), d8(PC,Xn), #imm).
constexpr int kEaTime[12][2] = {
    {0, 0}, {0, 0}, {4, 8}, {4, 8}, {6, 10}, {8, 12}, {10, 14},
    {8, 12}, {12, 16}, {8, 12}, {10, 14}, {4, 8},
};

// A size of 2 picks the long column; byte, word and the unsized -1 share the other. d16(PC), 0x3A,
// is mode 7 register 2 and lands on row 9, giving 8 or 12. Mode 7 registers 5-7 cost 0.
int ea_time(uint32_t ea, int size) {
    const uint32_t mode = (ea >> 3) & 7, r = ea & 7;
    const int i = mode < 7 ? static_cast<int>(mode) : r <= 4 ? 7 + static_cast<int>(r) : -1;
    return i < 0 ? 0 : kEaTime[i][size == 2 ? 1 : 0];
}

int popcount16(uint32_t v) { return __builtin_popcount(v & 0xFFFF); }

// Shift count as the opcode gives it: bits 9-11 (0 = 8), or 4 for a count held in a register.
int shift_count(uint32_t op) {
    if (op & 0x20) return 4;
    const int n = static_cast<int>((op >> 9) & 7);
    return n == 0 ? 8 : n;
}

}  // namespace

// Works from the record alone and reads no registers or memory, so costs that depend on operand
// values or on the path taken are fixed figures. Returns -1 for an operation without a case, such
// as kOpNone.
int interp_estimate_cycles(const M68kDecoded* rec) {
    const M68kDecoded& d = *rec;
    const bool lng = d.size == 2;
    // Decoding clears the record first, so an instruction without an EA has src_ea 0 and adds
    // nothing.
    const int ea = ea_time(d.src_ea, d.size);
    switch (d.operation) {
    // MOVE.L (A0),(A1) comes to 4 + 8 + 8 = 20.
    case kOpMove: return 4 + ea + ea_time(d.dst_ea, d.size);
    case kOpMovea: return 4 + ea;
    case kOpAdd: case kOpSub: case kOpAnd: case kOpOr: case kOpEor: case kOpCmp: return (lng ? 6 : 4) + ea;
    case kOpAdda: case kOpSuba: case kOpCmpa: return (lng ? 6 : 8) + ea;
    // JSR has no operand size, so the word column applies: an abs.L target costs 18 + 12 = 30.
    case kOpJsr: return 18 + ea;
    case kOpJmp: return 10 + ea;
    case kOpPea: return 12 + ea;
    case kOpChk: return 10 + ea;
    case kOpLea: return ea < 4 ? 4 : ea;
    case kOpMoveToCcr: case kOpMoveFromCcr: return 12 + ea;
    case kOpOriCcr: case kOpAndiCcr: case kOpEoriCcr: case kOpOriSr: case kOpAndiSr: case kOpEoriSr: return 8;
    case kOpCmpm: return 4;
    case kOpMovem: {
        const int n = popcount16(d.data);
        // Each set mask bit is one register transfer: four long registers through (An) cost 8 + 32
        // + 12 = 52.
        return lng ? ea + 8 * n + 12 : ea + 4 * n + 8;
    }
    case kOpAsl: case kOpAsr: case kOpLsl: case kOpLsr: case kOpRoxl: case kOpRoxr: case kOpRol: case kOpRor:
        return (lng ? 8 : 6) + 2 * shift_count(d.words[0]);
    case kOpTst: case kOpClr: case kOpNeg: case kOpNegx: case kOpNot: return lng ? 6 : 4;
    case kOpOri: case kOpAndi: case kOpSubi: case kOpAddi: case kOpEori: return lng ? 16 : 8;
    case kOpCmpi: return lng ? 14 : 8;
    case kOpAddq: case kOpSubq: case kOpAddx: case kOpSubx: return lng ? 8 : 4;
    case kOpScc: case kOpBtst: case kOpNbcd: case kOpMoveToSr: case kOpMoveFromSr: return 6;
    case kOpBchg: case kOpBclr: case kOpBset: return 8;
    case kOpTas: case kOpMoveq: case kOpNop: case kOpExt: case kOpSwap: case kOpMoveToUsp:
    case kOpMoveFromUsp: case kOpTrapv: case kOpStop: return 4;
    // Taken and untaken Bcc cost the same here, since the record does not say which way the branch
    // went.
    case kOpBra: case kOpBcc: return 10;
    case kOpDbcc: return 12;
    case kOpBsr: return 18;
    case kOpRts: return 16;
    case kOpRte: case kOpRtr: return 20;
    case kOpTrap: return 34;
    case kOpLink: return 16;
    case kOpUnlk: return 12;
    case kOpMulu: case kOpMuls: return 70;
    case kOpDivu: return 140;
    case kOpDivs: return 150;
    case kOpAbcd: case kOpSbcd: case kOpExg: return 6;
    case kOpMovep: return lng ? 24 : 16;
    case kOpReset: return 132;
    case kOpIllegal: case kOpLineA: case kOpLineF: return 34;
    default: return -1;
    }
}
