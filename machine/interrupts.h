// Interrupt delivery: VINT (level 6) and HINT (level 4) taken now, latched until unmasked, or left
// pending for the game fiber to run when it leaves its wait for VINT.
#pragma once
#include <cstdint>

#include "machine/calls.h"

constexpr uint32_t kIrqStackTop = 0xFFFFF8;      // A7 of a handler run on the main fiber
constexpr uint32_t kIrqSavedRamStart = 0xFEF8;   // $FFFEF8-$FFFFF7: the handler's stack area
constexpr uint32_t kIrqSavedRamBytes = 256;
constexpr int kIrqLevelVint = 6;
constexpr int kIrqLevelHint = 4;

extern int32_t s_interleave_irq;            // -1 until GENESIS_INTERLEAVE_IRQ was read, then 0 or 1
extern uint32_t s_irq_entry_sp;             // 24-bit A7 at the entry of the running handler, 0 none
extern GuestRoutine g_irq_vint_handler;     // ktb_call_vblank
extern GuestRoutine g_irq_hint_handler;     // ktb_call_hblank

// interrupts.cpp
void own_deliver_vint();                    // run the VINT handler now, on the main fiber
void glue_own_interrupt(int level);         // 6: the VINT rule; 4: the HINT rule; others nothing
void own_raise_vint();                      // the VINT rule at the VINT line: latch, leave pending, or deliver
int own_interleave_irq_enabled();           // GENESIS_INTERLEAVE_IRQ, read once
void glue_run_pending_irqs();               // game fiber: run the handlers left pending at its wait for VINT
