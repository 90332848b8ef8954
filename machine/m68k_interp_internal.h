// Shared inline pieces of the interpreter floor: operand sizes, register access, bus calls,
// effective-address resolution and condition codes. Size is a template parameter (0 byte, 1 word,
// 2 long) so the executors compile to straight-line code per size.
#pragma once
#include "machine/m68k_interp.h"
#include "guest/guest_state.h"

namespace m68ki {

// CCR bits
constexpr uint16_t kC = 0x01;
constexpr uint16_t kV = 0x02;
constexpr uint16_t kZ = 0x04;
constexpr uint16_t kN = 0x08;
constexpr uint16_t kX = 0x10;
constexpr uint16_t kSrMask = 0xA71F;        // bits a 68000 SR implements
constexpr uint16_t kSrSupervisor = 0x2000;
constexpr uint16_t kSrTrace = 0x8000;

template <int S> constexpr uint32_t kMask = S == 0 ? 0xFFu : S == 1 ? 0xFFFFu : 0xFFFFFFFFu;
template <int S> constexpr uint32_t kMsb = S == 0 ? 0x80u : S == 1 ? 0x8000u : 0x80000000u;
template <int S> constexpr uint32_t kBytes = S == 0 ? 1u : S == 1 ? 2u : 4u;
template <int S> constexpr int kBits = S == 0 ? 8 : S == 1 ? 16 : 32;

template <int S> inline uint32_t sext(uint32_t v) {
    if constexpr (S == 0) return static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(v)));
    else if constexpr (S == 1) return static_cast<uint32_t>(static_cast<int32_t>(static_cast<int16_t>(v)));
    else return v;
}

// Byte accesses through A7 move it by 2 so the stack stays word aligned.
template <int S> inline uint32_t step(int reg) { return S == 0 && reg == 7 ? 2u : kBytes<S>; }

inline void set_ccr(uint16_t ccr) { g_cpu.sr = static_cast<uint16_t>((g_cpu.sr & ~0x1Fu) | (ccr & 0x1Fu)); }
inline uint16_t ccr() { return g_cpu.sr & 0x1Fu; }

// Replaces the low byte/word of a data register, or all of it.
template <int S> inline void set_dreg(int n, uint32_t v) {
    g_cpu.d[n] = (g_cpu.d[n] & ~kMask<S>) | (v & kMask<S>);
}

// ---------------------------------------------------------------------------------------------
// Bus
template <int S> inline uint32_t mem_read(uint32_t a) {
    if constexpr (S == 0) return static_cast<uint32_t>(g_m68ki_bus.read8(a)) & 0xFFu;
    else if constexpr (S == 1) return g_m68ki_bus.read16(a) & 0xFFFFu;
    else return g_m68ki_bus.read32(a);
}
template <int S> inline void mem_write(uint32_t a, uint32_t v) {
    if constexpr (S == 0) g_m68ki_bus.write8(a, v & 0xFFu);
    else if constexpr (S == 1) g_m68ki_bus.write16(a, v & 0xFFFFu);
    else g_m68ki_bus.write32(a, v);
}
inline void push32(uint32_t v) { g_cpu.a[7] -= 4; g_m68ki_bus.write32(g_cpu.a[7], v); }
inline void push16(uint32_t v) { g_cpu.a[7] -= 2; g_m68ki_bus.write16(g_cpu.a[7], v & 0xFFFFu); }

// ---------------------------------------------------------------------------------------------
// Effective addresses. EA = mode * 8 + register; mode 7 registers 0-4 are abs.W, abs.L, d16(PC),
// d8(PC,Xn), #imm.
inline M68kCursor cursor(const M68kDecoded& d, int skip_words = 0) {
    return M68kCursor{&d, 1 + skip_words, 2 + 2 * skip_words};
}

// Extension word k places past the cursor, and moving the cursor past n words.
inline uint32_t word_at(const M68kCursor& c, int k) { return c.rec->words[(c.index + k) & 7]; }
inline void skip(M68kCursor& c, int n) { c.index += n; c.offset += 2 * n; }
inline uint32_t ext(M68kCursor& c) { uint32_t w = word_at(c, 0); skip(c, 1); return w; }

// Brief extension word: bit 15 A/D, bits 12-14 register, bit 11 long index, bits 0-7 displacement.
inline uint32_t indexed(uint32_t base, uint32_t w) {
    uint32_t x = (w & 0x8000u) ? g_cpu.a[(w >> 12) & 7] : g_cpu.d[(w >> 12) & 7];
    if (!(w & 0x0800u)) x = sext<1>(x);
    return base + sext<0>(w) + x;
}

// Address of a memory operand (no register side effects); `ok` false for Dn, An, #imm and the
// unused mode-7 registers. `advance` false leaves the cursor for the write of a read-modify-write.
inline uint32_t ea_address(M68kCursor& c, uint32_t ea, bool advance, bool& ok) {
    const int r = static_cast<int>(ea & 7);
    const uint32_t pc = c.rec->address + static_cast<uint32_t>(c.offset);
    uint32_t a;
    int n = 1;
    ok = true;
    switch (ea >> 3) {
    case 2: case 3: case 4: return g_cpu.a[r];
    case 5: a = g_cpu.a[r] + sext<1>(word_at(c, 0)); break;
    case 6: a = indexed(g_cpu.a[r], word_at(c, 0)); break;
    case 7:
        switch (r) {
        case 0: a = sext<1>(word_at(c, 0)); break;
        case 1: a = (word_at(c, 0) << 16) | word_at(c, 1); n = 2; break;
        case 2: a = pc + sext<1>(word_at(c, 0)); break;
        case 3: a = indexed(pc, word_at(c, 0)); break;
        default: ok = false; return 0;
        }
        break;
    default: ok = false; return 0;
    }
    if (advance) skip(c, n);
    return a;
}

template <int S> inline uint32_t ea_read(M68kCursor& c, uint32_t ea, bool rmw) {
    const int r = static_cast<int>(ea & 7);
    switch (ea >> 3) {
    case 0: return g_cpu.d[r] & kMask<S>;
    case 1: return g_cpu.a[r] & kMask<S>;
    case 3: {
        uint32_t a = g_cpu.a[r];
        if (!rmw) g_cpu.a[r] += step<S>(r);
        return mem_read<S>(a);
    }
    case 4: g_cpu.a[r] -= step<S>(r); return mem_read<S>(g_cpu.a[r]);
    case 7:
        if (r == 4) {
            if constexpr (S == 2) { uint32_t hi = ext(c); return (hi << 16) | ext(c); }
            else return ext(c) & kMask<S>;
        }
        [[fallthrough]];
    default: {
        bool ok;
        uint32_t a = ea_address(c, ea, !rmw, ok);
        if (!ok) { s_illegal_ea = 1; return 0; }
        return mem_read<S>(a);
    }
    }
}

// A data result aimed at an address register, PC-relative or immediate operand is not written.
template <int S> inline void ea_write(M68kCursor& c, uint32_t ea, uint32_t v, bool rmw) {
    const int r = static_cast<int>(ea & 7);
    switch (ea >> 3) {
    case 0: set_dreg<S>(r, v); return;
    case 1: s_illegal_ea = 1; return;
    case 3: {
        uint32_t a = g_cpu.a[r];
        g_cpu.a[r] += step<S>(r);
        mem_write<S>(a, v);
        return;
    }
    case 4:
        if (!rmw) g_cpu.a[r] -= step<S>(r);
        mem_write<S>(g_cpu.a[r], v);
        return;
    default: {
        bool ok;
        uint32_t a = ea_address(c, ea, true, ok);
        if (!ok || ea >= 0x3A) { s_illegal_ea = 1; return; }
        mem_write<S>(a, v);
        return;
    }
    }
}

// ---------------------------------------------------------------------------------------------
// Condition codes
template <int S> inline uint16_t nz(uint32_t res) {
    res &= kMask<S>;
    return static_cast<uint16_t>((res & kMsb<S> ? kN : 0) | (res == 0 ? kZ : 0));
}
// result = b + a
template <int S> inline uint16_t add_flags(uint32_t a, uint32_t b, uint32_t res) {
    const uint32_t m = kMsb<S>;
    uint16_t f = nz<S>(res);
    if (((a ^ res) & (b ^ res)) & m) f |= kV;
    if (((a & b) | (~res & (a | b))) & m) f |= kC | kX;
    return f;
}
// result = b - a
template <int S> inline uint16_t sub_flags(uint32_t a, uint32_t b, uint32_t res) {
    const uint32_t m = kMsb<S>;
    uint16_t f = nz<S>(res);
    if (((a ^ b) & (res ^ b)) & m) f |= kV;
    if (((a & res) | (~b & (a | res))) & m) f |= kC | kX;
    return f;
}
// Logic results: N and Z from the value, V and C clear, X kept.
template <int S> inline void logic_flags(uint32_t res) {
    set_ccr(static_cast<uint16_t>((ccr() & kX) | nz<S>(res)));
}

inline int cond(int cc) {
    const uint16_t f = g_cpu.sr;
    const bool c = f & kC, v = f & kV, z = f & kZ, n = f & kN;
    switch (cc & 15) {
    case 0: return 1;                   // T
    case 1: return 0;                   // F
    case 2: return !c && !z;            // HI
    case 3: return c || z;              // LS
    case 4: return !c;                  // CC
    case 5: return c;                   // CS
    case 6: return !z;                  // NE
    case 7: return z;                   // EQ
    case 8: return !v;                  // VC
    case 9: return v;                   // VS
    case 10: return !n;                 // PL
    case 11: return n;                  // MI
    case 12: return n == v;             // GE
    case 13: return n != v;             // LT
    case 14: return !z && n == v;       // GT
    default: return z || n != v;        // LE
    }
}

// Refusal: the caller decides what happens with an instruction the floor does not run.
inline int refuse(const M68kDecoded& d) {
    g_m68ki_bad_pc = d.address;
    g_m68ki_bad_op = d.words[0];
    return 1;
}

void discover(uint32_t target);             // JSR/BSR/JMP target list
void sr_store(uint32_t value, bool may_yield); // masked SR store with the site-5 yield rule

template <int S> void addx_subx(const M68kDecoded& d, bool is_add);
template <int S> void bcd(const M68kDecoded& d, int op);

}  // namespace m68ki

// ---------------------------------------------------------------------------------------------
// Opcode table construction. Each executor file lists the bit patterns it serves; the table build
// binds every opcode to exactly one pattern and counts opcodes claimed twice.
using M68kExecFn = int (*)(const M68kDecoded& d, uint32_t* next_pc);
using M68kDecodeFn = void (*)(M68kDecoded& d);

namespace m68ki {

// Layout of the operand fields the decoder fills.
enum Shape : uint8_t {
    kShapeNone,     // no operand
    kShapeEa,       // <ea> in bits 0-5, register in bits 9-11
    kShapeImm,      // #imm then <ea> (immediate forms, also to CCR/SR)
    kShapeBitImm,   // bit-number word then <ea>
    kShapeMove,     // source <ea>, destination <ea> in bits 6-11
    kShapeQuick,    // ADDQ/SUBQ data 1-8
    kShapeMoveq,    // signed byte into Dn
    kShapeBranch,   // Bcc/BRA/BSR displacement
    kShapeDbcc,     // Dn in bits 0-2, word displacement
    kShapeWord,     // one extension word (STOP, MOVEC)
    kShapeTrap,     // vector number in bits 0-3
    kShapeLink,     // An in bits 0-2, word displacement
    kShapeReg0,     // register in bits 0-2
    kShapeMovem,    // register mask word then <ea>
    kShapeX,        // ABCD/SBCD/ADDX/SUBX: Rx in bits 9-11, Ry in 0-2, bit 3 memory form
    kShapeExg,      // Rx in bits 9-11, Ry in bits 0-2
    kShapeShiftReg, // Dy in bits 0-2, count or count register in bits 9-11
    kShapeShiftMem, // memory word <ea>, shifted by one
    kShapeMovep,    // Dn, d16(An)
    kShapeBadLong,  // not decodable, two words long
};

// Where the operand size comes from.
enum SizeField : uint8_t {
    kSzNone,        // -1
    kSzByte, kSzWord, kSzLong,
    kSz67,          // bits 6-7: 0 byte, 1 word, 2 long (3 does not match)
    kSzMove,        // bits 12-13: 1 byte, 3 word, 2 long
    kSz8,           // bit 8: 0 word, 1 long (address-register arithmetic)
    kSz6,           // bit 6: 0 word, 1 long (EXT, MOVEM)
    kSzBit,         // bit operations: long on Dn, else byte
    kSzQuick,       // bits 6-7, long on An
};

// Accepted effective addresses, one bit per mode 0-6 and mode 7 registers 0-4 (bits 7-11).
enum EaClass : uint16_t {
    kEaNone = 0,                // bits 0-5 are not an effective address
    kEaAll = 0x0FFF,
    kEaData = 0x0FFD,           // all but An
    kEaMem = 0x0FFC,
    kEaDataNoImm = 0x07FD,      // BTST #n,<ea>
    kEaCtl = 0x07E4,            // (An) d16(An) d8(An,Xn) abs.W abs.L d16(PC) d8(PC,Xn)
    kEaAlt = 0x01FF,            // alterable, An included (a data result there is refused)
    kEaDataAlt = 0x01FD,
    kEaMemAlt = 0x01FC,
    kEaCtlAlt = 0x01E4,
    kEaMovemToMem = 0x01F4,     // control alterable and -(An)
    kEaMovemToReg = 0x07EC,     // control and (An)+
};

struct Rule {
    const char* pattern;        // 16 of '0' '1' '-' (blanks ignored), bit 15 first
    uint32_t op;                // M68kOp
    Shape shape;
    SizeField size;
    uint16_t ea;                // EaClass of bits 0-5
    uint16_t dst;               // EaClass of the MOVE destination (bits 6-11), kEaNone otherwise
    bool (*extra)(uint32_t opcode); // further test, or null
    M68kExecFn exec[3];         // by size; fixed-size rules repeat one executor
};

struct RuleList {
    const Rule* rules;
    int count;
};

RuleList rules_arith();         // m68k_interp_arith.cpp
RuleList rules_data();          // m68k_interp_data.cpp
RuleList rules_shift();         // m68k_interp_shift.cpp
RuleList rules_control();       // m68k_interp_control.cpp

}  // namespace m68ki

#define M68KI_X3(fn) {fn<0>, fn<1>, fn<2>}
#define M68KI_XA(fn, a) {fn<a, 0>, fn<a, 1>, fn<a, 2>}
#define M68KI_X1(fn) {fn, fn, fn}
