// Game fiber records, the engine-owned stack region, switching rules, restart, the wait for VINT,
// the native stack-depth watch and the fatal stops.
#include "machine/fiber.h"

#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "diagnostics/crash_report.h"
#include "settings/game_identity.h"
#include "machine/calls.h"
#include "machine/dispatch.h"
#include "machine/glue.h"
#include "guest/guest_state.h"
#include "machine/poll_repeat.h"
#include "machine/resume_floor.h"

Fiber* s_thread = nullptr;
Fiber* s_main_fiber = nullptr;
Fiber* s_game_fiber = nullptr;
Fiber* s_current = nullptr;
int32_t s_game_running = 0;
uint32_t s_game_fiber_resume_pc = 0;
void* s_game_stack_top = nullptr;
size_t s_game_stack_last_report = 0;

namespace {

constexpr unsigned long kArchShstkStatus = 0x5005;
constexpr uint64_t kShstkEnabled = 1;
constexpr uint32_t kWaitStackCeiling = 0xFFFFF8;    // A7 above this is pulled down at the wait
constexpr uint32_t kYieldLogCounter = 0x859C;       // work-RAM offset of the game's VINT counter ($FF859C)

int query_shstk(uint64_t* status) {
    return static_cast<int>(syscall(SYS_arch_prctl, kArchShstkStatus, status));
}

size_t round_up(size_t n, size_t page) { return (n + page - 1) / page * page; }

bool valid_fiber(const Fiber* f) { return f && f->tag == kFiberTag && f->coroutine; }

constexpr size_t kFiberRecordOffset = (sizeof(FiberCoroutine) + 15) / 16 * 16;
static_assert(kFiberRecordOffset + sizeof(Fiber) <= kFiberHeaderBytes);

Fiber s_thread_record;                      // the converted host thread

// The record is inside the region it unmaps.
void unmap_fiber(Fiber* f) {
    uint8_t* const base = f->map_base;
    const size_t len = f->map_len;
    munmap(base, len);
}

// The record's address is not kept across the entry: snapshots of the stack hold no heap pointer.
void fiber_mco_entry(FiberCoroutine* co) {
    const Fiber* f = static_cast<const Fiber*>(co->user_data);
    const FiberEntry entry = f->entry;
    const uintptr_t arg = f->entry_arg;
    entry(arg);
    fiber_fatal("fiber entry returned (it is contracted to loop forever)");
}

FiberCoResult init_coroutine(Fiber* f) {
    return fiber_co_init(f->coroutine, f->stack_low, static_cast<size_t>(f->stack_high - f->stack_low),
                         fiber_mco_entry, f);
}

[[noreturn]] void cannot_run() {
    std::fputs("[fiber] the game cannot run without its fiber; stopping\n", stderr);
    std::exit(1);
}

uint32_t rom_long(uint32_t a) {
    return (uint32_t{g_rom[a]} << 24) | (uint32_t{g_rom[a + 1]} << 16) | (uint32_t{g_rom[a + 2]} << 8) |
           uint32_t{g_rom[a + 3]};
}

uint32_t ram_long(uint32_t off) {
    return (uint32_t{g_ram[off]} << 24) | (uint32_t{g_ram[off + 1]} << 16) | (uint32_t{g_ram[off + 2]} << 8) |
           uint32_t{g_ram[off + 3]};
}

}  // namespace

FiberShstkQuery g_fiber_shstk_query = query_shstk;

// ---------------------------------------------------------------------------------------------
// Fatal stops

void fiber_fatal(const char* text) {
    std::fprintf(stderr, "[fiber] FATAL: %s\n", text);
    std::fflush(stderr);
    std::abort();
}

void as_created(const char* op) {
    char text[128];
    std::snprintf(text, sizeof text, "%s on the currently running fiber", op);
    fiber_fatal(text);
}

void watchdog_check(uint32_t addr, int is_write) {
    char reason[160];
    std::snprintf(reason, sizeof reason, "watchdog: %u bus accesses without yield", kBusWatchdogLimit);
    crash_report_dump_persistent(reason, static_cast<int>(addr & 0xFFFFFFu), is_write, g_frame_count);
    std::fputs("\n  Bus access history is absent from this build.\n", stderr);
    std::exit(2);
}

// ---------------------------------------------------------------------------------------------
// Records and regions

// The record lives in the region's header pages beside the control block, like the stack it
// describes: nothing the fiber's stack points at is heap memory.
Fiber* fiber_create(FiberEntry entry, uintptr_t arg) {
    const long queried = sysconf(_SC_PAGESIZE);
    const size_t page = queried > 0 ? static_cast<size_t>(queried) : 4096;
    const size_t header = round_up(kFiberHeaderBytes, page);
    const size_t guard = round_up(kFiberGuardBytes, page);
    const size_t stack = queried > 0 ? round_up(kFiberStackBytes, page) : kFiberStackBytes;
    const size_t len = header + guard + stack;
    void* map = mmap(nullptr, len, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (map == MAP_FAILED) return nullptr;
    auto* base = static_cast<uint8_t*>(map);
    // An overflow runs into the guard and faults before it can reach the control block.
    if (mprotect(base + header, guard, PROT_NONE) != 0) {
        munmap(map, len);
        return nullptr;
    }
    auto* f = reinterpret_cast<Fiber*>(base + kFiberRecordOffset);
    *f = Fiber{};
    f->tag = kFiberTag;
    f->entry = entry;
    f->entry_arg = arg;
    f->page_size = page;
    f->header_size = header;
    f->guard_size = guard;
    f->map_len = len;
    f->map_base = base;
    f->stack_low = base + header + guard;
    f->stack_high = base + len;
    f->coroutine = reinterpret_cast<FiberCoroutine*>(base);
    if (init_coroutine(f) != kCoSuccess) {
        munmap(map, len);
        return nullptr;
    }
    return f;
}

void fiber_destroy(Fiber* f) {
    if (!valid_fiber(f)) return;
    if (f == s_current) as_created("fiber_destroy");
    fiber_co_uninit(f->coroutine);
    unmap_fiber(f);
}

int create_game_fiber(uint32_t pc) {
    m68k_poll_forget();
    s_game_fiber_resume_pc = pc & 0xFFFFFFu;
    Fiber* f = fiber_create(game_fiber_func, 0);
    if (!f) {
        s_game_fiber = nullptr;
        std::fputs("glue: fiber_create failed\n", stderr);
        s_game_fiber_resume_pc = 0;
        s_game_running = 0;
        return 0;
    }
    s_game_fiber = f;
    s_game_running = 1;
    return 1;
}

int glue_fiber_setup() {
    uint64_t status = 0;
    if (g_fiber_shstk_query(&status) == 0 && (status & kShstkEnabled)) {
        fiber_fatal("user shadow stacks (CET SHSTK) are enabled for this process; the game fiber's context switch is "
                    "incompatible with them. Build the runner with -fcf-protection=none or disable "
                    "glibc.cpu.x86_shstk.");
    }
    if (!s_thread) {
        Fiber* t = &s_thread_record;
        *t = Fiber{};
        t->tag = kFiberTag;
        t->is_thread = 1;
        s_thread = t;
        s_current = t;
    }
    s_main_fiber = s_thread;
    dispatch_table_count();  // checks the routine table before any guest code runs
    // A second machine reset replaces the game fiber instead of leaking its region.
    if (s_game_fiber) {
        fiber_destroy(s_game_fiber);
        s_game_fiber = nullptr;
    }
    if (!create_game_fiber(0)) cannot_run();
    std::printf("[fiber] game stack %zu bytes (engine-owned, committed, guard page)\n",
                static_cast<size_t>(s_game_fiber->stack_high - s_game_fiber->stack_low));
    return 1;
}

void glue_fiber_shutdown() {
    if (valid_fiber(s_game_fiber)) {
        Fiber* f = s_game_fiber;
        if (f == s_current) as_created("fiber_destroy");
        if (f->coroutine->state != kCoSuspended && f->coroutine->state != kCoDead)
            std::fputs("[fiber] minicoro: attempt to uninitialize a coroutine that is not dead or suspended\n", stderr);
        else f->coroutine->state = kCoDead;
        unmap_fiber(f);
    }
    s_game_fiber = nullptr;
    if (s_main_fiber && s_current == s_thread) {
        *s_thread = Fiber{};
        s_thread = nullptr;
        s_current = nullptr;
    }
    s_main_fiber = nullptr;
    s_game_running = 0;
}

// ---------------------------------------------------------------------------------------------
// Switching

void fiber_switch(Fiber* target) {
    if (!target || target == s_current) return;
    if (!s_current || target->tag != kFiberTag) fiber_fatal("fiber_switch with an unconverted thread or invalid target");
    Fiber* from = s_current;
    if (from->is_thread && !target->is_thread) {
        s_current = target;
        const FiberCoResult r = fiber_co_resume(target->coroutine);
        s_current = from;
        if (r != kCoSuccess) fiber_fatal(fiber_co_result_text(r));
        return;
    }
    if (!from->is_thread && target->is_thread) {
        const FiberCoResult r = fiber_co_yield(from->coroutine);
        if (r != kCoSuccess) fiber_fatal(fiber_co_result_text(r));
        return;
    }
    fiber_fatal("unsupported switch (only thread <-> created fiber)");
}

// ---------------------------------------------------------------------------------------------
// The game

void game_fiber_func(uintptr_t) {
    int top = 0;
    s_game_stack_last_report = 0;
    s_game_stack_top = &top;
    if (s_resume_floor_pc) {
        const uint32_t pc = s_resume_floor_pc;
        s_resume_floor_pc = 0;
        glue_resume_floor(pc);
    } else if (s_game_fiber_resume_pc) {
        const uint32_t pc = s_game_fiber_resume_pc & 0xFFFFFFu;
        s_game_fiber_resume_pc = 0;
        vantor_call_addr(pc);
        std::fprintf(stderr, "[GAME] %s resume/dispatch returned unexpectedly!\n", kGameShortId);
    } else {
        g_cpu.sr = 0x2700;
        g_cpu.a[7] = rom_long(0);
        ktb_call_entry_point();
        std::fprintf(stderr, "[GAME] %s entry point returned unexpectedly!\n", kGameShortId);
    }
    for (;;) {
        s_yield_site = kYieldEntryReturned;
        fiber_switch(s_main_fiber);
    }
}

namespace {

// The game fiber's coroutine made afresh in its own region; the caller sets what it starts with.
bool reinit_game_coroutine() {
    Fiber* f = s_game_fiber;
    if (!valid_fiber(f)) {
        std::fputs("glue: game fiber reset failed\n", stderr);
        return false;
    }
    if (f == s_current) as_created("fiber_reset");
    const int32_t state = f->coroutine->state;
    if (state != kCoSuspended && state != kCoDead) {
        std::fputs("[fiber] minicoro: attempt to uninitialize a coroutine that is not dead or suspended\n", stderr);
        std::fputs("glue: game fiber reset failed\n", stderr);
        return false;
    }
    f->coroutine->state = kCoDead;
    m68k_poll_forget();
    f->entry = game_fiber_func;
    f->entry_arg = 0;
    if (init_coroutine(f) != kCoSuccess) fiber_fatal("fiber_reset could not re-initialise the coroutine in place");
    return true;
}

}  // namespace

int glue_resume_game_fiber(uint32_t pc) {
    if (!s_main_fiber || s_current != s_main_fiber) return 0;
    glue_resume_stop();
    if (!s_game_fiber) {
        if (!create_game_fiber(0)) return 0;
    } else if (!reinit_game_coroutine()) {
        return 0;
    }
    s_game_running = 1;
    s_game_fiber_resume_pc = 0;
    s_game_stack_top = nullptr;
    s_game_stack_last_report = 0;
    g_vantor_native_frame = nullptr;
    s_resume_floor_pc = pc & 0xFFFFFFu;
    return 1;
}

int glue_restart_game_fiber(uint32_t pc) {
    if (!s_main_fiber) return 0;
    if (s_current != s_main_fiber) {
        std::fputs("glue: glue_restart_game_fiber called off the scheduler fiber\n", stderr);
        std::fflush(stderr);
        std::abort();
    }
    glue_resume_stop();
    s_resume_floor_pc = 0;
    s_game_running = 0;
    s_game_yielded_vblank = 0;
    s_native_vblank_completed = 0;
    s_native_instruction_open = 0;
    s_native_pc_scope = 0;
    g_native_register_budget.interleave = 0;
    g_native_register_budget.clock_divisor = 1;
    g_native_register_budget.cycles_left = 0;
    s_irq_cycle_debt_level = 0;
    s_irq_cycle_debt = 0;
    s_chunk_cycles = 0;
    s_main_cpu_clock = 0;
    s_main_cpu_stalls = 0;
    s_watchdog_counter = 0;
    s_vblank_fired_this_frame = 0;
    s_vblank_executed_this_frame = 0;
    g_cycle_accumulator = 0;
    g_audio_cycle_counter = 0;
    s_game_stack_top = nullptr;
    *g_rte_pending_ptr = 0;
    s_game_stack_last_report = 0;
    s_yield_site = kYieldNone;
    s_yield_charged = 0;
    // The fresh fiber starts outside any handler and on its own stack: no handler flag, no
    // pending handler, native stack mode and the unwind pointer back on the real counter.
    s_irq_in_progress = 0;
    s_pending_irq = 0;
    g_guest_stack_mode = 0;
    g_split_sp_popped = 0;
    g_rte_pending_ptr = &s_rte_real;
    s_rte_real = 0;
    s_rte_dummy = 0;

    if (!s_game_fiber) {
        if (!create_game_fiber(pc)) return 0;
    } else {
        if (!reinit_game_coroutine()) return 0;
        s_game_running = 1;
        s_game_fiber_resume_pc = pc & 0xFFFFFFu;
    }
    g_vantor_native_frame = nullptr;
    return std::printf("[fiber] restarted game fiber at $%06X\n", pc & 0xFFFFFFu);
}

int glue_yield_for_vblank() {
    if (g_native_register_budget.vblank_service) return g_native_register_budget.vblank_service;
    if (s_irq_in_progress) return s_irq_in_progress;
    s_watchdog_counter = 0;
    s_native_vblank_completed = 0;
    if (g_yield_log_file) {
        std::fprintf(g_yield_log_file, "%llu %u %u %u\n", static_cast<unsigned long long>(g_frame_count),
                     g_cycle_accumulator, ram_long(kYieldLogCounter), unsigned{g_rom[0]});
    }
    if ((g_cpu.a[7] & 0xFFFFFFu) > kWaitStackCeiling) g_cpu.a[7] = kWaitStackCeiling;
    s_game_yielded_vblank = 1;
    int here = 0;
    if (s_game_stack_top && s_current == s_game_fiber) game_stack_note("WaitForVint", &here);
    s_yield_site = kYieldWaitVint;
    fiber_switch(s_main_fiber);
    return glue_vblank_wait_done();
}

int glue_vblank_wait_done() {
    if (s_pending_irq) glue_run_pending_irqs();
    if (!s_vblank_fired_this_frame) {
        if (g_cycle_accumulator < g_vblank_threshold) g_cycle_accumulator = g_vblank_threshold;
        glue_check_vblank();
        s_vblank_fired_this_frame = 1;
    }
    if (g_pacing_mode == 0) g_cycle_accumulator = 0;
    return g_pacing_mode;
}

void game_stack_note(const char* reason, const void* here) {
    if (!s_game_stack_top || !s_game_fiber || s_current != s_game_fiber) return;
    const auto top = reinterpret_cast<uintptr_t>(s_game_stack_top);
    const auto at = reinterpret_cast<uintptr_t>(here);
    const size_t used = top > at ? top - at : at - top;
    if (used >= s_game_stack_last_report + kGameStackReportStep || used >= kGameStackRunaway) {
        std::fprintf(stderr, "[STACK] reason=%s used=%zu frame=%lu a7=%06X vblank_service=%d\n", reason, used,
                     static_cast<unsigned long>(g_frame_count), g_cpu.a[7] & 0xFFFFFFu,
                     g_native_register_budget.vblank_service);
        s_game_stack_last_report = used;
    }
    if (used >= kGameStackRunaway) {
        char text[160];
        std::snprintf(text, sizeof text, "game fiber stack runaway: %zu bytes used at %s", used, reason);
        crash_report_dump_persistent(text, 0, 0, g_frame_count);
        std::exit(2);
    }
}
