// The out-of-line checks of the instruction epilogue: the instruction watchdog, the chunk budget
// charge and its yields, the span test and the VINT test after a status-register store.
#include "machine/glue.h"

#include <cstdlib>

#include "diagnostics/crash_report.h"
#include "machine/fiber.h"
#include "guest/guest_state.h"

namespace {

constexpr uint32_t kSrMaskShift = 8;
constexpr uint32_t kMaskVintDeliverable = 5;
constexpr int kZ80RamBytes = 8192;
constexpr int kZ80AroundPc = 8;

// The interrupt mask is bits 8 to 10 of SR: 0x2500 gives 5, which still lets a VINT through.
uint32_t sr_mask() { return (g_cpu.sr >> kSrMaskShift) & 7u; }

[[noreturn]] void instruction_watchdog(uint64_t insns) {
    char reason[160];
    std::snprintf(reason, sizeof reason, "instruction watchdog: %llu native insns without yielding",
                  static_cast<unsigned long long>(insns));
    const GenesisBus& bus = g_machine.bus;
    const uint16_t z80pc = g_machine.z80.pc;
    int nonzero = 0;
    for (uint8_t b : bus.z80_ram) nonzero += b != 0;
    std::fprintf(stderr,
                 "[OWN-DIAG] cpuPC=$%06X z80pc=$%04X z80_run=%d busreq=%d reset_off=%d bank=$%03X nz_z80ram=%d "
                 "ram_F00D=$%02X ram_F00A=$%02X%02X\n",
                 g_cpu.pc, z80pc, bus.reset_released && !bus.bus_request ? 1 : 0, bus.bus_request,
                 bus.reset_released, bus.bank, nonzero, g_ram[0xF00D], g_ram[0xF00A], g_ram[0xF00B]);
    std::fputs("[OWN-DIAG] z80_ram[0..0x1F]:", stderr);
    for (int i = 0; i < 32; ++i) std::fprintf(stderr, " %02X", bus.z80_ram[i]);
    std::fprintf(stderr, "  | around z80pc[$%04X-8..+8]:", z80pc);
    // Signed indexes let the window start below zero: a PC of 4 prints bytes 0 to 12, and
    // positions outside Z80 RAM are skipped.
    for (int i = int{z80pc} - kZ80AroundPc; i <= int{z80pc} + kZ80AroundPc; ++i) {
        if (i >= 0 && i < kZ80RamBytes) std::fprintf(stderr, " %02X", bus.z80_ram[i]);
    }
    std::fputs("\n", stderr);
    crash_report_dump_persistent(reason, 0, 0, g_frame_count);
    std::fputs("\n  Bus access history is absent from this build.\n", stderr);
    std::exit(2);
}

// The site is stored before the switch because the main fiber runs during it. The call returns
// when the game fiber is resumed.
void yield_to_main(int32_t site) {
    s_watchdog_counter = 0;
    s_yield_site = site;
    fiber_switch(s_main_fiber);
}

}  // namespace

void glue_check_vblank() {
    const uint64_t insns = g_native_insn_count - g_native_register_budget.insn_mark;
    if (insns > kInsnWatchdogLimit) instruction_watchdog(insns);
    const NativeRegisterBudget& b = g_native_register_budget;
    // Below kBudgetCheckLevel the chunk is not charged here, even if the accumulator has passed
    // the lower VINT threshold.
    if (b.interleave && !b.vblank_service && g_cycle_accumulator >= kBudgetCheckLevel) check_cycle_budget();
}

// The PC goes past the finished instruction first: a state saved while the game is parked here
// resumes on the floor at the next one instead of running this one again.
void glue_check_vblank_at(uint32_t next_pc) {
    g_cpu.pc = next_pc;
    glue_check_vblank();
}

void glue_check_vblank_charged(uint32_t insn_pc) {
    g_cpu.pc = insn_pc;
    // Stays 1 for as long as the fiber is parked inside the check, and drops back to 0 only after
    // it resumes.
    s_yield_charged = 1;
    glue_check_vblank();
    s_yield_charged = 0;
}

void check_cycle_budget() {
    NativeRegisterBudget& b = g_native_register_budget;
    const uint32_t d = b.clock_divisor;
    const uint32_t s = b.cycle_stamp;
    uint32_t t = g_audio_cycle_counter;
    // With no divisor, or inside a pending handler, cycles count one to one and need no stall
    // split.
    if (d <= 1 || s_irq_in_progress) {
        s_main_cpu_stalls = 0;
        if (s < t) b.cycles_left -= static_cast<int32_t>(t - s);
    } else if (s >= t) {
        // The counter is not ahead of the stamp, so nothing is charged and the stamp simply
        // follows it below.
        s_main_cpu_stalls = 0;
    } else {
        // Guest time runs at 1/D of the instruction cycles; DMA stalls are charged whole.
        const uint32_t elapsed = t - s;
        // Capped so that the subtraction below cannot wrap.
        const uint32_t stalls = s_main_cpu_stalls < elapsed ? s_main_cpu_stalls : elapsed;
        // Example with D = 3, stamp 1000, counter 1100, 40 stall cycles and remainder 1: q is 61,
        // the new remainder is 1, the counter becomes 1000 + 40 + 20 = 1060 and 60 cycles are
        // charged.
        const uint64_t q = uint64_t{elapsed - stalls} + s_main_cpu_clock;
        s_main_cpu_clock = static_cast<uint32_t>(q % d);
        t = s + stalls + static_cast<uint32_t>(q / d);
        g_audio_cycle_counter = t;
        s_main_cpu_stalls = 0;
        if (s < t) b.cycles_left -= static_cast<int32_t>(t - s);
    }
    // Moved before any yield, otherwise the same cycles would be charged again on the next call.
    b.cycle_stamp = t;
    if (b.cycles_left <= 0) {
        g_chunk_yield_count += 1;
        s_watchdog_counter = 0;
        int here = 0;
        if (s_game_stack_top && s_current == s_game_fiber) game_stack_note("cycle-budget", &here);
        yield_to_main(kYieldBudget);
    } else if (s_own_vint_latched && !s_irq_in_progress && sr_mask() <= kMaskVintDeliverable) {
        yield_to_main(kYieldVintUnmasked);
    }
}

int genesis_native_register_span_ready(uint32_t insns, uint32_t cycles) {
    const uint32_t a = g_cycle_accumulator;
    const uint32_t h = g_vblank_threshold;
    const uint32_t t = g_audio_cycle_counter;
    const uint64_t i = g_native_insn_count;
    const NativeRegisterBudget& b = g_native_register_budget;
    const uint64_t m = b.insn_mark;
    // Short of the threshold no out-of-line check can fall inside the span.
    if (h <= kBudgetCheckLevel && a < h && cycles < h - a) return 1;
    if (i - m > kInsnWatchdogLimit) return 0;
    if (m + kInsnWatchdogLimit + 1 - i <= insns) return 0;
    // Neither 32-bit counter may wrap within the span.
    if (cycles >= UINT32_MAX - a || cycles >= UINT32_MAX - t) return 0;
    if (!b.interleave || b.vblank_service) return 1;
    if (a < kBudgetCheckLevel) return cycles < kBudgetCheckLevel - a;
    // Divided time has to be rescaled by check_cycle_budget, so such a span is never taken as one
    // block.
    if (b.clock_divisor >= 2 || b.cycles_left <= 0 || t < b.cycle_stamp) return 0;
    const uint32_t spent = t - b.cycle_stamp;
    const uint32_t left = static_cast<uint32_t>(b.cycles_left);
    // Cycles run since the stamp are not yet charged. With 500 left and 200 spent, a span of 299
    // passes and 300 does not, leaving the yield to the normal check.
    return spent < left && cycles < left - spent;
}

void glue_sr_written() {
    const NativeRegisterBudget& b = g_native_register_budget;
    if (b.interleave && s_own_vint_latched && !b.vblank_service && !s_irq_in_progress &&
        sr_mask() <= kMaskVintDeliverable) {
        // Yields at once instead of waiting for the next budget check, and charges no cycles.
        yield_to_main(kYieldVintUnmasked);
    }
}
