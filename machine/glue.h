// The contract between the translated routines and the runtime: instruction counters, the
// chunk budget record, the two out-of-line checks and the state shared by the scheduler, the
// interrupt delivery and the game fiber. Everything here lives on the main thread.
#pragma once
#include <cstdint>
#include <cstdio>

#include "guest/line_clock.h"

// ---------------------------------------------------------------------------------------------
// Counters advanced by every guest instruction
extern uint64_t g_native_insn_count;        // guest instructions executed (translated, batched, interpreted)
extern uint32_t g_audio_cycle_counter;      // 68000 cycles of the current frame (x7 = master clocks)
extern uint32_t g_cycle_accumulator;        // cycles since the game last waited for VINT
extern uint32_t g_vblank_threshold;         // accumulator level of the out-of-line check (109,312)

extern int g_m68k_reference_paths;          // the routines' shortcuts off (GENESIS_M68K_REFERENCE): output checks

// Statistics, read only by reports
extern uint64_t g_native_span_count;        // register spans charged as one block
extern uint64_t g_native_poll_passes;       // HV-counter poll passes counted instead of run
extern uint64_t g_native_direct_calls;      // native calls made by JSR/BSR sites
extern uint64_t g_native_direct_tails;      // tail calls recorded with a routine
extern uint64_t g_chunk_yield_count;        // yields at site 2

// ---------------------------------------------------------------------------------------------
// Chunk budget through which the scheduler cuts the game's work into line chunks
struct NativeRegisterBudget {
    uint64_t insn_mark;                     // g_native_insn_count when the chunk started / ended
    int32_t interleave;                     // 1 while the game fiber runs a line chunk
    int32_t vblank_service;                 // 1 while the scheduler runs an interrupt handler
    uint32_t clock_divisor;                 // 68000 clock divisor; 1 charges one to one
    int32_t cycles_left;                    // cycles of the chunk still open; may go negative
    uint32_t cycle_stamp;                   // g_audio_cycle_counter at the last charge
    uint32_t pad0;                          // zero
};
static_assert(sizeof(NativeRegisterBudget) == 32);

extern NativeRegisterBudget g_native_register_budget; // all zero but clock_divisor = 1
extern uint32_t s_main_cpu_clock;           // remainder carried between divided charges
extern uint32_t s_main_cpu_stalls;          // DMA stall cycles of the chunk, charged undivided

constexpr uint32_t kVblankThreshold = 109312;        // 224 lines x 488 cycles
constexpr uint32_t kBudgetCheckLevel = 255712;       // 2 x 262 x 488: register loops charge past it
constexpr uint64_t kInsnWatchdogLimit = 19999999;    // instructions without a yield before the stop

// ---------------------------------------------------------------------------------------------
// Yield sites: why the game fiber last gave control back (s_yield_site)
enum : int32_t {
    kYieldNone = 0,                         // after a restart
    kYieldWaitVint = 1,                     // the game's wait for VINT
    kYieldBudget = 2,                       // chunk budget spent
    kYieldSpinRead = 3,                     // one address read more than 256 times in a row
    kYieldZ80Poll = 4,                      // Z80 mailbox poll
    kYieldVintUnmasked = 5,                 // a latched VINT became unmasked
    kYieldEntryReturned = 7,                // the entry routine returned
};

extern int32_t s_yield_site;                // last yield site
extern int32_t s_yield_charged;             // parked in the check of an instruction charged before its effects
extern uint32_t s_watchdog_counter;         // bus accesses since the last reset (site 1, 2, 5 yields)

// ---------------------------------------------------------------------------------------------
// Interrupt and scheduler state the contract reads and a game restart resets
extern int32_t s_irq_in_progress;           // a pending handler runs on the game fiber
extern int32_t s_own_vint_latched;          // a VINT waits for the mask to drop to 5 or less
extern int32_t s_own_hint_latched;          // the same for HINT
extern int32_t s_pending_irq;               // level the game fiber runs on leaving its wait; 0 none
extern int32_t s_native_pc_scope;           // running routine keeps PC exact (never set here)
extern int32_t s_native_instruction_open;   // a guest instruction is half done (never set here)
extern int32_t s_native_vblank_completed;   // VINT delivered in native-PC-scope mode
extern int32_t s_game_yielded_vblank;       // game fiber parked in its wait for VINT
extern int32_t s_vblank_fired_this_frame;   // first wait of the frame already raised the accumulator
extern int32_t s_vblank_executed_this_frame;// VINT handler ran this frame
extern uint32_t s_irq_cycle_debt;           // handler cycles that later chunks pay back
extern int32_t s_irq_cycle_debt_level;      // 6 or 4: level that left the debt, 0 when paid
extern uint64_t s_chunk_cycles;             // budget of the current line's chunk
extern uint32_t g_68k_stamp_rebase;         // maps the 68000 counter onto the frame's master clock
extern int32_t s_z80_line_target;           // Z80 cycles of the line already run by the scheduler

// Host frame state read by the contract
extern uint64_t g_frame_count;              // frames run by the host loop
extern int32_t g_pacing_mode;               // 0 "fiber", 1 "accurate"
extern FILE* g_yield_log_file;              // yield log, or null

// ---------------------------------------------------------------------------------------------
// Checks
void glue_check_vblank();                   // out-of-line check once the accumulator reached the threshold
void glue_check_vblank_at(uint32_t next_pc);      // an epilogue's check; a yield in it resumes at next_pc
void glue_check_vblank_charged(uint32_t insn_pc); // the same, the instruction at insn_pc charged, its effects to come
void check_cycle_budget();                  // charge the chunk budget; may yield at site 2 or 5
int genesis_native_register_span_ready(uint32_t insns, uint32_t cycles); // 1 when a span may be charged as one block
void glue_sr_written();                     // after an SR store: the site-5 yield when a latched VINT is now unmasked

// Interleaved handlers the game fiber runs on leaving its wait for VINT (interrupt delivery).
void glue_run_pending_irqs();               // runs the handlers of s_pending_irq on the game fiber
