#include "diagnostics/stage_report.h"

#include <cstdio>

#include "machine/m68k_memory.h"
#include "sound/z80.h"

// Stage accounting is not part of this build yet: of the stage report only the Z80 step counts,
// which the Z80 runtime keeps, are printed.
void print_stage_report(uint64_t) { z80_print_report(); }

void report_z80_sync() {
    std::printf("[Z80-SYNC] service_syncs=%llu runs=%llu z80_cycles=%llu halted_advances=%llu halted_z80_cycles=%llu "
                "irq_caps=%llu | poll_yields=%lu yield_fallbacks=%lu service_fallbacks=%lu unscheduled_reads=%lu\n",
                static_cast<unsigned long long>(s_z80_sync_calls), static_cast<unsigned long long>(s_z80_sync_runs),
                static_cast<unsigned long long>(s_z80_sync_cycles), static_cast<unsigned long long>(s_z80_sync_halted),
                static_cast<unsigned long long>(s_z80_sync_halted_cycles),
                static_cast<unsigned long long>(s_z80_sync_capped), static_cast<unsigned long>(g_z80poll_yields),
                static_cast<unsigned long>(g_z80poll_fallback_hits),
                static_cast<unsigned long>(g_z80poll_service_fallback_hits),
                static_cast<unsigned long>(g_z80poll_unscheduled_reads));
}
