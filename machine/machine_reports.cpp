/*
 * Prints counters gathered over the run as tagged lines on standard error. The Z80 step counters
 * appear twice: raw after the stage report, and as a percentage in the share report. Both
 * processors' shares go through one formatter, the 68000's only after instructions counted on both
 * sides are separated.
 */
#include "machine/machine_reports.h"

#include <cstdio>

#include "diagnostics/stage_report.h"
#include "machine/glue.h"
#include "machine/m68k_interp.h"
#include "machine/m68k_memory.h"
#include "z80/z80.h"

void print_stage_report(uint64_t frames) {
    // A zero result here drops the Z80 line as well.
    if (!gstage_print_report(frames)) return;
    std::fprintf(stderr, "[Z80-AOT] cycles=%llu native_steps=%llu fallback_steps=%llu fallback_unique_pcs=%u\n",
                 static_cast<unsigned long long>(g_z80.cycles), static_cast<unsigned long long>(s_native_steps),
                 static_cast<unsigned long long>(s_fallback_steps), s_fallback_unique_pcs);
    std::fflush(stderr);
}

void report_z80_sync() {
    // Variadic arguments are not converted to the format's type, so each counter is cast to match
    // its %llu or %lu.
    std::fprintf(stderr,
                 "[Z80-SYNC] service_syncs=%llu runs=%llu z80_cycles=%llu halted_advances=%llu halted_z80_cycles=%llu "
                 "irq_caps=%llu | poll_yields=%lu yield_fallbacks=%lu service_fallbacks=%lu unscheduled_reads=%lu\n",
                 static_cast<unsigned long long>(s_z80_sync_calls), static_cast<unsigned long long>(s_z80_sync_runs),
                 static_cast<unsigned long long>(s_z80_sync_cycles), static_cast<unsigned long long>(s_z80_sync_halted),
                 static_cast<unsigned long long>(s_z80_sync_halted_cycles),
                 static_cast<unsigned long long>(s_z80_sync_capped), static_cast<unsigned long>(g_z80poll_yields),
                 static_cast<unsigned long>(g_z80poll_fallback_hits),
                 static_cast<unsigned long>(g_z80poll_service_fallback_hits),
                 static_cast<unsigned long>(g_z80poll_unscheduled_reads));
}

namespace {

void share_line(const char* processor, uint64_t native, uint64_t interpreted) {
    // The line stays open here; one of the two branches below ends it.
    std::fprintf(stderr, "[NATIVE-SHARE] processor=%s unit=guest_instructions native=%llu interpreted=%llu native_percent=",
                 processor, static_cast<unsigned long long>(native), static_cast<unsigned long long>(interpreted));
    const uint64_t all = native + interpreted;
    // Guards the division: 3 native and 1 interpreted print 75.000000, none at all prints n/a.
    if (all == 0) std::fputs("n/a\n", stderr);
    else std::fprintf(stderr, "%.6f\n", static_cast<double>(native) * 100.0 / static_cast<double>(all));
}

}  // namespace

void report_native_instruction_share() {
    // Accounted instructions were interpreted but also charged to g_native_insn_count, as the
    // resume floor does: 1000 charged with 40 accounted leaves 960 native.
    const uint64_t accounted = g_m68ki_retired_accounted_insns;
    // Clamped, since the unsigned difference would wrap.
    const uint64_t native = g_native_insn_count > accounted ? g_native_insn_count - accounted : 0;
    share_line("M68000", native, accounted + g_m68ki_retired_capsule_returns);
    share_line("Z80", s_native_steps, s_fallback_steps);
}
