/*
 * Decides when a VINT or HINT handler runs and hides its effects from the interrupted game.
 * Requests enter through glue_own_interrupt or own_raise_vint, which latch them, leave a VINT in
 * s_pending_irq for glue_run_pending_irqs, or run the handler at once through deliver_now. Both
 * ways of running a handler save the CPU state, stack mode and split counter, send RTE bookkeeping
 * to a dummy slot, and put everything back afterwards. The saved RAM window matters only for
 * handlers that run on the borrowed stack at kIrqStackTop.
 */
#include "machine/interrupts.h"

#include <cstdlib>
#include <cstring>

#include "machine/gbus.h"
#include "machine/glue.h"
#include "machine/m68k_memory.h"
#include "guest/guest_state.h"
#include "machine/scheduler.h"

int32_t s_interleave_irq = -1;
uint32_t s_irq_entry_sp;
GuestRoutine g_irq_vint_handler = ktb_call_vblank;
GuestRoutine g_irq_hint_handler = ktb_call_hblank;

namespace {

constexpr uint16_t kSrMask = 0x0700;
constexpr uint32_t kInterruptAckCycles = 44;
constexpr int kMaskVintDeliverable = 5;

int sr_mask() {
    return (g_cpu.sr >> 8) & 7;
}

// Inside a native PC scope an interrupt must wait until the open instruction is finished.
bool deferred_by_scope() {
    return s_native_pc_scope && s_native_instruction_open;
}

// Everything a handler run outside the game's own flow must give back.
struct IrqSaved {
    M68kState cpu;
    int32_t split_sp_popped;
    int32_t guest_stack_mode;
    uint32_t stamp_rebase;
    uint8_t vblank;
    uint8_t ram[kIrqSavedRamBytes];
};

void save_ram(uint8_t* out) {
    std::memcpy(out, g_ram + kIrqSavedRamStart, kIrqSavedRamBytes);
}

void restore_ram(const uint8_t* in) {
    std::memcpy(g_ram + kIrqSavedRamStart, in, kIrqSavedRamBytes);
}

// Points the pending-RTE flag at a throwaway variable so that the handler's RTE is not taken for
// one of the game's own.
void enter_dummy_rte() {
    *g_rte_pending_ptr = 0;
    s_rte_dummy = 0;
    g_rte_pending_ptr = &s_rte_dummy;
}

void leave_dummy_rte() {
    g_rte_pending_ptr = &s_rte_real;
    s_rte_real = 0;
}

// Native-PC-scope VINT: a real exception frame on the game's own stack.
void push_exception_frame() {
    // The frame is six bytes, SR first and then PC high and low. SR is written before its mask is
    // raised, so the frame holds the game's old value.
    const uint32_t sp = (g_cpu.a[7] - 6) & 0xFFFFFF;
    gbus_write16(&g_machine.bus, sp, g_cpu.sr);
    gbus_write16(&g_machine.bus, sp + 2, static_cast<uint16_t>(g_cpu.pc >> 16));
    gbus_write16(&g_machine.bus, sp + 4, static_cast<uint16_t>(g_cpu.pc));
    g_cpu.a[7] -= 6;
    // Replaces only the three mask bits: $2300 becomes $2600.
    g_cpu.sr = static_cast<uint16_t>((g_cpu.sr & 0xF8FF) | (kIrqLevelVint << 8));
    g_cycle_accumulator += kInterruptAckCycles;
    g_audio_cycle_counter += kInterruptAckCycles;
}

// Immediate delivery on the main fiber: the game's registers, SR and stack area come back as they were.
void deliver_now(int level) {
    const bool vint = level == kIrqLevelVint;
    const bool scope = vint && s_native_pc_scope;
    VdpState* vdp = &g_machine.vdp;
    IrqSaved saved;
    saved.cpu = g_cpu;
    saved.split_sp_popped = g_split_sp_popped;
    saved.guest_stack_mode = g_guest_stack_mode;
    saved.vblank = vdp->vblank;
    g_split_sp_popped = 0;
    // In scope the handler uses the game's own stack, so this window is neither borrowed nor
    // restored.
    if (!scope) save_ram(saved.ram);

    saved.stamp_rebase = g_68k_stamp_rebase;
    // Chosen so that 7 * g_audio_cycle_counter plus the rebase equals s_z80_off + s_line_base at
    // handler entry; unsigned wraparound is expected.
    g_68k_stamp_rebase = s_z80_off + s_line_base - 7 * g_audio_cycle_counter;
    if (scope)
        push_exception_frame();
    else
        g_cpu.a[7] = kIrqStackTop;
    g_native_register_budget.vblank_service = 1;
    s_z80np_addr = 0;
    s_z80np_streak = 0;
    enter_dummy_rte();
    if (vint) vdp->vblank = 1;

    s_irq_entry_sp = g_cpu.a[7] & 0xFFFFFF;
    // Read after push_exception_frame, so the 44 acknowledge cycles are not part of the debt
    // below.
    const uint32_t start = g_audio_cycle_counter;
    (vint ? g_irq_vint_handler : g_irq_hint_handler)();
    s_irq_entry_sp = 0;  // no handler runs: nothing a state of this moment need hold
    const uint32_t used = g_audio_cycle_counter - start;
    s_irq_cycle_debt += used;
    if (used) {
        if (vint)
            s_irq_cycle_debt_level = kIrqLevelVint;
        else if (s_irq_cycle_debt_level <= 3)
            s_irq_cycle_debt_level = kIrqLevelHint;
    }

    g_68k_stamp_rebase = saved.stamp_rebase;
    if (vint) vdp->vblank = saved.vblank;
    leave_dummy_rte();
    // The game may be inside its own task switch: give it back the stack mode it had.
    g_guest_stack_mode = saved.guest_stack_mode;
    g_native_register_budget.vblank_service = 0;

    if (scope) {
        g_native_register_budget.cycle_stamp = g_audio_cycle_counter;
        // SR and PC come from the frame in guest memory, so a handler that edits its return frame
        // is obeyed. Restoring the saved A7 is what pops the frame.
        const uint32_t sp = (saved.cpu.a[7] - 6) & 0xFFFFFF;
        const uint16_t sr = gbus_read16(&g_machine.bus, sp);
        const uint32_t pc = static_cast<uint32_t>(gbus_read16(&g_machine.bus, sp + 2)) << 16 |
                            gbus_read16(&g_machine.bus, sp + 4);
        std::memcpy(g_cpu.d, saved.cpu.d, sizeof g_cpu.d);
        std::memcpy(g_cpu.a, saved.cpu.a, sizeof g_cpu.a);
        g_cpu.usp = saved.cpu.usp;
        g_cpu.sr = sr;
        g_cpu.pc = pc;
        s_native_vblank_completed = 1;
    } else {
        restore_ram(saved.ram);
        g_cpu = saved.cpu;
    }
    g_split_sp_popped = saved.split_sp_popped;
    if (vint) {
        s_game_yielded_vblank = 0;
        s_vblank_executed_this_frame = 1;
    }
}

} // namespace

// The answer is cached at the first call. An unset or empty variable, or one starting with 0 (so
// "01" too), gives 0.
int own_interleave_irq_enabled() {
    if (s_interleave_irq < 0) {
        const char* v = std::getenv("GENESIS_INTERLEAVE_IRQ");
        s_interleave_irq = (v && *v && *v != '0') ? 1 : 0;
    }
    return s_interleave_irq;
}

void own_deliver_vint() {
    deliver_now(kIrqLevelVint);
}

void own_raise_vint() {
    if (s_irq_in_progress || deferred_by_scope()) {
        s_own_vint_latched = 1;
        return;
    }
    // The game's wait for VINT stores a high mask of its own; a parked game is always released.
    if (sr_mask() > kMaskVintDeliverable && !s_game_yielded_vblank) {
        s_own_vint_latched = 1;
        return;
    }
    s_own_vint_latched = 0;
    // The game is parked in its wait, so the handler is left for its own fiber; clearing the yield
    // flag here ends the wait.
    if (own_interleave_irq_enabled() && s_game_yielded_vblank) {
        s_pending_irq = kIrqLevelVint;
        s_game_yielded_vblank = 0;
        return;
    }
    own_deliver_vint();
}

void glue_own_interrupt(int level) {
    if (level == kIrqLevelVint) {
        own_raise_vint();
        return;
    }
    if (level != kIrqLevelHint) return;
    // Bit 10 is the top mask bit, so masks 4 to 7 hold back a level 4 interrupt: $2300 lets it
    // through, $2400 does not.
    if (s_irq_in_progress || deferred_by_scope() || (g_cpu.sr & 0x0400)) {
        s_own_hint_latched = 1;
        return;
    }
    s_own_hint_latched = 0;
    deliver_now(kIrqLevelHint);
}

// The state is captured once, before the loop, and put back after each handler, so several pending
// handlers all start from the same game state.
void glue_run_pending_irqs() {
    const M68kState saved = g_cpu;
    const int32_t saved_split = g_split_sp_popped;
    const int32_t saved_stack_mode = g_guest_stack_mode;
    const uint16_t sr_base = saved.sr & ~kSrMask;
    VdpState* vdp = &g_machine.vdp;
    uint8_t ram[kIrqSavedRamBytes];
    while (s_pending_irq) {
        const int level = s_pending_irq;
        save_ram(ram);
        // Cleared before the handler runs, so a level stored during it makes the loop go round
        // again.
        s_pending_irq = 0;
        g_split_sp_popped = 0;
        // The mask is the handler's own level: level 6 over $2300 gives $2600.
        g_cpu.sr = static_cast<uint16_t>(sr_base | (level << 8));
        const uint8_t vblank = vdp->vblank;
        g_cpu.a[7] = kIrqStackTop;
        s_irq_in_progress = 1;
        vdp->vblank = 1;
        enter_dummy_rte();
        s_irq_entry_sp = g_cpu.a[7];
        (level == kIrqLevelVint ? g_irq_vint_handler : g_irq_hint_handler)();
        s_irq_entry_sp = 0;
        g_rte_pending_ptr = &s_rte_real;
        vdp->vblank = vblank;
        restore_ram(ram);
        s_rte_real = 0;
        g_guest_stack_mode = saved_stack_mode;
        g_cpu = saved;
        g_split_sp_popped = saved_split;
        s_irq_in_progress = 0;
        s_game_yielded_vblank = 0;
        if (level == kIrqLevelVint) s_vblank_executed_this_frame = 1;
    }
}
