// Passes of an HV-counter poll counted instead of run. A pass that went round again leaves the
// same registers and flags whenever the counter reads what the value register holds, and the
// counter only moves while the game fiber is parked; so the passes up to the first one whose
// checks could fire (budget yield, watchdogs, the loop counter running out) are charged here in
// one block with exactly the counts, budget stamps and register they would have left.
#include <algorithm>

#include "machine/fiber.h"
#include "machine/gbus.h"
#include "machine/glue.h"
#include "machine/gvdp.h"
#include "machine/m68k_memory.h"
#include "machine/machine.h"
#include "machine/routine_helpers.h"

namespace {

constexpr uint32_t kMaskShift = 8;

// The chunk-budget check of a read yields before it reads when a latched VINT is deliverable.
bool vint_would_yield() {
    return s_own_vint_latched && !s_irq_in_progress && ((g_cpu.sr >> kMaskShift) & 7u) <= kMaskLevelVintDeliverable;
}

// The byte the poll's read would return: the HV counter unless the battery window lies over it.
uint32_t port_byte(uint32_t port) {
    if (gbus_battery_hit(&g_machine.bus, port & ~1u)) [[unlikely]] return glue_peek8(port);
    const uint16_t w = gvdp_hv_counter(g_machine.bus.vdp);
    return (port & 1) ? (w & 0xFFu) : (w >> 8);
}

// Passes whose every check leaves the chunk open: `room` is what the budget has left at the
// current time, a pass's read checks `read_at` cycles into it and, once the accumulator is past
// both levels, every instruction's epilogue checks too.
uint32_t passes_in_budget(int64_t room, uint32_t cycles, uint32_t read_at, uint32_t limit) {
    if (room <= read_at) return 0;
    uint32_t n = std::min(limit, static_cast<uint32_t>(room - read_at - 1) / cycles + 1);
    const uint32_t level = std::max(g_vblank_threshold, kBudgetCheckLevel);
    if (n && uint64_t{g_cycle_accumulator} + uint64_t{n} * cycles >= level && room <= int64_t{n} * cycles) n -= 1;
    return n;
}

}  // namespace

void m68k_hv_poll_repeat(uint32_t port, int value_reg, int counter_reg, uint32_t insns, uint32_t cycles,
                         uint32_t read_at) {
    NativeRegisterBudget& b = g_native_register_budget;
    if (g_m68k_reference_paths || !b.interleave || b.vblank_service) return;
    if (b.clock_divisor > 1 && !s_irq_in_progress) return;      // divided charges carry a remainder
    if (vint_would_yield() || port_byte(port) != (g_cpu.d[value_reg] & 0xFFu)) return;
    const uint32_t t = g_audio_cycle_counter;
    const uint32_t s = b.cycle_stamp;
    if (s > t) return;
    // Up to the DBF falling through; the watchdogs and the counters' range are far off in practice
    // and leave every pass to run near them.
    const uint32_t n = passes_in_budget(int64_t{b.cycles_left} - (t - s), cycles, read_at, g_cpu.d[counter_reg] & 0xFFFFu);
    if (!n) return;
    const uint64_t spent64 = uint64_t{n} * cycles;
    if (g_native_insn_count - b.insn_mark + uint64_t{n} * insns > kInsnWatchdogLimit ||
        uint64_t{s_watchdog_counter} + n >= kBusWatchdogLimit || t + spent64 > UINT32_MAX ||
        g_cycle_accumulator + spent64 > UINT32_MAX)
        return;

    const uint32_t spent = static_cast<uint32_t>(spent64);
    g_native_insn_count += uint64_t{n} * insns;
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
    m68k_count_plain_reads(n);
    m68k_set_d16(counter_reg, (g_cpu.d[counter_reg] - n) & 0xFFFFu);
}
