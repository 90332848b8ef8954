#include "machine/scheduler.h"

#include "diagnostics/stage_report.h"
#include "machine/fiber.h"
#include "machine/glue.h"
#include "machine/interrupts.h"
#include "machine/m68k_memory.h"
#include "guest/guest_state.h"
#include "machine/poll_repeat.h"
#include "sound/audio_events.h"
#include "z80/z80.h"

int32_t s_state_parked;

namespace {

constexpr uint8_t kReg0HintEnable = 0x10;
constexpr uint8_t kReg1VintEnable = 0x20;
constexpr uint8_t kReg1V30 = 0x08;
constexpr uint8_t kReg12Interlace2 = 0x06;
constexpr int kMaskVintDeliverable = 5;

int active_lines(const VdpState* vdp) {
    return (vdp->reg[1] & kReg1V30) ? kActiveLinesV30 : kActiveLinesV28;
}

int sr_mask() {
    return (g_cpu.sr >> 8) & 7;
}

bool deferred_by_scope() {
    return s_native_pc_scope && s_native_instruction_open;
}

struct LineEvents {
    bool hint;
    bool vint;
    bool z80_int;   // the VDP interrupts the Z80 at the VINT line whatever register 1 says
};

// HINT counter, vblank and F for line i.
LineEvents line_counters(VdpState* vdp, int i) {
    LineEvents ev{false, false, false};
    vdp->v_counter = static_cast<int16_t>(i);
    const int n = active_lines(vdp);
    if (i < n) {
        if (vdp->hint_counter != 0) {
            --vdp->hint_counter;
        } else {
            vdp->hint_counter = vdp->reg[10];
            ev.hint = vdp->reg[0] & kReg0HintEnable;
        }
        if (i == 0) vdp->vblank = 0;
    } else {
        vdp->hint_counter = vdp->reg[10];
        if (i == n) {
            vdp->vblank = 1;
            vdp->vint_pending = 1;
            ev.vint = vdp->reg[1] & kReg1VintEnable;
            ev.z80_int = true;
        }
    }
    return ev;
}

// The line's chunk: 488 cycles less what interrupt handlers ran up outside chunks.
void run_chunk() {
    if (s_state_parked || !s_game_running || !s_game_fiber || s_game_yielded_vblank) return;
    int32_t budget = kChunkCycles;
    if (s_irq_cycle_debt >= static_cast<uint32_t>(kChunkCycles)) {
        s_irq_cycle_debt -= kChunkCycles;
        if (s_irq_cycle_debt == 0) s_irq_cycle_debt_level = 0;
        return;
    }
    if (s_irq_cycle_debt) {
        budget -= static_cast<int32_t>(s_irq_cycle_debt);
        s_irq_cycle_debt = 0;
        s_irq_cycle_debt_level = 0;
    }
    NativeRegisterBudget& b = g_native_register_budget;
    s_chunk_cycles = static_cast<uint64_t>(budget);
    s_z80np_addr = 0;
    s_z80np_streak = 0;
    if (b.clock_divisor != 1) s_main_cpu_clock = 0;
    b.cycles_left = budget;
    b.clock_divisor = 1;
    b.cycle_stamp = g_audio_cycle_counter;
    s_main_cpu_stalls = 0;
    b.insn_mark = g_native_insn_count;
    b.interleave = 1;
    s_state_parked = 0;
    if (!m68k_poll_chunk()) fiber_switch(s_game_fiber);   // a game parked in a poll may be served here
    b.interleave = 0;
    b.insn_mark = g_native_insn_count;
}

void deliver_latched() {
    if (!s_game_running || deferred_by_scope()) return;
    if (s_own_vint_latched && sr_mask() <= kMaskVintDeliverable) {
        s_own_vint_latched = 0;
        own_deliver_vint();
    }
    if (s_own_hint_latched && !s_irq_in_progress && !s_pending_irq && (g_machine.vdp.reg[0] & kReg0HintEnable) &&
        !(g_cpu.sr & 0x0400))
        glue_own_interrupt(kIrqLevelHint);
}

void run_z80_line() {
    GenesisBus* bus = &g_machine.bus;
    // The reset line also holds the YM2612: a reset is taken on the line it is asserted.
    if (bus->reset_pending) z80_apply_pending_reset();
    if (!bus->reset_released || bus->bus_request) return;
    const int32_t reached = z80_run_span(g_machine.z80_line_pos, kZ80LineCycles);
    // Overshoot of the last instruction, or time run ahead by a catch-up, starts the next line.
    g_machine.z80_line_pos = reached - kZ80LineCycles;
}

void vint_line() {
    if (s_game_running) own_raise_vint();
}

void emit_rows(GenesisArgbRowFn sink, void* ctx, const GenesisRowProducer* producer, int i) {
    const bool interlace2 = (g_machine.vdp.reg[12] & kReg12Interlace2) == kReg12Interlace2;
    if (interlace2) {
        native_row_emit(sink, ctx, producer, &g_machine, 2 * i);
        native_row_emit(sink, ctx, producer, &g_machine, 2 * i + 1);
    } else {
        native_row_emit(sink, ctx, producer, &g_machine, i);
    }
}

void line_hint() {
    if (!s_game_running) return;
    if (s_irq_in_progress || deferred_by_scope())
        s_own_hint_latched = 1;
    else
        glue_own_interrupt(kIrqLevelHint);
}

// One line's pieces; with `kFine` each is charged to its own stage and the line's stage restored after it.
template <bool kFine>
void run_line(VdpState* vdp, int i, int render_limit, GenesisArgbRowFn sink, void* ctx,
              const GenesisRowProducer* producer) {
    const LineEvents ev = line_counters(vdp, i);
    s_line_base = static_cast<uint32_t>(i) * kMasterClocksPerLineSched;
    g_snd_line = static_cast<uint32_t>(i);
    s_z80_off = 0;
    s_z80_line_target = 0;
    const int line_slot = g_gstage_cur;
    if (kFine) gstage_switch(kStageM68k);
    run_chunk();
    deliver_latched();
    if (kFine) gstage_switch(kStageZ80);
    run_z80_line();
    s_z80_line_target = kZ80LineCycles;
    if (ev.z80_int) z80_request_vint();
    if (kFine) gstage_switch(kStageM68k);
    if (ev.vint) vint_line();
    if (kFine) gstage_switch(kStageVdp);
    if (i < render_limit) emit_rows(sink, ctx, producer, i);
    if (kFine) gstage_switch(kStageM68k);
    if (ev.hint) line_hint();
    if (kFine) gstage_switch(line_slot);
    g_machine.master_clock += kMasterClocksPerLineSched;
}

} // namespace

void machine_run_frame_ex(GenesisArgbRowFn sink, void* ctx, const GenesisRowProducer* producer) {
    VdpState* vdp = &g_machine.vdp;
    const int render_limit = active_lines(vdp);
    // The per-line split is taken on fine ticks only; on the others the frame stays in its caller's stage.
    if (g_gstage_fine)
        for (int i = 0; i < kLinesPerFrame; ++i) run_line<true>(vdp, i, render_limit, sink, ctx, producer);
    else
        for (int i = 0; i < kLinesPerFrame; ++i) run_line<false>(vdp, i, render_limit, sink, ctx, producer);
    ++g_snd_frame;
}
