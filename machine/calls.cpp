// Calls, returns and tail calls: the push rule, JSR reconciliation off the common path, the
// tail-call drain with its work-RAM trampolines, the entry frames and the guest-exception stop.
#include "machine/calls.h"

#include <cstdio>
#include <cstdlib>

#include "diagnostics/stage_report.h"

#include "machine/dispatch.h"
#include "machine/dispatch_miss.h"
#include "machine/fiber.h"
#include "machine/glue.h"
#include "machine/m68k_memory.h"
#include "guest/guest_state.h"
#include "machine/routine_helpers.h"

NativeFrame* g_vantor_native_frame = nullptr;
uint32_t s_rte_real = 0;
uint32_t s_rte_dummy = 0;
uint32_t* g_rte_pending_ptr = &s_rte_real;
int32_t g_split_sp_popped = 0;
int32_t g_guest_stack_mode = 0;


namespace {

constexpr uint32_t kStackCeiling = 0xFFFFF8;        // a push from above lands at $FFFFF4
constexpr uint32_t kRamStart = 0xFF0000;
constexpr uint32_t kOpJmpAbsL = 0x4EF9;
constexpr uint32_t kOpJmpAbsW = 0x4EF8;
constexpr int kTrampolineStubs = 4;

uint32_t s_reported_ram_addr = UINT32_MAX;          // last unrunnable RAM code reported

uint16_t ram_word(uint32_t a) { return static_cast<uint16_t>((g_ram[a & 0xFFFFu] << 8) | g_ram[(a + 1) & 0xFFFFu]); }

[[noreturn]] void jsr_mismatch(const char* line, uint32_t site_pc, uint32_t target_pc, uint32_t pre, uint32_t slot) {
    if (target_pc == UINT32_MAX) std::fprintf(stderr, line, site_pc, pre, slot, g_cpu.a[7]);
    else std::fprintf(stderr, line, site_pc, target_pc, pre, slot, g_cpu.a[7]);
    std::fflush(stderr);
    std::exit(3);
}

bool strict_jsr_stack() { return std::getenv("GENESIS_STRICT_JSR_STACK") != nullptr; }

void charge(uint32_t cycles, uint32_t next_pc) {
    if (cycles != kNoCharge) m68k_charge(cycles, next_pc);
}

// The guest went on past this JSR's return address; where to is the outer levels' to know.
bool unwind_one(uint32_t cycles) {
    *g_rte_pending_ptr -= 1;
    charge(cycles, g_cpu.pc);
    return true;
}

void run_ram_target(uint32_t a) {
    uint64_t insns = 0;
    uint32_t bad_pc = 0, bad_op = 0;
    const int slot = g_gstage_cur;
    if (g_gstage_fine) gstage_switch(kStageM68kFloor);
    const int status = vantor_run_ram_code(a, &insns, &bad_pc, &bad_op);
    if (g_gstage_fine) gstage_switch(slot);
    gunit(kUnitRamCalls) += 1;
    gunit(kUnitRamInsns) += insns;
    if (status == 0) return;
    gunit(kUnitRamFailures) += 1;
    if (a != s_reported_ram_addr) {
        s_reported_ram_addr = a;
        std::fprintf(stderr,
                     "[dispatch][RAM] unrunnable RAM code $%06X status=%d words=%04X %04X %04X %04X bad_pc=$%06X "
                     "bad_op=$%04X\n",
                     a, status, ram_word(a), ram_word(a + 2), ram_word(a + 4), ram_word(a + 6), bad_pc, bad_op);
    }
    // A failed run may already have written memory: the miss path must not run it again.
    gunit(kUnitMisses) += 1;
    gunit(kUnitMissesSkipped) += 1;
}

void run_target(uint32_t target_pc) {
    const uint32_t t = vantor_resolve_ram_trampoline(target_pc);
    const uint32_t a = t & 0xFFFFFFu;
    if (a >= kRamStart) {
        run_ram_target(a);
        return;
    }
    if (GuestRoutine r = dispatch_lookup(t)) {
        r();
        return;
    }
    gunit(kUnitMisses) += 1;
    if (log_dispatch_miss_body(t) == 0) gunit(kUnitMissesSkipped) += 1;
}

void enter_guest(uint32_t pc) {
    NativeFrame frame{1, pc & 0xFFFFFFu, g_vantor_native_frame, nullptr};
    g_vantor_native_frame = &frame;
    vantor_drain_tailcalls(&frame);
    g_vantor_native_frame = frame.prev;
}

void record_tail(uint32_t target, GuestRoutine routine) {
    NativeFrame* head = g_vantor_native_frame;
    if (!head) vantor_tail_call(target);
    head->target_pc = target & 0xFFFFFFu;
    head->pending = 1;
    head->routine = routine;
    if (routine) g_native_direct_tails += 1;
}

}  // namespace

void vantor_push_return(uint32_t return_pc) {
    uint32_t sp = g_cpu.a[7] & 0xFFFFFFu;
    if (sp > kStackCeiling) sp = kStackCeiling;
    sp -= 4;
    // A7 moves once the push is done: a yield inside the write leaves the JSR undone.
    m68k_write32(sp, return_pc);
    g_cpu.a[7] = sp;
}

void vantor_tail_native(uint32_t target, GuestRoutine routine) { record_tail(target, routine); }

void vantor_tail_call(uint32_t target) {
    std::fprintf(stderr, "recompiled tail call without dispatch frame at $%06X\n", target & 0xFFFFFFu);
    std::fflush(stderr);
    std::exit(2);
}

uint32_t vantor_drain_tailcalls(NativeFrame* frame) {
    if (!frame->pending) return 0;
    uint64_t ref_frame = g_frame_count;
    uint32_t passes = 0;
    uint32_t target = 0;
    for (;;) {
        GuestRoutine routine = frame->routine;
        target = frame->target_pc;
        frame->pending = 0;
        frame->routine = nullptr;
        if (routine) routine();
        else run_target(target);
        if (*g_rte_pending_ptr) return target;
        if (g_frame_count == ref_frame) {
            if (++passes == kDrainRunawayPasses) {
                std::fprintf(stderr, "recompiled tail-dispatch runaway at $%06X\n", target);
                std::fflush(stderr);
                std::exit(2);
            }
        } else {
            passes = 1;
            ref_frame = g_frame_count;
        }
        if (!frame->pending) return target;
    }
}

uint32_t vantor_resolve_ram_trampoline(uint32_t address) {
    uint32_t r = address & 0xFFFFFFu;
    if (r < kRamStart) return r;
    // Only JMP stubs are followed: a JSR must push its return address, so the interpreter runs it.
    for (int stub = 0; stub < kTrampolineStubs; ++stub) {
        const uint32_t op = ram_word(r);
        if (op == kOpJmpAbsL) {
            const uint32_t t = (uint32_t{g_ram[(r + 3) & 0xFFFFu]} << 16) | (uint32_t{g_ram[(r + 4) & 0xFFFFu]} << 8) |
                               g_ram[(r + 5) & 0xFFFFu];
            if (t == r) return r;
            if (t < kRamStart) return t;
            r = t;
        } else if (op == kOpJmpAbsW) {
            const uint32_t w = ram_word(r + 2);
            if (w < 0x8000) return w;
            const uint32_t t = kRamStart | w;
            if (t == r) return r;
            r = t;
        } else {
            return r;
        }
    }
    return r;
}

bool vantor_jsr_settle(uint32_t site_pc, uint32_t return_pc, uint32_t target_pc, uint32_t pre, uint32_t slot, uint32_t cycles) {
    if (*g_rte_pending_ptr) return unwind_one(cycles);
    const uint32_t post = g_cpu.a[7];
    if (post == slot) {
        g_cpu.a[7] = slot + 4;
    } else if (post != slot + 4) {
        if (strict_jsr_stack())
            jsr_mismatch("JSR stack mismatch at $%06X -> $%06X: pre=$%08X slot=$%08X post=$%08X\n", site_pc,
                         target_pc, pre, slot);
        g_cpu.a[7] += 4;
    }
    charge(cycles, return_pc);
    return false;
}

bool vantor_jsr_dynamic_settle(uint32_t site_pc, uint32_t return_pc, uint32_t pre, uint32_t slot, uint32_t cycles) {
    constexpr char kLine[] = "dynamic JSR stack mismatch at $%06X: pre=$%08X slot=$%08X post=$%08X\n";
    const uint32_t post = g_cpu.a[7];
    if (post < slot) {
        if (*g_rte_pending_ptr) return unwind_one(cycles);
        if (strict_jsr_stack()) jsr_mismatch(kLine, site_pc, UINT32_MAX, pre, slot);
        g_cpu.a[7] += 4;
        charge(cycles, return_pc);
        return false;
    }
    if (post - slot >= 8 && (post - slot) % 4 == 0) {
        // The callee popped callers' return addresses: unwind that many native levels.
        g_cpu.a[7] = post + 4;
        *g_rte_pending_ptr = (post - slot) / 4 - 1;
        charge(cycles, g_cpu.pc);
        return true;
    }
    if (*g_rte_pending_ptr) return unwind_one(cycles);
    if (post == slot) {
        g_cpu.a[7] = slot + 4;
    } else if (post != slot + 4) {
        if (strict_jsr_stack()) jsr_mismatch(kLine, site_pc, UINT32_MAX, pre, slot);
        g_cpu.a[7] += 4;
    }
    charge(cycles, return_pc);
    return false;
}

void vantor_flat_jsr(uint32_t site_pc, uint32_t return_pc, uint32_t target_pc, GuestRoutine callee) {
    vantor_push_return(return_pc);
    if (std::getenv("GENESIS_GS_DEBUG"))
        std::fprintf(stderr, "[GS-FLAT-JSR $%06X] A7=%06X target=%06X\n", site_pc, g_cpu.a[7] & 0xFFFFFFu,
                     target_pc & 0xFFFFFFu);
    record_tail(target_pc, callee);
}

void vantor_flat_rts(uint32_t site_pc) {
    const uint32_t pc = m68k_read32(g_cpu.a[7]) & 0xFFFFFFu;
    if (std::getenv("GENESIS_GS_DEBUG"))
        std::fprintf(stderr, "[GS-FLAT-RTS $%06X] A7=%06X pc=%06X\n", site_pc, g_cpu.a[7] & 0xFFFFFFu, pc);
    g_cpu.a[7] += 4;
    record_tail(pc, nullptr);
}

void vantor_call_addr(uint32_t address) { enter_guest(address); }
void ktb_call_entry_point() { enter_guest(kEntryPointPc); }
void ktb_call_vblank() { enter_guest(kVblankHandlerPc); }
void ktb_call_hblank() { enter_guest(kHblankHandlerPc); }

void s_m68k_trap_die(uint32_t vector, uint32_t pc, uint32_t opcode) {
    std::fprintf(stderr, "[ILLEGAL] m68k trap vec=%u pc=%06X opcode=%04X \u2014 abort\n", vector, pc, opcode);
    std::fflush(stderr);
    std::abort();
}
