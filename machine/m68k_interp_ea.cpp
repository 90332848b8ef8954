// Operand access, condition codes and the extended and BCD arithmetic of the interpreter floor.
#include "machine/glue.h"
#include "machine/m68k_interp_internal.h"

// Holds state that the interpreter floor shares, such as the jump targets found so far and the
// illegal-operand flag, together with the arithmetic that takes X in from the previous operation.
// The extended and BCD executors fetch their operands, compute, set the CCR and write back through
// one cursor. The plain functions at the end take the size as a run-time number and pick the
// matching template. A read with rmw set leaves address updates to the write that follows on the
// same cursor.
uint32_t g_m68ki_discover[512];
uint32_t g_m68ki_discover_count;
uint32_t g_m68ki_bad_pc;
uint32_t g_m68ki_bad_op;
// Raised by ea_read and ea_write, which then carry on with 0 or skip the store; m68k_floor_step
// clears it before each instruction and refuses the instruction if it is set afterwards.
int s_illegal_ea;

namespace m68ki {

constexpr uint32_t kDiscoverMax = 512;

// Keeps each 24-bit target once, in order of discovery; when the list is full, further targets are
// dropped silently.
void discover(uint32_t target) {
    const uint32_t t = target & 0xFFFFFF;
    for (uint32_t i = 0; i < g_m68ki_discover_count; ++i)
        if (g_m68ki_discover[i] == t) return;
    if (g_m68ki_discover_count < kDiscoverMax) g_m68ki_discover[g_m68ki_discover_count++] = t;
}

void sr_store(uint32_t value, bool may_yield) {
    g_cpu.sr = static_cast<uint16_t>(value & kSrMask);
    if (may_yield && s_own_vint_latched) glue_sr_written();
}

// Result = dst + src + X or dst - src - X; Z is only ever cleared.
template <int S> void addx_subx(const M68kDecoded& d, bool is_add) {
    const int ry = static_cast<int>(d.src_ea & 7), rx = d.reg;
    M68kCursor c = cursor(d);
    uint32_t src, dst;
    if (d.memory_form) {
        // 0x20 | n is the mode -(An). The source is read first, so with Rx equal to Ry the
        // destination is the next lower operand. The rmw read has already decremented Rx, and the
        // write reuses that address.
        src = ea_read<S>(c, 0x20u | static_cast<uint32_t>(ry), false);
        dst = ea_read<S>(c, 0x20u | static_cast<uint32_t>(rx), true);
    } else {
        src = g_cpu.d[ry] & kMask<S>;
        dst = g_cpu.d[rx] & kMask<S>;
    }
    const uint32_t x = (g_cpu.sr & kX) ? 1 : 0;
    const uint32_t res = (is_add ? dst + src + x : dst - src - x) & kMask<S>;
    uint16_t f = is_add ? add_flags<S>(src, dst, res) : sub_flags<S>(src, dst, res);
    // Z survives only if it was set before and this part is zero too, so after a chain of
    // operations it describes the whole multi-word number.
    f = static_cast<uint16_t>((f & ~kZ) | (res == 0 ? (g_cpu.sr & kZ) : 0));
    set_ccr(f);
    if (d.memory_form) ea_write<S>(c, 0x20u | static_cast<uint32_t>(rx), res, true);
    else set_dreg<S>(rx, res);
}
template void addx_subx<0>(const M68kDecoded&, bool);
template void addx_subx<1>(const M68kDecoded&, bool);
template void addx_subx<2>(const M68kDecoded&, bool);

// Decimal add/subtract of two packed digits with X. The 68000 corrects the binary result digit by
// digit; V reports bit 7 changed by the correction, N is bit 7 of the result.
template <int S> void bcd(const M68kDecoded& d, int op) {
    M68kCursor c = cursor(d);
    const uint32_t x = (g_cpu.sr & kX) ? 1 : 0;
    uint32_t src, dst;
    uint32_t dst_ea = 0;
    if (op == 2) {
        dst_ea = d.src_ea;
        src = ea_read<0>(c, dst_ea, true);
        dst = 0;
    } else if (d.memory_form) {
        src = ea_read<0>(c, 0x20u | (d.src_ea & 7), false);
        dst_ea = 0x20u | static_cast<uint32_t>(d.reg);
        dst = ea_read<0>(c, dst_ea, true);
    } else {
        src = g_cpu.d[d.src_ea & 7] & 0xFF;
        dst = g_cpu.d[d.reg] & 0xFF;
    }
    uint32_t bin, res;
    bool carry;
    if (op == 0) {
        bin = dst + src + x;
        uint32_t corr = ((dst & 15) + (src & 15) + x) > 9 ? 6 : 0;
        // The limit is 0x99, not 0xFF: 0x55 + 0x45 gives 0x9A, and adding 0x66 makes 0x100, which
        // is 00 with carry.
        carry = bin > 0x99;
        if (carry) corr += 0x60;
        res = bin + corr;
    } else {
        bin = dst - src - x;
        uint32_t corr = (dst & 15) < (src & 15) + x ? 6 : 0;
        carry = dst < src + x;
        if (carry) corr += 0x60;
        res = bin - corr;
        // With valid digits a low borrow leaves at least 6 to correct. An invalid one can go below
        // zero here: 0x10 - 0x0B is 5, and 5 - 6 borrows.
        if (res & 0x100) carry = true;
    }
    const bool over = op == 0 ? (~bin & res & 0x80) : (bin & ~res & 0x80);
    res &= 0xFF;
    uint16_t f = static_cast<uint16_t>((carry ? kX | kC : 0) | (over ? kV : 0) | ((res & 0x80) ? kN : 0));
    f = static_cast<uint16_t>(f | (res == 0 ? (g_cpu.sr & kZ) : 0));
    set_ccr(f);
    if (op == 2 || d.memory_form) ea_write<0>(c, dst_ea, res, true);
    else set_dreg<0>(d.reg, res);
}
template void bcd<0>(const M68kDecoded&, int);

}  // namespace m68ki

using namespace m68ki;

uint32_t read_ea_ex(const M68kDecoded*, uint32_t ea, int size, M68kCursor* cur, int rmw) {
    switch (size) {
    case 0: return ea_read<0>(*cur, ea, rmw != 0);
    case 1: return ea_read<1>(*cur, ea, rmw != 0);
    default: return ea_read<2>(*cur, ea, rmw != 0);
    }
}

void write_ea_ex(uint32_t ea, int size, M68kCursor* cur, uint32_t value, int rmw) {
    switch (size) {
    case 0: ea_write<0>(*cur, ea, value, rmw != 0); break;
    case 1: ea_write<1>(*cur, ea, value, rmw != 0); break;
    default: ea_write<2>(*cur, ea, value, rmw != 0); break;
    }
}

// Moves the cursor past the extension words but leaves An alone for (An)+ and -(An); an operand
// without an address gives 0.
uint32_t addr_ea(const M68kDecoded*, uint32_t ea, M68kCursor* cur) {
    bool ok;
    return ea_address(*cur, ea, true, ok);
}

void flags_add(uint32_t a, uint32_t b, uint32_t result, int size) {
    set_ccr(size == 0 ? add_flags<0>(a, b, result) : size == 1 ? add_flags<1>(a, b, result) : add_flags<2>(a, b, result));
}

void flags_sub(uint32_t a, uint32_t b, uint32_t result, int size) {
    set_ccr(size == 0 ? sub_flags<0>(a, b, result) : size == 1 ? sub_flags<1>(a, b, result) : sub_flags<2>(a, b, result));
}

void flags_cmp(uint32_t a, uint32_t b, uint32_t result, int size) {
    // flags_sub overwrites X with the borrow, while a compare must keep it, so X is saved and put
    // back.
    const uint16_t x = ccr() & kX;
    flags_sub(a, b, result, size);
    set_ccr(static_cast<uint16_t>((ccr() & ~kX) | x));
}

int eval_cond(int condition) { return cond(condition); }

void do_addx_subx(const M68kDecoded* rec, int size, int is_add) {
    switch (size) {
    case 0: addx_subx<0>(*rec, is_add != 0); break;
    case 1: addx_subx<1>(*rec, is_add != 0); break;
    default: addx_subx<2>(*rec, is_add != 0); break;
    }
}

void do_bcd(const M68kDecoded* rec, int op) { bcd<0>(*rec, op); }
