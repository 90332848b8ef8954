/*
 * Puts the execution core into a known state and lets a test body run on a fiber of its own. A
 * BodyFiber stands in for s_game_fiber while it lives: resume switches into it, and control comes
 * back with a yield site once the body switches to s_main_fiber. The RAM helpers work on g_ram
 * directly, in big-endian order, and wrap at 64 KB.
 */
#include "tests/machine/core_fixture.h"

void core_reset_state() {
    std::memset(&g_cpu, 0, sizeof g_cpu);
    std::memset(g_ram, 0, sizeof g_ram);
    std::memset(&g_machine, 0, sizeof g_machine);
    // Must follow the memset, which clears this link.
    g_machine.bus.vdp = &g_machine.vdp;
    g_native_insn_count = 0;
    g_audio_cycle_counter = 0;
    g_cycle_accumulator = 0;
    g_vblank_threshold = kVblankThreshold;
    g_native_span_count = g_native_poll_passes = g_native_direct_calls = g_native_direct_tails = g_chunk_yield_count = 0;
    g_native_register_budget = NativeRegisterBudget{0, 0, 0, 1, 0, 0, 0};
    s_main_cpu_clock = s_main_cpu_stalls = 0;
    s_yield_site = kYieldNone;
    s_watchdog_counter = 0;
    s_irq_in_progress = s_own_vint_latched = s_own_hint_latched = s_pending_irq = 0;
    s_native_pc_scope = s_native_instruction_open = s_native_vblank_completed = 0;
    s_game_yielded_vblank = s_vblank_fired_this_frame = s_vblank_executed_this_frame = 0;
    g_frame_count = 0;
    g_pacing_mode = 0;
    s_game_stack_top = nullptr;
    s_game_stack_last_report = 0;
    g_vantor_native_frame = nullptr;
    s_rte_real = s_rte_dummy = 0;
    g_rte_pending_ptr = &s_rte_real;
    g_split_sp_popped = 0;
    g_guest_stack_mode = 0;
    m68k_clear_poll_detectors();
}

Fiber* core_main_fiber() {
    if (!s_main_fiber) {
        testing::internal::CaptureStdout();
        glue_fiber_setup();
        testing::internal::GetCapturedStdout();
    }
    return s_main_fiber;
}

BodyFiber::BodyFiber(std::function<void()> body) : body_(std::move(body)) {
    core_main_fiber();
    fiber_ = fiber_create(entry, reinterpret_cast<uintptr_t>(this));
    saved_game_ = s_game_fiber;
    s_game_fiber = fiber_;
}

BodyFiber::~BodyFiber() {
    // The old fiber is put back first, so the global never names a destroyed one.
    s_game_fiber = saved_game_;
    fiber_destroy(fiber_);
}

void BodyFiber::entry(uintptr_t self) {
    auto* me = reinterpret_cast<BodyFiber*>(self);
    me->body_();
    me->finished_ = true;
    // A fiber's entry must not return, so a finished body reports the same site on each further
    // resume.
    for (;;) {
        s_yield_site = kYieldEntryReturned;
        fiber_switch(s_main_fiber);
    }
}

int32_t BodyFiber::resume() {
    // Cleared first so that a site left from an earlier switch isn't taken for this one.
    s_yield_site = kYieldNone;
    fiber_switch(fiber_);
    return s_yield_site;
}

void core_ram_put16(uint32_t addr, uint16_t v) {
    g_ram[addr & 0xFFFF] = static_cast<uint8_t>(v >> 8);
    g_ram[(addr + 1) & 0xFFFF] = static_cast<uint8_t>(v);
}

void core_ram_put32(uint32_t addr, uint32_t v) {
    core_ram_put16(addr, static_cast<uint16_t>(v >> 16));
    core_ram_put16(addr + 2, static_cast<uint16_t>(v));
}

uint32_t core_ram_get32(uint32_t addr) {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v = (v << 8) | g_ram[(addr + i) & 0xFFFF];
    return v;
}
