// Passes of an HV-counter poll counted instead of run. A pass that went round again leaves the
// same registers and flags whenever the counter reads what the value register holds, and the
// counter only moves while the game fiber is parked; so the passes up to the first one whose
// checks could fire (budget yield, watchdogs, the loop counter running out) are charged here in
// one block with exactly the counts, budget stamps and register they would have left.
#include <algorithm>

#include "machine/fiber.h"
#include "machine/gbus.h"
#include "machine/glue.h"
#include "machine/m68k_memory.h"
#include "machine/machine.h"
#include "machine/routine_helpers.h"

namespace {

constexpr uint32_t kMaskShift = 8;

// The chunk-budget check of a read yields before it reads when a latched VINT is deliverable.
bool vint_would_yield() {
    return s_own_vint_latched && !s_irq_in_progress && ((g_cpu.sr >> kMaskShift) & 7u) <= kMaskLevelVintDeliverable;
}

// Passes whose every check leaves the chunk open: `room` is what the budget has left at the
// current time, a pass's read checks `read_at` cycles into it and, once the accumulator is past
// both levels, every instruction's epilogue checks too.
uint64_t passes_in_budget(int64_t room, uint32_t cycles, uint32_t read_at, uint64_t limit) {
    if (room <= read_at) return 0;
    uint64_t n = std::min<uint64_t>(limit, static_cast<uint64_t>(room - read_at - 1) / cycles + 1);
    const uint64_t level = std::max(g_vblank_threshold, kBudgetCheckLevel);
    if (n && g_cycle_accumulator + n * cycles >= level && room <= static_cast<int64_t>(n * cycles)) n -= 1;
    return n;
}

}  // namespace

void m68k_hv_poll_repeat(uint32_t port, int value_reg, int counter_reg, uint32_t insns, uint32_t cycles,
                         uint32_t read_at) {
    NativeRegisterBudget& b = g_native_register_budget;
    if (g_m68k_reference_paths || !b.interleave || b.vblank_service) return;
    if (b.clock_divisor > 1 && !s_irq_in_progress) return;      // divided charges carry a remainder
    if (vint_would_yield() || glue_peek8(port) != (g_cpu.d[value_reg] & 0xFFu)) return;
    const uint32_t t = g_audio_cycle_counter;
    const uint32_t s = b.cycle_stamp;
    const uint64_t ran = g_native_insn_count - b.insn_mark;
    if (s > t || ran > kInsnWatchdogLimit || s_watchdog_counter + 1 >= kBusWatchdogLimit) return;
    uint64_t limit = g_cpu.d[counter_reg] & 0xFFFFu;            // passes before the DBF falls through
    limit = std::min<uint64_t>(limit, (kInsnWatchdogLimit - ran) / insns);
    limit = std::min<uint64_t>(limit, kBusWatchdogLimit - 1 - s_watchdog_counter);
    limit = std::min<uint64_t>(limit, (UINT32_MAX - std::max(t, g_cycle_accumulator)) / cycles);
    const uint64_t n = passes_in_budget(int64_t{b.cycles_left} - (t - s), cycles, read_at, limit);
    if (!n) return;

    const uint32_t spent = static_cast<uint32_t>(n * cycles);
    g_native_insn_count += n * insns;
    g_audio_cycle_counter = t + spent;
    g_cycle_accumulator += spent;
    // The last check: the last instruction's epilogue once past both levels, else the last read.
    const uint32_t last = g_cycle_accumulator >= std::max(g_vblank_threshold, kBudgetCheckLevel)
                              ? t + spent
                              : t + spent - cycles + read_at;
    b.cycles_left -= static_cast<int32_t>(last - s);
    b.cycle_stamp = last;
    s_main_cpu_stalls = 0;
    g_native_poll_passes += n;
    m68k_count_plain_reads(static_cast<uint32_t>(n));
    m68k_set_d16(counter_reg, (g_cpu.d[counter_reg] - static_cast<uint32_t>(n)) & 0xFFFFu);
}
