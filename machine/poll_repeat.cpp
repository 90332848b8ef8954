// Passes of HV-counter polls counted instead of run, inside a chunk (at the DBF) and for whole
// chunks the parked game would spend polling (from the scheduler). Either way the passes stop
// before the first one whose checks could act otherwise than letting it go round (a yield, a
// watchdog, the loop counter running out, a charge past the budget level).
#include "machine/poll_repeat.h"

#include <algorithm>

#include "machine/fiber.h"
#include "machine/gbus.h"
#include "machine/glue.h"
#include "vdp/gvdp.h"
#include "machine/m68k_memory.h"
#include "guest/guest_state.h"
#include "machine/routine_helpers.h"

namespace {

constexpr uint32_t kMaskShift = 8;

const HvPoll* s_parked = nullptr;           // the poll whose read is running (parked in its budget check)

// A budget check yields at site 5 when a latched VINT is deliverable.
bool vint_would_yield() {
    return s_own_vint_latched && !s_irq_in_progress && ((g_cpu.sr >> kMaskShift) & 7u) <= kMaskLevelVintDeliverable;
}

// The byte the poll's read would return: the HV counter unless the battery window lies over it.
uint32_t port_byte(uint32_t port) {
    if (gbus_battery_hit(&g_machine.bus, port & ~1u)) [[unlikely]] return glue_peek8(port);
    const uint16_t w = gvdp_hv_counter(g_machine.bus.vdp);
    return (port & 1) ? (w & 0xFFu) : (w >> 8);
}

// The budget checks may run undivided and find nothing to yield for.
bool checks_plain() {
    const NativeRegisterBudget& b = g_native_register_budget;
    return !g_m68k_reference_paths && b.interleave && !b.vblank_service && (b.clock_divisor <= 1 || s_irq_in_progress) &&
           !vint_would_yield() && b.cycle_stamp <= g_audio_cycle_counter;
}

// Level from which every instruction's epilogue runs the budget check too.
uint32_t epilogue_check_level() { return std::max(g_vblank_threshold, kBudgetCheckLevel); }

// `passes` passes of `poll` charged from now: instructions, cycles and the reads' counts; false
// (nothing changed) when the watchdogs or the counters' range are near.
bool charge_passes(const HvPoll& poll, uint32_t passes, uint32_t reads) {
    const uint64_t spent = uint64_t{passes} * poll.cycles;
    const uint64_t insns = uint64_t{passes} * poll.insns;
    if (g_native_insn_count - g_native_register_budget.insn_mark + insns > kInsnWatchdogLimit ||
        uint64_t{s_watchdog_counter} + reads >= kBusWatchdogLimit || g_audio_cycle_counter + spent > UINT32_MAX ||
        g_cycle_accumulator + spent > UINT32_MAX)
        return false;
    g_native_insn_count += insns;
    g_audio_cycle_counter += static_cast<uint32_t>(spent);
    g_cycle_accumulator += static_cast<uint32_t>(spent);
    g_native_poll_passes += passes;
    m68k_count_plain_reads(reads);
    return true;
}

// The budget as the check at `time` leaves it (the checks before it only split the same charge).
void budget_checked_at(uint32_t time) {
    NativeRegisterBudget& b = g_native_register_budget;
    b.cycles_left -= static_cast<int32_t>(time - b.cycle_stamp);
    b.cycle_stamp = time;
    s_main_cpu_stalls = 0;
}

}  // namespace

uint8_t m68k_poll_read8(const HvPoll& poll) {
    s_parked = &poll;
    const int v = m68k_read8(poll.port);
    s_parked = nullptr;
    return static_cast<uint8_t>(v);
}

void m68k_hv_poll_repeat(const HvPoll& poll) {
    if (!checks_plain() || port_byte(poll.port) != (g_cpu.d[poll.value_reg] & 0xFFu)) return;
    const NativeRegisterBudget& b = g_native_register_budget;
    const uint32_t t = g_audio_cycle_counter;
    // Pass k's read checks at t + (k - 1) * cycles and must leave the budget above zero; once past
    // the epilogue level the last instruction's check at the end of the last pass must too.
    const int64_t room = int64_t{b.cycles_left} - (t - b.cycle_stamp);
    if (room <= 0) return;
    uint32_t n = std::min(g_cpu.d[poll.counter_reg] & 0xFFFFu, static_cast<uint32_t>(room - 1) / poll.cycles + 1);
    const bool epilogues_check = uint64_t{g_cycle_accumulator} + uint64_t{n} * poll.cycles >= epilogue_check_level();
    if (n && epilogues_check && room <= int64_t{n} * poll.cycles) n -= 1;
    if (!n || !charge_passes(poll, n, n)) return;
    // The last check: the last instruction's epilogue once past the level, else the last read.
    const bool last_by_epilogue = g_cycle_accumulator >= epilogue_check_level();
    budget_checked_at(last_by_epilogue ? g_audio_cycle_counter : g_audio_cycle_counter - poll.cycles);
    m68k_set_d16(poll.counter_reg, (g_cpu.d[poll.counter_reg] - n) & 0xFFFFu);
}

// The parked read returns the counter; its pass and the passes after it run without any check
// acting as long as the reads' checks leave budget and no epilogue checks. The read that finds
// the budget spent yields at site 2 in the same place the game is parked now.
bool m68k_poll_chunk() {
    const HvPoll* poll = s_parked;
    if (!poll || s_yield_site != kYieldBudget || !checks_plain()) return false;
    const NativeRegisterBudget& b = g_native_register_budget;
    const int64_t room = int64_t{b.cycles_left} - (g_audio_cycle_counter - b.cycle_stamp);
    if (room <= 0) return false;
    // Passes after the parked one whose reads still find budget; the read after them yields.
    const uint32_t n = static_cast<uint32_t>(room - 1) / poll->cycles;
    const uint32_t counter = g_cpu.d[poll->counter_reg] & 0xFFFFu;
    if (counter == 0 || n > counter - 1) return false;
    if (uint64_t{g_cycle_accumulator} + uint64_t{n + 1} * poll->cycles >= epilogue_check_level()) return false;
    // The pass writes the value register, the flags and the loop counter only.
    const uint32_t value = g_cpu.d[poll->value_reg], count = g_cpu.d[poll->counter_reg];
    const uint16_t sr = g_cpu.sr;
    if (!poll->pass(port_byte(poll->port)) || !charge_passes(*poll, n + 1, n + 1)) {
        g_cpu.d[poll->value_reg] = value;
        g_cpu.d[poll->counter_reg] = count;
        g_cpu.sr = sr;
        return false;
    }
    m68k_set_d16(poll->counter_reg, (g_cpu.d[poll->counter_reg] - n) & 0xFFFFu);
    budget_checked_at(g_audio_cycle_counter);
    g_chunk_yield_count += 1;
    s_watchdog_counter = 0;
    s_yield_site = kYieldBudget;
    return true;
}

void m68k_poll_forget() { s_parked = nullptr; }
