#include "machine/resume_floor.h"

#include <cstdio>
#include <cstdlib>
#include <initializer_list>

#include "diagnostics/crash_report.h"
#include "diagnostics/stage_report.h"
#include "machine/calls.h"
#include "machine/cycle_table.h"
#include "machine/dispatch.h"
#include "machine/m68k_interp_internal.h"
#include "machine/routine_helpers.h"

uint32_t s_resume_floor_pc;
int32_t s_resume_active;
uint64_t g_resume_insns;
uint64_t g_resume_frames;

namespace {

uint64_t s_resume_span_frames;              // frames of the running span

uint32_t cost_of(const M68kDecoded* d) {
    const int t = m68k_translated_cycles(d->address);
    if (t >= 0) return static_cast<uint32_t>(t);
    const int k = interp_estimate_cycles(d);
    return static_cast<uint32_t>(k < 0 ? 4 : k);
}

// The JSR or BSR that pushed `ret`, when it is a translated site: natively its cycles are charged
// once its callee returns, so an RTS of the floor returning to it charges them. Flat-capable sites
// charged theirs at the call.
uint32_t deferred_call_cost(uint32_t ret) {
    for (uint32_t length : {2u, 4u, 6u}) {
        const uint32_t site = (ret - length) & 0xFFFFFFu;
        const int cycles = m68k_translated_cycles(site);
        if (cycles < 0 || (site >= kFlatRangeLow && site < kFlatRangeHigh)) continue;
        M68kDecoded call;
        m68k_decode(site, &call);
        if ((call.operation == kOpJsr || call.operation == kOpBsr) && static_cast<uint32_t>(call.length) == length)
            return static_cast<uint32_t>(cycles);
    }
    return 0;
}

[[noreturn]] void refused(const M68kDecoded* d) {
    char text[96];
    std::snprintf(text, sizeof text, "resume floor refused $%04X at $%06X", d->words[0], d->address);
    crash_report_dump_persistent(text, static_cast<int>(d->address), 0, g_frame_count);
    std::exit(2);
}

}  // namespace

int m68k_translated_cycles(uint32_t address) {
    uint32_t lo = 0, hi = k_m68k_cycle_rows;
    while (lo < hi) {
        const uint32_t mid = (lo + hi) / 2;
        if (k_m68k_cycles[mid].address < address)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo < k_m68k_cycle_rows && k_m68k_cycles[lo].address == address ? static_cast<int>(k_m68k_cycles[lo].cycles)
                                                                          : -1;
}

void glue_resume_floor(uint32_t pc) {
    m68k_interp_init();
    s_resume_active = 1;
    // Parked in its wait, the game goes on after it; parked inside an instruction, the
    // instruction runs again from its start, its yielding read not yielding twice; parked in the
    // check of one charged before its effects, its effects come without a second charge.
    if (s_yield_site == kYieldWaitVint)
        glue_vblank_wait_done();
    else if (s_yield_site == kYieldSpinRead || s_yield_site == kYieldZ80Poll)
        s_access_resumed = 1;
    bool charged = s_yield_charged != 0;
    s_yield_charged = 0;
    g_cpu.pc = pc & 0xFFFFFFu;
    gunit(kUnitFloorRuns) += 1;
    uint32_t depth = 0;  // calls the floor itself made and has not returned from
    for (;; charged = false) {
        M68kDecoded d;
        m68k_decode(g_cpu.pc, &d);
        const uint32_t next = (d.address + static_cast<uint32_t>(d.length)) & 0xFFFFFFu;
        const uint32_t cost = cost_of(&d);
        // Interpreted, whatever the end-of-run counters otherwise assume of charged instructions.
        g_resume_insns += 1;
        g_m68ki_retired_accounted_insns += 1;
        gunit(kUnitFloorInsns) += 1;
        if ((d.operation == kOpJsr || d.operation == kOpBsr) && d.target_valid) {
            const uint32_t target = static_cast<uint32_t>(d.target) & 0xFFFFFFu;
            if (GuestRoutine r = dispatch_lookup(target)) {
                // Native levels unwinding past a floor call have nowhere further to go: the floor goes on.
                const bool unwound = charged ? m68k_jsr<false>(d.address, next, target, r, cost)
                                             : m68k_jsr(d.address, next, target, r, cost);
                if (unwound) *g_rte_pending_ptr = 0;
                g_cpu.pc = next;
                continue;
            }
        }
        if (d.operation == kOpRts) {
            const uint32_t ret = g_m68ki_bus.peek32(g_cpu.a[7]) & 0xFFFFFFu;
            g_cpu.a[7] += 4;
            g_cpu.pc = ret;
            if (!charged) m68k_charge(cost, ret);
            if (depth) {
                --depth;
            } else if (const uint32_t call = deferred_call_cost(ret)) {
                m68k_charge(call, ret);
            }
            continue;
        }
        if (d.operation == kOpStop) {
            if (!charged) m68k_charge_first(cost, d.address);
            g_cpu.sr = static_cast<uint16_t>(d.data & kSrMovable);
            g_cpu.pc = next;
            if (!g_native_register_budget.vblank_service && !s_irq_in_progress) {
                s_watchdog_counter = 0;
                s_native_vblank_completed = 0;
                glue_yield_for_vblank();
            }
            continue;
        }
        uint32_t after = 0;
        s_illegal_ea = 0;
        if (exec_one(&d, &after) || s_illegal_ea) refused(&d);
        if (d.operation == kOpJsr || d.operation == kOpBsr) ++depth;
        g_cpu.pc = after & 0xFFFFFFu;
        if (!charged) m68k_charge(cost, g_cpu.pc);
    }
}

void glue_resume_note_frame() {
    if (s_resume_active) ++s_resume_span_frames;
}

void glue_resume_stop() {
    g_resume_frames += s_resume_span_frames;
    s_resume_span_frames = 0;
    s_resume_active = 0;
}

uint64_t glue_resume_frames() {
    return g_resume_frames + s_resume_span_frames;
}

void glue_resume_report() {
    if (!g_resume_insns) return;
    std::printf("[resume] %llu frames in resume mode, %llu instructions on the floor\n",
                static_cast<unsigned long long>(glue_resume_frames()), static_cast<unsigned long long>(g_resume_insns));
}

// Parks in the wait or at the first access of an instruction; not inside a handler (its native
// caller holds the interrupted registers) and not before the game ever ran.
bool glue_resume_possible(uint32_t yield_site, int handler_running) {
    if (handler_running) return false;
    return yield_site == kYieldWaitVint || yield_site == kYieldBudget || yield_site == kYieldSpinRead ||
           yield_site == kYieldZ80Poll || yield_site == kYieldVintUnmasked;
}
