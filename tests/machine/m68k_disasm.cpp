// Disassembly of decoded 68000 instructions (Motorola syntax) for the interpreter tests' failure messages.
#include "tests/machine/m68k_disasm.h"

#include <cstdarg>
#include <cstdio>

namespace {

// Indexed by bits 8 to 11 of the opcode. The first two entries matter for Scc and DBcc, as BRA and
// BSR are operations of their own.
constexpr const char* kCond[16] = {"T", "F", "HI", "LS", "CC", "CS", "NE", "EQ",
                                   "VC", "VS", "PL", "MI", "GE", "LT", "GT", "LE"};

// Appends to a fixed buffer. p is the write position and left the room from there, terminator
// included. n is the length the whole text would have, so it goes on growing after the buffer is
// full, as with snprintf.
struct Out {
    char* p;
    size_t left;
    int n;
    void put(const char* fmt, ...) __attribute__((format(printf, 2, 3))) {
        va_list ap;
        va_start(ap, fmt);
        int k = std::vsnprintf(p, left, fmt, ap);
        va_end(ap);
        if (k < 0) return;
        // On truncation the position stops at the terminator: with 10 bytes left and 15 characters
        // to write, it moves by 9. The 1 byte that remains lets later calls write nothing but a
        // terminator.
        size_t used = static_cast<size_t>(k) < left ? static_cast<size_t>(k) : (left ? left - 1 : 0);
        p += used;
        left -= used;
        n += k;
    }
};

void signed_hex(Out& o, int32_t v) {
    // The value is widened before it is negated because the lowest 32-bit number has no positive
    // counterpart; it prints as -$80000000.
    if (v < 0) o.put("-$%X", static_cast<unsigned>(-static_cast<int64_t>(v)));
    else o.put("$%X", static_cast<unsigned>(v));
}

void index_reg(Out& o, uint32_t w) {
    // Bit 15 picks the register file, bits 12 to 14 the number and bit 11 the index size: 0x9800
    // gives A1.L.
    o.put("%c%u.%c", (w & 0x8000) ? 'A' : 'D', (w >> 12) & 7, (w & 0x800) ? 'L' : 'W');
}

// One effective address, taking its extension words from the record at *k.
void ea(Out& o, const M68kDecoded& d, uint32_t field, int size, int& k) {
    const unsigned r = field & 7;
    // Words beyond the record read as zero. As k belongs to the caller, a second operand continues
    // where the first one stopped.
    auto word = [&]() -> uint32_t { return k < d.word_count ? d.words[k++] : 0; };
    // The upper three bits are the mode. Mode 7 leaves this switch, and its register number
    // selects the form in the next one.
    switch (field >> 3) {
    case 0: o.put("D%u", r); return;
    case 1: o.put("A%u", r); return;
    case 2: o.put("(A%u)", r); return;
    case 3: o.put("(A%u)+", r); return;
    case 4: o.put("-(A%u)", r); return;
    case 5: signed_hex(o, static_cast<int16_t>(word())); o.put("(A%u)", r); return;
    case 6: { uint32_t w = word(); signed_hex(o, static_cast<int8_t>(w)); o.put("(A%u,", r); index_reg(o, w); o.put(")"); return; }
    default: break;
    }
    switch (r) {
    case 0: o.put("$%04X.W", word()); return;
    // The high word is fetched in its own statement, because C++ does not fix which operand of |
    // is evaluated first.
    case 1: { uint32_t hi = word(); o.put("$%06X.L", (hi << 16) | word()); return; }
    // The displacement counts from the address of its own extension word, so the base is worked
    // out before word() advances k. With the instruction at $1000, k at 1 and a displacement of
    // $10, the target is $001012.
    case 2: { uint32_t base = d.address + 2u * static_cast<uint32_t>(k); o.put("$%06X(PC)", (base + static_cast<uint32_t>(static_cast<int16_t>(word()))) & 0xFFFFFF); return; }
    case 3: { uint32_t w = word(); signed_hex(o, static_cast<int8_t>(w)); o.put("(PC,"); index_reg(o, w); o.put(")"); return; }
    case 4:
        // A byte immediate still takes a whole extension word, of which the low byte counts.
        if (size == 2) { uint32_t hi = word(); o.put("#$%X", (hi << 16) | word()); }
        else o.put("#$%X", word() & (size == 0 ? 0xFFu : 0xFFFFu));
        return;
    default: o.put("?"); return;
    }
}

// D0-D7/A0-A6 style list; the -(An) form stores the mask reversed.
void reglist(Out& o, uint32_t mask, bool reversed) {
    if (reversed) {
        uint32_t m = 0;
        // Bit i moves to 15 - i, so bit 0, which stands for A7 in the -(An) form, ends up in bit
        // 15 like in the normal order.
        for (int i = 0; i < 16; ++i) if (mask & (1u << i)) m |= 1u << (15 - i);
        mask = m;
    }
    bool first = true;
    for (int i = 0; i < 16;) {
        if (!(mask & (1u << i))) { ++i; continue; }
        // A run of neighbouring registers is joined with a dash but never crosses from D7 to A0:
        // mask 0x0180 prints D7/A0.
        int j = i;
        while (j + 1 < 16 && (j + 1) / 8 == i / 8 && (mask & (1u << (j + 1)))) ++j;
        o.put("%s%c%d", first ? "" : "/", i < 8 ? 'D' : 'A', i & 7);
        if (j > i) o.put("-%c%d", j < 8 ? 'D' : 'A', j & 7);
        first = false;
        i = j + 1;
    }
    // Nothing printed means an empty mask, shown as 0.
    if (first) o.put("0");
}

}  // namespace

// Returns the untruncated text length without the terminator. A size of 0 is allowed and writes
// nothing.
int m68k_disasm(const M68kDecoded* rec, char* out, size_t out_size) {
    const M68kDecoded& d = *rec;
    Out o{out, out_size, 0};
    if (out_size) out[0] = 0;
    // An operation number outside the table is treated as kOpNone and printed as its raw opcode
    // word.
    const uint32_t op = d.operation < kOpCount ? d.operation : kOpNone;
    const uint32_t w = d.words[0];
    const int size = d.size;
    // Index of the next extension word to read; word 0 is the opcode.
    int k = 1;
    o.put("%s", m68k_op_name(op));
    if (op == kOpBcc || op == kOpScc || op == kOpDbcc) o.put("%s", kCond[(w >> 8) & 15]);
    if (m68k_op_sized(op) && size >= 0) o.put(".%c", "BWL"[size]);
    const int before_operands = o.n;
    o.put(" ");
    const uint32_t dn = static_cast<uint32_t>(d.reg);
    switch (op) {
    case kOpNone: o.put("$%04X", w); break;
    case kOpOriCcr: case kOpAndiCcr: case kOpEoriCcr: o.put("#$%02X,CCR", d.data); break;
    case kOpOriSr: case kOpAndiSr: case kOpEoriSr: o.put("#$%04X,SR", d.data); break;
    case kOpOri: case kOpAndi: case kOpSubi: case kOpAddi: case kOpEori: case kOpCmpi:
        // The immediate is already decoded in d.data, so its words are stepped over: two for a
        // long, one otherwise. Without this the address would be printed from the immediate's
        // words.
        o.put("#$%X,", d.data); k = size == 2 ? 3 : 2; ea(o, d, d.src_ea, size, k); break;
    case kOpBtst: case kOpBchg: case kOpBclr: case kOpBset:
        // Opcode bit 8 means the bit number is in a register. The other form holds it in one
        // extension word, so the address words begin at 2.
        if (w & 0x100) o.put("D%u,", dn); else { o.put("#%u,", d.data); k = 2; }
        ea(o, d, d.src_ea, 0, k); break;
    case kOpMove: ea(o, d, d.src_ea, size, k); o.put(","); ea(o, d, d.dst_ea, size, k); break;
    case kOpMovea: ea(o, d, d.src_ea, size, k); o.put(",A%u", dn); break;
    case kOpMoveq: o.put("#%d,D%u", static_cast<int32_t>(d.data), dn); break;
    case kOpStop: o.put("#$%04X", d.data); break;
    case kOpTrap: o.put("#%u", d.data); break;
    case kOpLink: o.put("A%u,#", dn); signed_hex(o, static_cast<int32_t>(d.data)); break;
    case kOpUnlk: o.put("A%u", dn); break;
    case kOpMoveToUsp: o.put("A%u,USP", dn); break;
    case kOpMoveFromUsp: o.put("USP,A%u", dn); break;
    case kOpMoveFromSr: o.put("SR,"); ea(o, d, d.src_ea, 1, k); break;
    case kOpMoveFromCcr: o.put("CCR,"); ea(o, d, d.src_ea, 1, k); break;
    case kOpMoveToSr: ea(o, d, d.src_ea, 1, k); o.put(",SR"); break;
    case kOpMoveToCcr: ea(o, d, d.src_ea, 1, k); o.put(",CCR"); break;
    case kOpExt: case kOpSwap: o.put("D%u", dn); break;
    case kOpMovem:
        // The register mask fills words[1], so the address words come after it.
        k = 2;
        // Opcode bit 10 gives the direction: set loads registers from memory. Mode 4, the -(An)
        // form, is the one whose mask needs reversing.
        if (w & 0x400) { ea(o, d, d.src_ea, size, k); o.put(","); reglist(o, d.data, false); }
        else { reglist(o, d.data, (d.src_ea >> 3) == 4); o.put(","); ea(o, d, d.src_ea, size, k); }
        break;
    case kOpJsr: case kOpJmp: case kOpPea: case kOpNbcd: case kOpTas: case kOpTst: case kOpNegx:
    case kOpClr: case kOpNeg: case kOpNot: case kOpScc:
        ea(o, d, d.src_ea, size, k); break;
    case kOpLea: ea(o, d, d.src_ea, 2, k); o.put(",A%u", dn); break;
    case kOpChk: case kOpDivu: case kOpDivs: case kOpMulu: case kOpMuls:
        ea(o, d, d.src_ea, 1, k); o.put(",D%u", dn); break;
    case kOpAddq: case kOpSubq: o.put("#%u,", d.data); ea(o, d, d.src_ea, size, k); break;
    case kOpBra: case kOpBsr: case kOpBcc: o.put("$%06X", static_cast<uint32_t>(d.target) & 0xFFFFFF); break;
    case kOpDbcc: o.put("D%u,$%06X", dn, static_cast<uint32_t>(d.target) & 0xFFFFFF); break;
    case kOpOr: case kOpSub: case kOpAnd: case kOpAdd: case kOpCmp: case kOpEor:
        // Opcode bit 8 set makes the data register the source and the effective address the
        // destination.
        if (w & 0x100) { o.put("D%u,", dn); ea(o, d, d.src_ea, size, k); }
        else { ea(o, d, d.src_ea, size, k); o.put(",D%u", dn); }
        break;
    case kOpSuba: case kOpCmpa: case kOpAdda: ea(o, d, d.src_ea, size, k); o.put(",A%u", dn); break;
    case kOpSbcd: case kOpAbcd: case kOpSubx: case kOpAddx:
        if (d.memory_form) o.put("-(A%u),-(A%u)", d.src_ea & 7, dn);
        else o.put("D%u,D%u", d.src_ea & 7, dn);
        break;
    case kOpCmpm: o.put("(A%u)+,(A%u)+", d.src_ea & 7, dn); break;
    case kOpExg: {
        // The five-bit field tells the pairs apart: 0x08 is two data registers, 0x09 two address
        // registers, and otherwise a data register comes first and an address register second.
        const uint32_t m = (w >> 3) & 0x1F;
        o.put("%c%u,%c%u", m == 0x09 ? 'A' : 'D', dn, m == 0x08 ? 'D' : 'A', w & 7);
        break;
    }
    case kOpAsl: case kOpAsr: case kOpLsl: case kOpLsr: case kOpRoxl: case kOpRoxr: case kOpRol: case kOpRor:
        if (d.memory_shift) ea(o, d, d.src_ea, 1, k);
        else if (w & 0x20) o.put("D%u,D%u", d.data, dn);
        else o.put("#%u,D%u", d.data, dn);
        break;
    case kOpLineA: case kOpLineF: case kOpIllegal: case kOpMovec: case kOpMovep: o.put("$%04X", w); break;
    default: break;
    }
    // Only the space was added after the mnemonic. For a three-letter name n is then 4, so the
    // space at index 3 becomes the terminator and 3 is returned. The size test keeps that write
    // inside the buffer when the text was cut short.
    if (o.n == before_operands + 1 && static_cast<size_t>(before_operands) < out_size) {
        out[before_operands] = 0;             // no operands: drop the separator
        o.n = before_operands;
    }
    return o.n;
}
