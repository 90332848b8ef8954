// Dispatch misses: the call capsule (code entered by a native call, ended by the return to that
// caller), the handler capsule (a missing interrupt handler, ended by its RTE), blacklisting of
// declined code and the one-time reports.
#include "machine/dispatch_miss.h"

#include <cstdio>

#include "diagnostics/evidence.h"
#include "diagnostics/stage_report.h"
#include "machine/calls.h"
#include "machine/dispatch.h"
#include "machine/glue.h"
#include "machine/interrupts.h"
#include "machine/m68k_interp.h"
#include "machine/m68k_memory.h"
#include "guest/guest_state.h"

int32_t s_in_floor;
uint32_t s_floor_bl[kFloorBlacklistSize];
uint32_t s_floor_bl_count;
uint64_t g_miss_count_any;
uint32_t g_miss_unique_addrs[kMissReportSlots];
uint32_t g_miss_unique_count;
uint32_t s_interp_seen[kMissReportSlots];
uint32_t s_interp_seen_count;
uint64_t s_floor_unsafe_count;

namespace {

constexpr uint32_t kReportedBelow = 0x100000;       // misses above $0FFFFF are never reported
constexpr uint32_t kUnmappedLow = 0x100000;         // neither cartridge code nor work RAM
constexpr uint32_t kUnmappedHigh = 0xFEFFFF;
constexpr uint32_t kCartridgeEnd = 0x3FFFFF;       // capsules run in $000000-$3FFFFF ...
constexpr uint32_t kRamStart = 0xFF0000;            // ... and, entered by a call, in work RAM
constexpr uint16_t kBraW = 0x6000;                  // usual entry of a jump table
constexpr const char* kUnsafeReason = "capsule exit_pc != native loose-A7 return";

enum Status { kRan = 0, kRefused = 1, kRunaway = 2, kLeftArea = 3 };

struct SavedRegs {
    uint32_t d[8], a[8], pc, usp;
    uint16_t sr;
};

SavedRegs save() {
    SavedRegs s;
    for (int i = 0; i < 8; ++i) { s.d[i] = g_cpu.d[i]; s.a[i] = g_cpu.a[i]; }
    s.pc = g_cpu.pc;
    s.usp = g_cpu.usp;
    s.sr = g_cpu.sr;
    return s;
}

void restore(const SavedRegs& s) {
    for (int i = 0; i < 8; ++i) { g_cpu.d[i] = s.d[i]; g_cpu.a[i] = s.a[i]; }
    g_cpu.pc = s.pc;
    g_cpu.usp = s.usp;
    g_cpu.sr = s.sr;
}

bool listed(const uint32_t* list, uint32_t count, uint32_t a) {
    for (uint32_t i = 0; i < count; ++i)
        if (list[i] == a) return true;
    return false;
}

void blacklist(uint32_t m) {
    if (s_floor_bl_count < kFloorBlacklistSize) s_floor_bl[s_floor_bl_count++] = m;
}

bool unmapped(uint32_t a) { return a >= kUnmappedLow && a <= kUnmappedHigh; }
bool outside_call_area(uint32_t pc) { return pc > kCartridgeEnd && pc < kRamStart; }

int s_floor_outer_slot;                     // stage the capsule interrupted

void begin_capsule(uint32_t start) {
    s_floor_outer_slot = g_gstage_cur;
    if (g_gstage_fine) gstage_switch(kStageM68kFloor);
    s_in_floor = 1;
    g_m68ki_insn_count = 0;
    g_m68ki_discover_count = 0;
    g_m68ki_bad_pc = 0;
    g_m68ki_bad_op = 0;
    g_cpu.pc = start;
    m68k_interp_init();
}

void end_capsule() {
    s_in_floor = 0;
    gunit(kUnitFloorRuns) += 1;
    gunit(kUnitFloorInsns) += g_m68ki_insn_count;
    if (g_gstage_fine) gstage_switch(s_floor_outer_slot);
}

// Counts the instruction and tells whether the run went on too long.
bool runaway() {
    g_m68ki_insn_count += 1;
    return m68k_floor_run_limit_reached();
}

// A missing interrupt handler, entered at the handler's stack: runs until its own RTE, which the
// interrupt delivery performs instead (charged, not executed).
int handler_capsule(uint32_t m) {
    int level = 0, trap_level = 0;
    int status = kRan;
    begin_capsule(m);
    for (;;) {
        if (g_cpu.pc > kCartridgeEnd) { status = kLeftArea; break; }
        M68kDecoded d;
        m68k_decode(g_cpu.pc, &d);
        if (d.operation == kOpRte && level == 0 && trap_level == 0) {
            m68k_floor_charge(&d);
            break;
        }
        if (m68k_floor_step(&d)) { status = kRefused; break; }
        switch (d.operation) {
        case kOpJsr: case kOpBsr: level += 1; break;
        case kOpRts: case kOpRtr: level -= 1; break;
        case kOpTrap: trap_level += 1; break;
        case kOpRte: if (trap_level > 0) trap_level -= 1; break;
        default: break;
        }
        if (runaway()) { status = kRunaway; break; }
    }
    end_capsule();
    return status;
}

// Code entered by a native call: runs until the RTS or RTR that would pop the caller's return
// address at or above the entry stack; the caller then performs that return itself.
int call_capsule(uint32_t start, uint32_t entry_sp, uint32_t* exit_pc) {
    int status = kRan;
    *exit_pc = 0;
    begin_capsule(start);
    for (;;) {
        if (outside_call_area(g_cpu.pc)) { status = kLeftArea; break; }
        M68kDecoded d;
        m68k_decode(g_cpu.pc, &d);
        const uint32_t a7 = g_cpu.a[7];
        if ((d.operation == kOpRts && (a7 & 0xFFFFFF) >= entry_sp) ||
            (d.operation == kOpRtr && ((a7 + 2) & 0xFFFFFF) >= entry_sp)) {
            *exit_pc = m68k_read32(d.operation == kOpRtr ? a7 + 2 : a7) & 0xFFFFFF;
            g_m68ki_retired_capsule_returns += 1;
            break;
        }
        if (m68k_floor_step(&d)) { status = kRefused; break; }
        if (runaway()) { status = kRunaway; break; }
    }
    end_capsule();
    return status;
}

// Each distinct miss is reported once while the lists have room.
int report(uint32_t m) {
    const DispatchRow* row = dispatch_row_at_or_below(m);
    const bool listed_before = listed(g_miss_unique_addrs, g_miss_unique_count, m);
    if (row && row->address < m && m68k_read16(m) != kBraW) {
        if (listed_before) return 0;
        if (g_miss_unique_count < kMissReportSlots) g_miss_unique_addrs[g_miss_unique_count++] = m;
        std::fprintf(stderr,
                     "[dispatch] interior-label miss: $%06X inside func $%06X at frame %lu \u2014 likely JMP-table into "
                     "uniform instruction sequence (e.g. Duff's device). Recompiler should emit an in-function switch, "
                     "not call_by_address.\n",
                     m, row->address, static_cast<unsigned long>(g_frame_count));
        if (runtime_evidence_add(kEvidenceInteriorLabels, m, g_frame_count, "")) runtime_evidence_sync(kEvidenceInteriorLabels);
        return 0;
    }
    if (listed_before) return 0;
    std::fprintf(stderr, "dispatch miss: $%06X (frame %lu)\n", m, static_cast<unsigned long>(g_frame_count));
    if (g_miss_unique_count < kMissReportSlots) g_miss_unique_addrs[g_miss_unique_count++] = m;
    if (listed(s_interp_seen, s_interp_seen_count, m)) return 0;
    if (s_interp_seen_count < kMissReportSlots) s_interp_seen[s_interp_seen_count++] = m;
    char note[32];
    std::snprintf(note, sizeof note, "sp_ret $%06X", g_m68ki_bus.peek32(g_cpu.a[7] & 0xFFFFFF) & 0xFFFFFF);
    if (runtime_evidence_add(kEvidenceDispatchMisses, m, g_frame_count, note)) runtime_evidence_sync(kEvidenceDispatchMisses);
    return 0;
}

int reported_below_limit(uint32_t m) { return m >= kReportedBelow ? 0 : report(m); }

int run_handler_miss(uint32_t m) {
    const SavedRegs saved = save();
    const int status = handler_capsule(m);
    if (status == kRan) {
        floor_record_coverage(m, m, g_frame_count);
        runtime_evidence_sync(kEvidenceFloorCoverage);
        return 1;
    }
    restore(saved);
    blacklist(m);
    std::fprintf(stderr, "[FLOOR] declined interrupt-handler miss $%06X (status %d, opcode $%04X at $%06X); blacklisted\n",
                 m, status, g_m68ki_bad_op, g_m68ki_bad_pc);
    return 0;
}

int run_call_miss(uint32_t m) {
    const uint32_t entry_sp = g_cpu.a[7] & 0xFFFFFF;
    const uint32_t expected = g_m68ki_bus.peek32(entry_sp) & 0xFFFFFF;
    uint32_t start;
    if (m < kRamStart) {
        if (m == 0) return report(m);
        if (unmapped(m)) return 0;
        if (m & 1) return report(m);
        start = m;
    } else {
        const uint32_t t = vantor_resolve_ram_trampoline(m);
        if (((t & 0xF00000) && (t & 0xFFFFFF) <= kUnmappedHigh) || (t & 1)) {
            if (m & 1) return 0;
            start = m;                      // the stub leads nowhere runnable: run the RAM code itself
        } else {
            start = t & 0xFFFFFF;
            if (start == 0) return 0;
        }
    }
    const SavedRegs saved = save();
    uint32_t exit_pc = 0;
    const int status = call_capsule(start, entry_sp, &exit_pc);
    if (status == kRan && exit_pc != 0 && !(exit_pc & 1) && !unmapped(exit_pc) && exit_pc == expected) {
        floor_record_coverage(m, m, g_frame_count);
        for (uint32_t i = 0; i < g_m68ki_discover_count; ++i) floor_record_coverage(g_m68ki_discover[i], m, g_frame_count);
        runtime_evidence_sync(kEvidenceFloorCoverage);
        return 1;
    }
    if (status == kRan) {
        s_floor_unsafe_count += 1;
        const uint32_t a7 = g_cpu.a[7] & 0xFFFFFF;
        std::fprintf(stderr,
                     "[FLOOR][UNSAFE] miss $%06X (ran $%06X): %s \u2014 exit_pc=$%06X expected_ret=$%06X A7=$%06X "
                     "frame=%lu \u2014 declined\n",
                     m, start, kUnsafeReason, exit_pc, expected, a7, static_cast<unsigned long>(g_frame_count));
        char note[200];
        std::snprintf(note, sizeof note,
                      "run_at $%06X exit_pc $%06X expected_ret $%06X A7 $%06X D0 $%08X D1 $%08X A0 $%08X A1 $%08X SR $%04X: %s",
                      start, exit_pc, expected, a7, g_cpu.d[0], g_cpu.d[1], g_cpu.a[0], g_cpu.a[1], g_cpu.sr, kUnsafeReason);
        if (runtime_evidence_add(kEvidenceFloorUnsafe, m, g_frame_count, note)) runtime_evidence_sync(kEvidenceFloorUnsafe);
    } else {
        std::fprintf(stderr,
                     "[FLOOR] declined miss $%06X (ran $%06X, status %d, opcode $%04X at $%06X) \u2014 target not runnable "
                     "code; blacklisted\n",
                     m, start, status, g_m68ki_bad_op, g_m68ki_bad_pc);
    }
    restore(saved);
    blacklist(m);
    return reported_below_limit(m);
}

}  // namespace

int log_dispatch_miss_body(uint32_t address) {
    const uint32_t m = address & 0xFFFFFF;
    g_miss_count_any += 1;
    if (s_in_floor || listed(s_floor_bl, s_floor_bl_count, m)) return reported_below_limit(m);
    const NativeRegisterBudget& b = g_native_register_budget;
    if ((b.vblank_service || s_irq_in_progress) && (g_cpu.a[7] & 0xFFFFFF) == s_irq_entry_sp) return run_handler_miss(m);
    return run_call_miss(m);
}
