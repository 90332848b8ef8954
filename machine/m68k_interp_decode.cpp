// Decoder of the interpreter floor: a 65,536-entry table of decode and execute functions built
// from the bit patterns of the executor files, and the decoded-record fill.
#include <cstdio>
#include <cstring>
#include <vector>

#include "machine/m68k_op_names.h"
#include "machine/m68k_interp_internal.h"

namespace {
using namespace m68ki;

// These four tables are indexed by the first instruction word. build_tables fills every slot, so
// no lookup needs a null check once s_conflicts has left -1.
M68kDecodeFn s_decode_fn[65536];
M68kExecFn s_exec_fn[65536];
uint8_t s_op[65536];
int8_t s_size[65536];
int s_conflicts = -1;                   // -1 until the tables are built

void fetch_words(M68kDecoded& d, int n) {
    for (int i = 0; i < n && d.word_count < 8; ++i) {
        d.words[d.word_count] = static_cast<uint16_t>(rom_read16(d.address + 2u * static_cast<uint32_t>(d.word_count)));
        d.word_count += 1;
    }
}

inline uint32_t opw(const M68kDecoded& d) { return d.words[0]; }
inline int reg9(const M68kDecoded& d) { return static_cast<int>((opw(d) >> 9) & 7); }
inline int reg0(const M68kDecoded& d) { return static_cast<int>(opw(d) & 7); }

// Targets of JMP/JSR known from the instruction itself.
void known_target(M68kDecoded& d, int first_ext) {
    // abs.W is sign-extended, and d16(PC) counts from its own extension word: a JMP at 0x1000 with
    // displacement 0x10 goes to 0x1012. Other modes depend on registers, so target_valid stays 0.
    const uint32_t ea = d.src_ea;
    uint32_t t;
    if (ea == 0x38) t = sext<1>(d.words[first_ext]);
    else if (ea == 0x39) t = (static_cast<uint32_t>(d.words[first_ext]) << 16) | d.words[first_ext + 1];
    else if (ea == 0x3A) t = d.address + 2u * static_cast<uint32_t>(first_ext) + sext<1>(d.words[first_ext]);
    else return;
    d.target = static_cast<int32_t>(t);
    d.target_valid = 1;
}

void dec_none(M68kDecoded&) {}

void dec_ea(M68kDecoded& d) {
    d.src_ea = opw(d) & 63;
    d.reg = reg9(d);
    consume_ea_ext(&d, d.src_ea, d.size);
    if (d.operation == kOpJsr || d.operation == kOpJmp) known_target(d, 1);
    if (d.operation == kOpMoveFromSr || d.operation == kOpMoveFromCcr) d.direction = 1;
}

// The CCR and SR forms name #imm as their EA: the immediate word is all there is.
void dec_imm(M68kDecoded& d) {
    d.src_ea = opw(d) & 63;
    // The immediate precedes any extension words of the EA, so it must be fetched first. A byte
    // immediate still occupies a whole word, of which the low half counts.
    fetch_words(d, d.size == 2 ? 2 : 1);
    d.data = d.size == 2 ? (static_cast<uint32_t>(d.words[1]) << 16) | d.words[2]
                         : d.words[1] & (d.size == 0 ? 0xFFu : 0xFFFFu);
    // Treating 0x3C as a real operand would take another word and make ORI to CCR 6 bytes long
    // instead of 4.
    if (d.src_ea != 0x3C) consume_ea_ext(&d, d.src_ea, d.size);
}

void dec_bit_imm(M68kDecoded& d) {
    d.src_ea = opw(d) & 63;
    // The bit number comes before the extension words of the EA.
    fetch_words(d, 1);
    d.data = d.words[1] & 0xFFu;
    consume_ea_ext(&d, d.src_ea, d.size);
}

void dec_move(M68kDecoded& d) {
    d.src_ea = opw(d) & 63;
    // The destination field holds its register above its mode, the reverse of the source field,
    // and is rebuilt here in the usual mode-then-register form. 0x2080, MOVE.L D0,(A0), yields
    // 0x10.
    d.dst_ea = ((opw(d) >> 3) & 0x38) | ((opw(d) >> 9) & 7);
    consume_ea_ext(&d, d.src_ea, d.size);
    consume_ea_ext(&d, d.dst_ea, d.size);
    if (d.operation == kOpMovea) d.reg = reg9(d);
}

void dec_quick(M68kDecoded& d) {
    d.src_ea = opw(d) & 63;
    // The three-bit field cannot express 8, so 0 stands for it.
    d.data = static_cast<uint32_t>(reg9(d) == 0 ? 8 : reg9(d));
    consume_ea_ext(&d, d.src_ea, d.size);
}

void dec_moveq(M68kDecoded& d) {
    d.reg = reg9(d);
    d.data = sext<0>(opw(d));
}

// 8-bit displacement; 0 selects a word extension. The 68000 has no long form: $FF is -1.
void dec_branch(M68kDecoded& d) {
    const uint32_t disp8 = opw(d) & 0xFF;
    uint32_t disp;
    if (disp8 == 0) { fetch_words(d, 1); disp = sext<1>(d.words[1]); }
    else disp = sext<0>(disp8);
    d.data = (opw(d) >> 8) & 15;
    // The base is the address after the opcode, even when a displacement word follows. 0x60FE at
    // 0x1000 has displacement -2 and branches to itself.
    d.target = static_cast<int32_t>(d.address + 2 + disp);
    d.target_valid = 1;
}

void dec_dbcc(M68kDecoded& d) {
    d.reg = reg0(d);
    d.data = (opw(d) >> 8) & 15;
    fetch_words(d, 1);
    d.target = static_cast<int32_t>(d.address + 2 + sext<1>(d.words[1]));
    d.target_valid = 1;
}

void dec_word(M68kDecoded& d) {
    fetch_words(d, 1);
    d.data = d.words[1];
}

void dec_trap(M68kDecoded& d) { d.data = opw(d) & 15; }

void dec_link(M68kDecoded& d) {
    d.reg = reg0(d);
    fetch_words(d, 1);
    d.data = sext<1>(d.words[1]);
}

void dec_reg0(M68kDecoded& d) {
    d.reg = reg0(d);
    d.src_ea = opw(d) & 63;
}

void dec_movem(M68kDecoded& d) {
    d.src_ea = opw(d) & 63;
    fetch_words(d, 1);
    // The mask precedes the extension words of the EA, which is why ex_movem starts its cursor one
    // word later.
    d.data = d.words[1];
    consume_ea_ext(&d, d.src_ea, d.size);
}

void dec_x(M68kDecoded& d) {
    d.reg = reg9(d);
    d.src_ea = opw(d) & 63;
    d.memory_form = static_cast<uint8_t>((opw(d) >> 3) & 1);
}

void dec_exg(M68kDecoded& d) {
    d.reg = reg9(d);
    d.src_ea = opw(d) & 63;
}

void dec_shift_reg(M68kDecoded& d) {
    d.reg = reg0(d);
    d.src_ea = opw(d) & 63;
    // count 1-8, or the number of the data register that holds it (bit 5)
    d.data = static_cast<uint32_t>((opw(d) & 0x20) ? reg9(d) : (reg9(d) == 0 ? 8 : reg9(d)));
}

void dec_shift_mem(M68kDecoded& d) {
    d.src_ea = opw(d) & 63;
    d.memory_shift = 1;
    consume_ea_ext(&d, d.src_ea, 1);
}

void dec_movep(M68kDecoded& d) {
    d.reg = reg9(d);
    // The opcode has mode 1 in these bits although the operand is d16(An), so the EA is built as
    // mode 5 from the register number alone.
    d.src_ea = 0x28 | (opw(d) & 7);
    fetch_words(d, 1);
}

// Taking the second word gives the record a length of 4 even though the instruction is refused.
void dec_bad_long(M68kDecoded& d) { fetch_words(d, 1); }

// Indexed by the shape in a rule, so the order must match the shape constants. The assertion below
// checks only the number of entries and would not notice two swapped ones.
constexpr M68kDecodeFn kShapeDecoders[] = {
    dec_none, dec_ea, dec_imm, dec_bit_imm, dec_move, dec_quick, dec_moveq, dec_branch, dec_dbcc,
    dec_word, dec_trap, dec_link, dec_reg0, dec_movem, dec_x, dec_exg, dec_shift_reg, dec_shift_mem,
    dec_movep, dec_bad_long,
};
static_assert(sizeof(kShapeDecoders) / sizeof(kShapeDecoders[0]) == kShapeBadLong + 1);

int refuse_undecodable(const M68kDecoded& d, uint32_t*) { return refuse(d); }

// --------------------------------------------------------------------------------------------
// Pattern matching
struct Pattern {
    // mask marks the bits a pattern fixes, match holds their values; an opcode fits when (op &
    // mask) == match.
    uint16_t mask, match;
};

// Spaces are skipped, and a character other than 0 or 1 leaves its bit free. "0111 ---0 ---- ----"
// gives mask 0xF100 and match 0x7000.
Pattern parse(const char* p) {
    Pattern r{0, 0};
    int bit = 15;
    for (; *p && bit >= 0; ++p) {
        if (*p == ' ') continue;
        if (*p == '0' || *p == '1') {
            r.mask |= static_cast<uint16_t>(1u << bit);
            if (*p == '1') r.match |= static_cast<uint16_t>(1u << bit);
        }
        --bit;
    }
    return r;
}

// Class bit of an EA field: modes 0-6, then mode 7 registers 0-4; -1 for 7.5-7.7.
int ea_bit(uint32_t ea) {
    if ((ea >> 3) < 7) return static_cast<int>(ea >> 3);
    return (ea & 7) <= 4 ? 7 + static_cast<int>(ea & 7) : -1;
}

// kEaNone means the low bits are not an EA and must not be checked, so it accepts everything.
// Otherwise the class needs the bit for this mode, and 7.5-7.7 always fail.
bool ea_ok(uint16_t cls, uint32_t ea) {
    if (cls == kEaNone) return true;
    int b = ea_bit(ea);
    return b >= 0 && (cls >> b) & 1;
}

// Operand size of an opcode under a rule, or -2 when the size field does not match.
int rule_size(SizeField f, uint32_t op) {
    switch (f) {
    // -1 means the instruction has no size and is still a match; only -2 rejects the opcode.
    case kSzNone: return -1;
    case kSzByte: return 0;
    case kSzWord: return 1;
    case kSzLong: return 2;
    case kSz67: { int s = static_cast<int>((op >> 6) & 3); return s == 3 ? -2 : s; }
    case kSzMove: { int s = static_cast<int>((op >> 12) & 3); return s == 1 ? 0 : s == 3 ? 1 : s == 2 ? 2 : -2; }
    case kSz8: return (op >> 8) & 1 ? 2 : 1;
    case kSz6: return (op >> 6) & 1 ? 2 : 1;
    // Bit operations work on 32 bits in a data register and on a byte elsewhere.
    case kSzBit: return (op & 0x38) == 0 ? 2 : 0;
    // Size 3 belongs to Scc and DBcc. An address register operand is treated as long whatever the
    // field says.
    case kSzQuick: { int s = static_cast<int>((op >> 6) & 3); return s == 3 ? -2 : (op & 0x38) == 0x08 ? 2 : s; }
    }
    return -2;
}

void build_tables() {
    // The order decides who keeps an opcode claimed by two rules: the earlier list, and within a
    // list the earlier row.
    const RuleList lists[] = {rules_arith(), rules_data(), rules_shift(), rules_control()};
    std::vector<const Rule*> owner(65536, nullptr);
    int conflicts = 0;
    for (const RuleList& list : lists) {
        for (int i = 0; i < list.count; ++i) {
            const Rule& r = list.rules[i];
            const Pattern p = parse(r.pattern);
            for (uint32_t op = 0; op < 65536; ++op) {
                if ((op & p.mask) != p.match) continue;
                const int size = rule_size(r.size, op);
                if (size == -2 || !ea_ok(r.ea, op & 63)) continue;
                if (r.dst != kEaNone && !ea_ok(r.dst, ((op >> 3) & 0x38) | ((op >> 9) & 7))) continue;
                if (r.extra && !r.extra(op)) continue;
                if (owner[op]) {
                    // Only the first eight clashes are printed, but all are counted.
                    if (++conflicts <= 8)
                        std::fprintf(stderr, "[m68k] opcode $%04X bound by %s and %s\n", op,
                                     m68k_op_name(owner[op]->op), m68k_op_name(r.op));
                    continue;
                }
                owner[op] = &r;
                s_decode_fn[op] = kShapeDecoders[r.shape];
                // Unsized rules take their executor from slot 0; the rest use 0, 1 or 2 for byte,
                // word or long.
                s_exec_fn[op] = r.exec[size < 0 ? 0 : size];
                s_op[op] = static_cast<uint8_t>(r.op);
                s_size[op] = static_cast<int8_t>(size);
            }
        }
    }
    // Opcodes that no rule claimed become one-word records that are refused on execution, so the
    // tables have no empty entries.
    for (uint32_t op = 0; op < 65536; ++op) {
        if (owner[op]) continue;
        s_decode_fn[op] = dec_none;
        s_exec_fn[op] = refuse_undecodable;
        s_op[op] = kOpNone;
        s_size[op] = -1;
    }
    // Set last, since a value of 0 or more is the sign that the tables are ready.
    s_conflicts = conflicts;
}
static_assert(kOpCount <= 256);
}  // namespace

// May be called repeatedly: the tables are built once, and a bus view that is already set up is
// not replaced.
void m68k_interp_init() {
    if (s_conflicts < 0) build_tables();
    if (!s_busview.bytes && !s_busview.fetch8) s_busview_init();
}

int m68k_interp_table_conflicts() {
    // Forces the build, so the caller gets a real count and not the -1 marker.
    m68k_interp_init();
    return s_conflicts;
}

void consume_ea_ext(M68kDecoded* rec, uint32_t ea, int size) {
    const uint32_t mode = ea >> 3, r = ea & 7;
    int n = 0;
    // Displacement and indexed modes take one word. In mode 7, abs.L takes two, an immediate two
    // for long and one otherwise, and registers 5-7 none.
    if (mode == 5 || mode == 6) n = 1;
    else if (mode == 7) n = r == 1 ? 2 : r == 4 ? (size == 2 ? 2 : 1) : r <= 3 ? 1 : 0;
    fetch_words(*rec, n);
}

int m68k_decode(uint32_t address, M68kDecoded* rec) {
    if (s_conflicts < 0) m68k_interp_init();
    // fetch_words appends at word_count, so it must start at 0; clearing also resets target_valid
    // and the EA fields that some decoders leave unset.
    std::memset(rec, 0, sizeof(*rec));
    M68kDecoded& d = *rec;
    d.address = address;
    fetch_words(d, 1);
    const uint32_t w = d.words[0];
    d.operation = s_op[w];
    // Size and operation must be in place before the decoder runs, because it uses them to count
    // extension words.
    d.size = s_size[w];
    // Marks that no register is named, as 0 would mean D0 or A0.
    d.reg = -1;
    s_decode_fn[w](d);
    // Valid only now that the decoder has fetched all extension words.
    d.length = 2 * d.word_count;
    return 1;
}

int exec_one(const M68kDecoded* rec, uint32_t* next_pc) {
    // Marked before execution, so a refused instruction is recorded as well.
    m68k_exec_coverage_mark(rec->address);
    // Needs a record filled by m68k_decode, which also makes sure the table is built. When the
    // executor refuses, *next_pc is not written.
    return s_exec_fn[rec->words[0]](*rec, next_pc);
}
