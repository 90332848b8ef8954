/*
 * Packs the counters and flags of the scheduler, interrupt delivery and game fiber into a fixed
 * array of 32-bit words, and puts them back. Saving and loading share one word order, and the
 * bytes are copied in the host's own byte order. Loading validates the whole section before it
 * changes any global, so a refused section leaves the running state as it was.
 */
#include "machine/glue_rb.h"

#include <cstring>

#include "machine/calls.h"
#include "machine/dispatch_miss.h"
#include "machine/fiber.h"
#include "machine/glue.h"
#include "machine/m68k_memory.h"
#include "machine/resume_floor.h"
#include "machine/scheduler.h"
#include "vdp/vdp_render.h"

namespace {

// Word positions of the "sched" section.
enum SchedWord : size_t {
    // The order is the stored layout. Inserting a name in the middle shifts every later word, and
    // sections saved before would then be read into the wrong variables.
    kWFrameLo = 0, kWFrameHi, kWAccumulator, kWThreshold, kWAudioCycles, kWStampRebase, kWHybrid, kWWsMargin,
    kWControllers, kWVblankFired, kWVblankExecuted, kWRteReal, kWRteDummy, kWRteOnDummy, kWEarlyReturn,
    kWHandlerRunning, kWGameRunning, kWResumePc, kWYieldSite, kWCpuClock, kWClockDivisor, kWCpuStalls,
    kWIrqInProgress, kWCyclesLeft, kWYieldedVblank, kWIrqDebt, kWIrqDebtLevel, kWCycleStamp, kWStackMode,
    kWChunkActive, kWChunkCycles, kWVintLatched, kWHintLatched, kWPendingIrq, kWStateRequested, kWStateParked,
    kWSpinAddr, kWSpinCount, kWPollAddr, kWPollStreak, kWInFloor, kWWatchdog, kWSplitSp, kWPcScope,
    kWInsnOpen, kWVblankCompleted, kWYieldCharged, kWFloorPc, kWFloorActive,
};
// Adding a word without raising kSchedWords stops the build here.
static_assert(kWFloorActive + 1 == kSchedWords);

// Tied to the highest yield site; a new site with a larger number must be carried over here or its
// saves will be refused.
constexpr uint32_t kMaxYieldSite = kYieldEntryReturned;
constexpr uint32_t kMaxIrqLevel = 7;

// These two casts carry negative values through the unsigned words: -5 is stored as 0xFFFFFFFB and
// comes back as -5.
uint32_t u(int32_t v) { return static_cast<uint32_t>(v); }
int32_t s(uint32_t v) { return static_cast<int32_t>(v); }

// Copies instead of casting the pointer, so src needs no alignment. The length must have been
// checked already.
void words_of(const uint8_t* src, uint32_t* w) { std::memcpy(w, src, kSecSchedBytes); }

}  // namespace

size_t glue_rb_sched_save(uint8_t* dst, size_t cap) {
    // A null destination asks for the size. A buffer that is too small gets 0 and is not touched.
    if (!dst) return kSecSchedBytes;
    if (cap < kSecSchedBytes) return 0;
    const NativeRegisterBudget& b = g_native_register_budget;
    // Zeroed first, so words that are never assigned have a fixed value in every save.
    uint32_t w[kSchedWords] = {};
    w[kWFrameLo] = static_cast<uint32_t>(g_frame_count);
    w[kWFrameHi] = static_cast<uint32_t>(g_frame_count >> 32);
    w[kWAccumulator] = g_cycle_accumulator;
    w[kWThreshold] = g_vblank_threshold;
    w[kWAudioCycles] = g_audio_cycle_counter;
    w[kWStampRebase] = g_68k_stamp_rebase;
    w[kWHybrid] = static_cast<uint32_t>(g_hybrid_cycle_counter);
    w[kWWsMargin] = u(g_ws_margin);
    // kWControllers, kWEarlyReturn and kWStateRequested: no such state in this runtime, kept zero.
    w[kWVblankFired] = u(s_vblank_fired_this_frame);
    w[kWVblankExecuted] = u(s_vblank_executed_this_frame);
    w[kWRteReal] = s_rte_real;
    w[kWRteDummy] = s_rte_dummy;
    // A pointer means nothing in another run, so the word records which of the two variables it
    // points at.
    w[kWRteOnDummy] = g_rte_pending_ptr == &s_rte_dummy ? 1 : 0;
    w[kWHandlerRunning] = u(b.vblank_service);
    w[kWGameRunning] = u(s_game_running);
    w[kWResumePc] = s_game_fiber_resume_pc;
    w[kWYieldSite] = u(s_yield_site);
    w[kWCpuClock] = s_main_cpu_clock;
    w[kWClockDivisor] = b.clock_divisor;
    w[kWCpuStalls] = s_main_cpu_stalls;
    w[kWIrqInProgress] = u(s_irq_in_progress);
    // Often zero or negative when the game fiber is parked, since the budget yield happens once it
    // is used up.
    w[kWCyclesLeft] = u(b.cycles_left);
    w[kWYieldedVblank] = u(s_game_yielded_vblank);
    w[kWIrqDebt] = s_irq_cycle_debt;
    w[kWIrqDebtLevel] = u(s_irq_cycle_debt_level);
    w[kWCycleStamp] = b.cycle_stamp;
    w[kWStackMode] = u(g_guest_stack_mode);
    w[kWChunkActive] = u(b.interleave);
    // Only the low 32 bits are kept, and loading leaves the upper half zero.
    w[kWChunkCycles] = static_cast<uint32_t>(s_chunk_cycles);
    w[kWVintLatched] = u(s_own_vint_latched);
    w[kWHintLatched] = u(s_own_hint_latched);
    w[kWPendingIrq] = u(s_pending_irq);
    w[kWStateParked] = u(s_state_parked);
    w[kWSpinAddr] = s_spin_addr;
    w[kWSpinCount] = u(s_spin_count);
    w[kWPollAddr] = s_z80poll_last_addr;
    w[kWPollStreak] = u(s_z80poll_streak);
    w[kWInFloor] = u(s_in_floor);
    w[kWWatchdog] = s_watchdog_counter;
    w[kWSplitSp] = u(g_split_sp_popped);
    w[kWPcScope] = u(s_native_pc_scope);
    w[kWInsnOpen] = u(s_native_instruction_open);
    w[kWVblankCompleted] = u(s_native_vblank_completed);
    w[kWYieldCharged] = u(s_yield_charged);
    w[kWFloorPc] = s_resume_floor_pc;
    w[kWFloorActive] = u(s_resume_active);
    std::memcpy(dst, w, kSecSchedBytes);
    return kSecSchedBytes;
}

// The range table of the words used as flags, indexes, levels or divisors.
int glue_rb_sched_check(const uint8_t* src, size_t len) {
    // The length must match exactly; a longer section is refused as well as a shorter one.
    if (!src || len != kSecSchedBytes) return 0;
    uint32_t w[kSchedWords];
    words_of(src, w);
    // The words are unsigned, so a flag of -1 is 0xFFFFFFFF and fails its upper bound. An open
    // instruction is accepted only together with the PC scope, and a divisor of 0 is refused.
    // Words without a test here, such as the cycle counters, may hold anything.
    return w[kWPcScope] <= 1 && w[kWInsnOpen] <= w[kWPcScope] && w[kWVblankCompleted] <= 1 &&
           w[kWRteOnDummy] <= 1 && w[kWClockDivisor] >= 1 && w[kWGameRunning] <= 1 &&
           w[kWYieldSite] <= kMaxYieldSite && w[kWPendingIrq] <= kMaxIrqLevel && w[kWIrqDebtLevel] <= kMaxIrqLevel &&
           w[kWHandlerRunning] <= 1 && w[kWChunkActive] <= 1 && w[kWVintLatched] <= 1 && w[kWHintLatched] <= 1 &&
           w[kWYieldedVblank] <= 1 && w[kWStateParked] <= 1 && w[kWInFloor] <= 1 && w[kWStackMode] <= 1 &&
           w[kWVblankFired] <= 1 && w[kWVblankExecuted] <= 1 && w[kWYieldCharged] <= 1 && w[kWFloorPc] <= 0xFFFFFFu &&
           w[kWFloorActive] <= 1;
}

int glue_rb_sched_load(const uint8_t* src, size_t len) {
    // The only way to fail. Everything after it is plain assignment, so a load is never left half
    // done.
    if (!glue_rb_sched_check(src, len)) return 0;
    uint32_t w[kSchedWords];
    words_of(src, w);
    NativeRegisterBudget& b = g_native_register_budget;
    // Widened before the shift, since shifting a 32-bit value by 32 is undefined. A high word of 1
    // and a low word of 2 give 0x100000002.
    g_frame_count = static_cast<uint64_t>(w[kWFrameHi]) << 32 | w[kWFrameLo];
    g_cycle_accumulator = w[kWAccumulator];
    g_vblank_threshold = w[kWThreshold];
    g_audio_cycle_counter = w[kWAudioCycles];
    g_68k_stamp_rebase = w[kWStampRebase];
    g_hybrid_cycle_counter = w[kWHybrid];
    g_ws_margin = s(w[kWWsMargin]);
    s_vblank_fired_this_frame = s(w[kWVblankFired]);
    s_vblank_executed_this_frame = s(w[kWVblankExecuted]);
    s_rte_real = w[kWRteReal];
    s_rte_dummy = w[kWRteDummy];
    // Rebuilds the pointer from the saved choice, using this process's own addresses.
    g_rte_pending_ptr = w[kWRteOnDummy] ? &s_rte_dummy : &s_rte_real;
    b.vblank_service = s(w[kWHandlerRunning]);
    s_game_running = s(w[kWGameRunning]);
    s_game_fiber_resume_pc = w[kWResumePc];
    s_yield_site = s(w[kWYieldSite]);
    // The remainder belongs to the divisor restored next; the two have to come from the same save
    // for divided time to continue without a jump.
    s_main_cpu_clock = w[kWCpuClock];
    b.clock_divisor = w[kWClockDivisor];
    s_main_cpu_stalls = w[kWCpuStalls];
    s_irq_in_progress = s(w[kWIrqInProgress]);
    b.cycles_left = s(w[kWCyclesLeft]);
    s_game_yielded_vblank = s(w[kWYieldedVblank]);
    s_irq_cycle_debt = w[kWIrqDebt];
    s_irq_cycle_debt_level = s(w[kWIrqDebtLevel]);
    // Has to agree with g_audio_cycle_counter restored above, because check_cycle_budget charges
    // the difference between them to the chunk.
    b.cycle_stamp = w[kWCycleStamp];
    g_guest_stack_mode = s(w[kWStackMode]);
    b.interleave = s(w[kWChunkActive]);
    s_chunk_cycles = w[kWChunkCycles];
    s_own_vint_latched = s(w[kWVintLatched]);
    s_own_hint_latched = s(w[kWHintLatched]);
    s_pending_irq = s(w[kWPendingIrq]);
    s_state_parked = s(w[kWStateParked]);
    s_spin_addr = w[kWSpinAddr];
    s_spin_count = s(w[kWSpinCount]);
    s_z80poll_last_addr = w[kWPollAddr];
    s_z80poll_streak = s(w[kWPollStreak]);
    s_in_floor = s(w[kWInFloor]);
    s_watchdog_counter = w[kWWatchdog];
    g_split_sp_popped = s(w[kWSplitSp]);
    s_native_pc_scope = s(w[kWPcScope]);
    s_native_instruction_open = s(w[kWInsnOpen]);
    s_native_vblank_completed = s(w[kWVblankCompleted]);
    s_yield_charged = s(w[kWYieldCharged]);
    // The check has already limited this to 24 bits, the width of a 68000 address.
    s_resume_floor_pc = w[kWFloorPc];
    s_resume_active = s(w[kWFloorActive]);
    return 1;
}
