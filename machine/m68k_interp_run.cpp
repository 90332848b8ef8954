// Running interpreted code for the drain loop: one charged step, and whole runs of code that the
// game copied into work RAM.
#include "machine/calls.h"
#include "machine/glue.h"
#include "machine/m68k_interp_internal.h"
#include "machine/routine_helpers.h"

uint64_t g_m68ki_insn_count;
uint64_t g_m68ki_retired_accounted_insns;
uint64_t g_m68ki_retired_capsule_returns;

namespace {
constexpr uint64_t kRunawayInsns = 50000000;
constexpr uint32_t kUnmappedLow = 0x400000;         // PCs in $400000-$FEFFFF leave code space
constexpr uint32_t kUnmappedHigh = 0xFEFFFF;
constexpr int kDefaultCycles = 4;

bool pc_unmapped(uint32_t pc) { return pc >= kUnmappedLow && pc <= kUnmappedHigh; }
}  // namespace

void m68k_floor_charge(const M68kDecoded* rec) {
    const int k = interp_estimate_cycles(rec);
    m68k_charge(static_cast<uint32_t>(k < 0 ? kDefaultCycles : k), g_cpu.pc);
    g_m68ki_retired_accounted_insns += 1;
}

int m68k_floor_step(const M68kDecoded* rec) {
    uint32_t next = 0;
    s_illegal_ea = 0;
    if (exec_one(rec, &next)) return 1;
    if (s_illegal_ea) {
        g_m68ki_bad_pc = rec->address;
        g_m68ki_bad_op = rec->words[0];
        return 1;
    }
    g_cpu.pc = next & 0xFFFFFF;
    m68k_floor_charge(rec);
    return 0;
}

int m68k_floor_run_limit_reached() { return g_m68ki_insn_count > kRunawayInsns; }

// Status 0 returned to the native caller (RTS/RTR at call depth 0, or an RTE outside a TRAP),
// 1 refused instruction, 2 runaway, 3 PC outside ROM and work RAM.
int vantor_run_ram_code(uint32_t address, uint64_t* insns, uint32_t* bad_pc, uint32_t* bad_op) {
    m68k_interp_init();
    g_cpu.pc = address & 0xFFFFFF;
    g_m68ki_insn_count = 0;
    g_m68ki_discover_count = 0;
    g_m68ki_bad_pc = 0;
    g_m68ki_bad_op = 0;
    int depth = 0, trap_depth = 0, status;
    M68kDecoded d;
    for (;;) {
        m68k_decode(g_cpu.pc, &d);
        if (depth == 0 && (d.operation == kOpRts || d.operation == kOpRtr)) {
            // the caller's JSR site pops the return address itself
            (void)g_m68ki_bus.read32(g_cpu.a[7] + (d.operation == kOpRtr ? 2 : 0));
            g_m68ki_retired_capsule_returns += 1;
            status = 0;
            break;
        }
        if (trap_depth == 0 && d.operation == kOpRte) {
            g_cpu.a[7] += 4u * static_cast<uint32_t>(depth);
            *g_rte_pending_ptr = 1;
            m68k_floor_charge(&d);
            status = 0;
            break;
        }
        if (m68k_floor_step(&d)) { status = 1; break; }
        switch (d.operation) {
        case kOpJsr: case kOpBsr: depth += 1; break;
        case kOpRts: case kOpRtr: depth -= 1; break;
        case kOpTrap: trap_depth += 1; break;
        case kOpRte: if (trap_depth > 0) trap_depth -= 1; break;
        default: break;
        }
        g_m68ki_insn_count += 1;
        if (m68k_floor_run_limit_reached()) { status = 2; break; }
        if (pc_unmapped(g_cpu.pc)) { status = 3; break; }
    }
    *insns = g_m68ki_insn_count;
    *bad_pc = g_m68ki_bad_pc;
    *bad_op = g_m68ki_bad_op;
    return status;
}
