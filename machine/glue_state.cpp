// Storage of the contract's counters and of the scheduler, interrupt and host-frame state that
// the routines, the fiber and the scheduler share.
#include "machine/glue.h"

uint64_t g_native_insn_count = 0;
uint32_t g_audio_cycle_counter = 0;
uint32_t g_cycle_accumulator = 0;
uint32_t g_vblank_threshold = kVblankThreshold;
int g_m68k_reference_paths = 0;

uint64_t g_native_span_count = 0;
uint64_t g_native_poll_passes = 0;
uint64_t g_native_direct_calls = 0;
uint64_t g_native_direct_tails = 0;
uint64_t g_chunk_yield_count = 0;

// The initializer goes by position: only the fourth member starts at 1, so adding or moving a
// member in the struct means changing this list too.
NativeRegisterBudget g_native_register_budget = {0, 0, 0, 1, 0, 0, 0};
uint32_t s_main_cpu_clock = 0;
uint32_t s_main_cpu_stalls = 0;

int32_t s_yield_site = kYieldNone;
int32_t s_yield_charged = 0;
uint32_t s_watchdog_counter = 0;

int32_t s_irq_in_progress = 0;
// Set while a VINT is masked or cannot be taken yet; own_raise_vint clears it once it delivers or
// hands over the interrupt.
int32_t s_own_vint_latched = 0;
int32_t s_own_hint_latched = 0;
int32_t s_pending_irq = 0;
int32_t s_native_pc_scope = 0;
int32_t s_native_instruction_open = 0;
int32_t s_native_vblank_completed = 0;
int32_t s_game_yielded_vblank = 0;
int32_t s_vblank_fired_this_frame = 0;
int32_t s_vblank_executed_this_frame = 0;
// Grows by the cycles used in each handler that deliver_now runs; the level below keeps 6 even if
// a HINT follows.
uint32_t s_irq_cycle_debt = 0;
int32_t s_irq_cycle_debt_level = 0;
uint64_t s_chunk_cycles = 0;
uint32_t g_68k_stamp_rebase = 0;
int32_t s_z80_line_target = 0;

uint64_t g_frame_count = 0;
int32_t g_pacing_mode = 0;
FILE* g_yield_log_file = nullptr;
