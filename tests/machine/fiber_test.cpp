// The game fiber: set-up, switching, the guard page, stack-depth watch, restart, the wait for
// VINT and every misuse stop.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <vector>
#include <string>

#include "machine/fiber.h"
#include "machine/raw_copy.h"
#include "machine/routine_helpers.h"
#include "tests/machine/core_fixture.h"
#include "tests/support/test_support.h"

namespace {

using FiberTest = CoreTest;
using FiberDeathTest = CoreTest;

// ---------------------------------------------------------------------------------------------
// Set-up and switching

TEST_F(FiberTest, SetUpMakesAnEngineOwnedStackAboveAGuard) {
    // Makes sure that the thread is converted and a game fiber exists, so that the shutdown has
    // something to undo and the set-up below starts from nothing.
    core_main_fiber();
    glue_fiber_shutdown();
    EXPECT_EQ(s_main_fiber, nullptr);
    testing::internal::CaptureStdout();
    EXPECT_EQ(glue_fiber_setup(), 1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "[fiber] game stack 33554432 bytes (engine-owned, committed, guard page)\n");
    ASSERT_NE(s_game_fiber, nullptr);
    const Fiber& f = *s_game_fiber;
    const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    EXPECT_EQ(f.tag, kFiberTag);
    EXPECT_EQ(f.is_thread, 0u);
    EXPECT_EQ(f.entry, game_fiber_func);
    // The mapping holds, from low to high addresses, one header page, the guard and the stack.
    // With 4096-byte pages map_len is 4096 + 65536 + 33554432 = 33624064. The stack grows down, so
    // an overflow runs into the guard before it can reach the header.
    EXPECT_EQ(f.header_size, page);
    EXPECT_EQ(f.guard_size, std::max<size_t>(65536, page));
    EXPECT_EQ(f.map_len, f.header_size + f.guard_size + (32u << 20));
    EXPECT_EQ(f.stack_low, f.map_base + f.header_size + f.guard_size);
    EXPECT_EQ(f.stack_high, f.map_base + f.map_len);
    // The coroutine record lives at the very start of the header page.
    EXPECT_EQ(reinterpret_cast<uint8_t*>(f.coroutine), f.map_base);
    // Set-up creates the fiber but does not enter it; the first switch does.
    EXPECT_EQ(f.coroutine->state, kCoSuspended);
    EXPECT_EQ(s_main_fiber, s_thread);
    EXPECT_EQ(s_current, s_thread);
    EXPECT_EQ(s_thread->is_thread, 1u);
    EXPECT_EQ(s_game_running, 1);
    EXPECT_EQ(s_game_fiber_resume_pc, 0u);
}

// Bounces between the two fibers and checks on both sides that s_current names the one that is
// running. The body sets s_yield_site before it switches, and resume() hands that value back.
TEST_F(FiberTest, AMillionRoundTrips) {
    uint64_t yields = 0;
    BodyFiber game([&] {
        for (int i = 0; i < 1000000; ++i) {
            ++yields;
            s_yield_site = kYieldBudget;
            fiber_switch(s_main_fiber);
            EXPECT_EQ(s_current, s_game_fiber);
        }
    });
    for (int i = 0; i < 1000000; ++i) {
        ASSERT_EQ(game.resume(), kYieldBudget);
        ASSERT_EQ(s_current, s_main_fiber);
    }
    EXPECT_EQ(yields, 1000000u);
    // After a million resumes the body is still parked inside its last switch. One more lets the
    // loop end, and BodyFiber then yields with its own site.
    EXPECT_EQ(game.resume(), kYieldEntryReturned);
    EXPECT_TRUE(game.finished());
    // A finished body leaves the coroutine suspended, not dead, because the fiber's entry keeps
    // yielding and does not return.
    EXPECT_EQ(game.fiber()->coroutine->state, kCoSuspended);
}

// What a rewind snapshot of the parked fiber relies on: the saved context sits at the saved stack
// pointer inside the stack, and putting back the live stack bytes and that pointer resumes the
// fiber where the copy was taken.
TEST_F(FiberTest, ParkedFiberCanBeCopiedAndPutBack) {
    // seen lives on the host stack and survives the restore, while local belongs to the fiber and
    // goes back with its stack. The difference between them is what the last check measures.
    int seen = 0;
    BodyFiber game([&] {
        int local = 0;
        for (;;) {
            seen = ++local;
            s_yield_site = kYieldBudget;
            fiber_switch(s_main_fiber);
        }
    });
    game.resume();
    FiberCoroutine* co = game.fiber()->coroutine;
    uint8_t* sp = static_cast<uint8_t*>(co->context);
    ASSERT_EQ(co->state, kCoSuspended);
    ASSERT_GE(sp, game.fiber()->stack_low);
    ASSERT_LE(sp + kCoContextBytes, game.fiber()->stack_high);
    uint8_t* start = sp;  // the part in use: from the saved pointer up
    // Copies from the saved pointer to the top of the stack; the bytes below it are not in use
    // while the fiber is parked.
    std::vector<uint8_t> image(static_cast<size_t>(game.fiber()->stack_high - start));
    raw_copy(image.data(), start, image.size());
    game.resume();
    game.resume();
    // The first resume made local 1 and these two made it 3. The image was taken at 1, so after
    // the restore the next resume must give 2 and not 4.
    EXPECT_EQ(seen, 3);
    raw_copy(start, image.data(), image.size());
    // The stack bytes alone are not enough: the record must again point at the context inside
    // them, be marked as suspended and have no link to a resumer.
    co->context = sp;
    co->state = kCoSuspended;
    co->prev = nullptr;
    game.resume();
    EXPECT_EQ(seen, 2);
}

// Both calls must return to the caller with s_current unchanged, without reaching the misuse stops
// tested further down.
TEST_F(FiberTest, SwitchToNullOrItselfDoesNothing) {
    core_main_fiber();
    fiber_switch(nullptr);
    fiber_switch(s_current);
    EXPECT_EQ(s_current, s_main_fiber);
}

// A signal handler gets no argument of our own, so the fiber to check against is passed through
// this global.
const Fiber* s_guard_fiber = nullptr;

// Turns the fault address into an exit code: 42 if it lies in the guard, from the end of the
// header up to stack_low, and 43 for a fault elsewhere. _exit is used because it may be called
// from a signal handler, which exit may not.
void on_segv(int, siginfo_t* info, void*) {
    const auto* a = static_cast<const uint8_t*>(info->si_addr);
    const Fiber* f = s_guard_fiber;
    _exit(a >= f->map_base + f->header_size && a < f->stack_low ? 42 : 43);
}

// Depth starts at 0 and counts up, so -1 is not met before the stack runs out. volatile keeps the
// compiler from treating the recursion as one that cannot end.
volatile int s_recursion_floor = -1;

// Each level takes at least 4096 bytes, so 32 MiB are used up within 8192 levels, in steps too
// small to jump over the 64 KiB guard. Adding pad[0] after the call keeps the frame alive and
// stops the compiler from turning the recursion into a loop.
int recurse(int depth) {
    volatile char pad[4096];
    pad[0] = static_cast<char>(depth);
    if (depth == s_recursion_floor) return 0;
    return recurse(depth + 1) + pad[0];
}

// The handler needs a stack of its own, set by sigaltstack and SA_ONSTACK: the fiber's stack is
// exhausted when the fault comes, so a handler started there would fault again. All of it happens
// in the death test's child process.
TEST_F(FiberDeathTest, StackOverflowFaultsOnTheGuard) {
    EXPECT_EXIT(
        {
            static uint8_t alt[1 << 16];
            stack_t ss{};
            ss.ss_sp = alt;
            ss.ss_size = sizeof alt;
            sigaltstack(&ss, nullptr);
            struct sigaction sa {};
            sa.sa_sigaction = on_segv;
            sa.sa_flags = SA_SIGINFO | SA_ONSTACK;
            sigaction(SIGSEGV, &sa, nullptr);
            BodyFiber game([] { recurse(0); });
            s_guard_fiber = game.fiber();
            game.resume();
        },
        testing::ExitedWithCode(42), "");
}

// ---------------------------------------------------------------------------------------------
// Misuse stops

TEST_F(FiberDeathTest, MisuseStops) {
    // The thread has to be converted first, or the wrong state of the caller would hide that of
    // the target. Each statement below dies in its own child process, so the damage it does is
    // gone for the next one.
    core_main_fiber();
    // The three fakes get one step further each: bad has no tag, other_thread has a tag but is
    // marked as a thread, and no_coroutine passes both checks and fails for its null coroutine.
    Fiber bad{};
    Fiber other_thread{};
    other_thread.tag = kFiberTag;
    other_thread.is_thread = 1;
    Fiber no_coroutine{};
    no_coroutine.tag = kFiberTag;
    EXPECT_DEATH(fiber_switch(&bad), "\\[fiber\\] FATAL: fiber_switch with an unconverted thread or invalid target\n");
    EXPECT_DEATH(fiber_switch(&other_thread), "\\[fiber\\] FATAL: unsupported switch \\(only thread <-> created fiber\\)");
    EXPECT_DEATH(fiber_switch(&no_coroutine),
                 "\\[fiber\\] minicoro: attempt to resume an invalid coroutine\n\\[fiber\\] FATAL: Invalid coroutine\n");
    EXPECT_DEATH(
        {
            BodyFiber game([] {});
            game.fiber()->coroutine->state = kCoDead;
            game.resume();
        },
        "\\[fiber\\] minicoro: attempt to resume a coroutine that is not suspended\n"
        "\\[fiber\\] FATAL: Coroutine not suspended\n");
    EXPECT_DEATH(
        {
            BodyFiber game([] {
                // Overwrites the lowest four bytes of the stack. The next yield takes that as an
                // overflow even though the body has used very little stack.
                std::memset(s_game_fiber->stack_low, 0, 4);
                fiber_switch(s_main_fiber);
            });
            game.resume();
        },
        "\\[fiber\\] minicoro: coroutine stack overflow, try increasing the stack size\n"
        "\\[fiber\\] FATAL: Stack overflow\n");
    EXPECT_DEATH(
        {
            BodyFiber game([] {
                // Forges the state of the coroutine that is running, so that the yield right after
                // it finds a state other than running.
                s_game_fiber->coroutine->state = kCoSuspended;
                fiber_switch(s_main_fiber);
            });
            game.resume();
        },
        "\\[fiber\\] minicoro: attempt to yield a coroutine that is not running\n"
        "\\[fiber\\] FATAL: Coroutine not running\n");
    // Both fibers are valid here; the stop comes from going directly from one created fiber to
    // another without passing through the thread.
    EXPECT_DEATH(
        {
            BodyFiber a([] {});
            BodyFiber b([&] { fiber_switch(a.fiber()); });
            b.resume();
        },
        "\\[fiber\\] FATAL: unsupported switch \\(only thread <-> created fiber\\)");
    // Uses fiber_create directly, because BodyFiber keeps yielding after its body and would not
    // let the entry return.
    EXPECT_DEATH(
        {
            Fiber* f = fiber_create([](uintptr_t) {}, 0);
            fiber_switch(f);
        },
        "\\[fiber\\] FATAL: fiber entry returned \\(it is contracted to loop forever\\)");
    // The body would free the stack that it is standing on.
    EXPECT_DEATH(
        {
            BodyFiber game([] { fiber_destroy(s_game_fiber); });
            game.resume();
        },
        "\\[fiber\\] FATAL: fiber_destroy on the currently running fiber\n");
    // A restart re-initialises the game fiber's stack, so it must be asked for from the main
    // fiber.
    EXPECT_DEATH(
        {
            BodyFiber game([] { glue_restart_game_fiber(0); });
            game.resume();
        },
        "glue: glue_restart_game_fiber called off the scheduler fiber\n");
}

// Works on the coroutine layer alone, without a Fiber. 32767 bytes are refused and 32768 accepted;
// the buffer has 64 bytes to spare.
TEST_F(FiberTest, CoroutineStackMinimumIs32KiB) {
    static uint8_t stack[(32u << 10) + 64];
    FiberCoroutine co{};
    testing::internal::CaptureStderr();
    EXPECT_EQ(fiber_co_init(&co, stack, (32u << 10) - 1, [](FiberCoroutine*) {}, nullptr), kCoInvalidArguments);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "[fiber] minicoro: coroutine stack size is too small\n");
    int ran = 0;
    ASSERT_EQ(fiber_co_init(&co, stack, 32u << 10, [](FiberCoroutine* c) { ++*static_cast<int*>(c->user_data); }, &ran),
              kCoSuccess);
    EXPECT_EQ(co.state, kCoSuspended);
    EXPECT_EQ(fiber_co_resume(&co), kCoSuccess);
    EXPECT_EQ(ran, 1);
    // On this level an entry may return, and the coroutine is then dead. The stop for a returning
    // entry belongs to the fiber layer above.
    EXPECT_EQ(co.state, kCoDead);
    EXPECT_EQ(fiber_co_running(), nullptr);
    EXPECT_EQ(fiber_co_uninit(&co), kCoSuccess);
}

// The query hook is replaced by one that succeeds (0) and reports a status of 1. The change is
// made in the child process, so nothing has to be put back. The shutdown comes first so that the
// set-up really creates a fiber.
TEST_F(FiberDeathTest, ShadowStacksStopTheSetUp) {
    core_main_fiber();
    EXPECT_DEATH(
        {
            glue_fiber_shutdown();
            g_fiber_shstk_query = [](uint64_t* status) {
                *status = 1;
                return 0;
            };
            glue_fiber_setup();
        },
        "\\[fiber\\] FATAL: user shadow stacks \\(CET SHSTK\\) are enabled for this process; the game fiber's "
        "context switch is incompatible with them\\. Build the runner with -fcf-protection=none or disable "
        "glibc\\.cpu\\.x86_shstk\\.\n");
}

// The first field of /proc/self/statm is the total virtual size in pages, the same quantity that
// RLIMIT_AS limits.
size_t address_space_in_use() {
    std::ifstream statm("/proc/self/statm");
    size_t pages = 0;
    statm >> pages;
    return pages * static_cast<size_t>(sysconf(_SC_PAGESIZE));
}

// Allows 8 MiB more than is in use: enough for small allocations and the messages, but too little
// for the 32 MiB stack, so the mapping fails and the set-up ends the process.
TEST_F(FiberDeathTest, NoGameFiberStopsTheRunWithExit1) {
    core_main_fiber();
    EXPECT_EXIT(
        {
            glue_fiber_shutdown();
            const rlim_t limit = address_space_in_use() + (8u << 20);
            struct rlimit rl {};
            rl.rlim_cur = rl.rlim_max = limit;
            setrlimit(RLIMIT_AS, &rl);
            glue_fiber_setup();
        },
        testing::ExitedWithCode(1), "glue: fiber_create failed\n\\[fiber\\] the game cannot run without its fiber");
}

// ---------------------------------------------------------------------------------------------
// Stack-depth watch

TEST_F(FiberDeathTest, StackReportsEveryMegabyteAndStopsAt28) {
    // The lines are captured inside the body but compared after it, once control is back on the
    // main fiber.
    std::string err;
    BodyFiber game([&] {
        // Has bits above the 24-bit guest address; the report prints FFFF00, without them.
        g_cpu.a[7] = 0x12FFFF00;
        g_frame_count = 9;
        int top = 0;
        s_game_stack_top = &top;
        s_game_stack_last_report = 0;
        const uintptr_t t = reinterpret_cast<uintptr_t>(&top);
        // Makes up an address that lies `used` bytes below the noted top, so depth can be
        // simulated without using it. The pointer serves for the subtraction and must not be read
        // through.
        auto at = [t](size_t used) { return reinterpret_cast<const void*>(t - used); };
        testing::internal::CaptureStderr();
        // One byte short of 1 MiB prints nothing, and exactly 1048576 prints the first line. The
        // next note, 1572864, is just half a megabyte further and stays silent; 2097157 is more
        // than a megabyte past the last report and prints again.
        game_stack_note("spin-read", at((1u << 20) - 1));
        game_stack_note("spin-read", at(1u << 20));
        game_stack_note("z80-poll", at(3u << 19));
        game_stack_note("WaitForVint", at((2u << 20) + 5));
        err = testing::internal::GetCapturedStderr();
        // The exact depth is stored, not the rounded megabyte, so the next report is measured from
        // there.
        EXPECT_EQ(s_game_stack_last_report, (2u << 20) + 5);
        EXPECT_EXIT(game_stack_note("cycle-budget", at(28u << 20)), testing::ExitedWithCode(2),
                    "\\[STACK\\] reason=cycle-budget used=29360128 frame=9 a7=FFFF00 vblank_service=0\n"
                    "(.|\n)*reason: game fiber stack runaway: 29360128 bytes used at cycle-budget\n");
    });
    game.resume();
    EXPECT_EQ(err,
              "[STACK] reason=spin-read used=1048576 frame=9 a7=FFFF00 vblank_service=0\n"
              "[STACK] reason=WaitForVint used=2097157 frame=9 a7=FFFF00 vblank_service=0\n");
}

// The depth of 30 MiB is beyond the 28 MiB stop, so without the check for the game fiber this call
// would end the process.
TEST_F(FiberTest, StackWatchOnlyOnTheGameFiber) {
    core_main_fiber();
    int top = 0;
    s_game_stack_top = &top;
    s_game_stack_last_report = 0;
    testing::internal::CaptureStderr();
    game_stack_note("spin-read", reinterpret_cast<const void*>(reinterpret_cast<uintptr_t>(&top) - (30u << 20)));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    // top is a local, and the global must not keep its address after the test.
    s_game_stack_top = nullptr;
}

// The report masks the address to 24 bits, so 0x12C00004 appears as $C00004, and the second
// argument of 1 appears as WRITE.
TEST_F(FiberDeathTest, BusWatchdogStop) {
    g_frame_count = 3;
    EXPECT_EXIT(watchdog_check(0x12C00004, 1), testing::ExitedWithCode(2),
                "CRASH REPORT  frame=3  reason: watchdog: 10000000 bus accesses without yield\n(.|\n)*"
                "  Last access: WRITE \\$C00004\n(.|\n)*\n  Bus access history is absent from this build\\.\n");
}

// ---------------------------------------------------------------------------------------------
// Restart, cold start and the wait for VINT, through a small dispatch table

struct Seen {
    // runs shows the path taken: +1 for a run of func_000200, +10 for entering func_001000 and
    // +100 for getting past its wait. irq starts at -1 so that a recorded 0 can be told from no
    // record.
    int runs = 0;
    uint16_t sr = 0;
    uint32_t a7 = 0;
    int32_t irq = -1;
} s_seen;

// Notes the state that the cold start has prepared, then returns, which an entry point is not
// expected to do.
void func_000200() {
    s_seen.runs += 1;
    s_seen.sr = g_cpu.sr;
    s_seen.a7 = g_cpu.a[7];
    s_seen.irq = s_irq_in_progress;
}

void func_001000() {
    s_seen.runs += 10;
    s_seen.a7 = g_cpu.a[7];
    // Parks the fiber, so the line after it runs only if the fiber is resumed and not restarted.
    m68k_wait_vint<0x2705, 0>();
    s_seen.runs += 100;
}

// The last row closes the table and is included in the count of 3 given to dispatch_table_install.
const DispatchRow kRows[] = {
    {0x000200, 0, func_000200},
    {0x001000, 0, func_001000},
    {0, 0, nullptr},
};

class RestartTest : public CoreTest {
protected:
    // This override hides CoreTest's, so it has to call that one itself. s_seen is shared by the
    // tests and is cleared here for each of them.
    void SetUp() override {
        CoreTest::SetUp();
        core_main_fiber();
        ASSERT_EQ(dispatch_table_install(kRows, 3), 1);
        s_seen = Seen{};
    }
    void TearDown() override { dispatch_table_install(s_dispatch_table, s_dispatch_table_rows); }
};

TEST_F(RestartTest, ColdStartRunsTheEntryWithTheResetStack) {
    // The first long of the cartridge is the 68000's initial stack pointer; these bytes make it
    // 0x00FFFE00, the value that A7 must have in the entry routine.
    g_rom[0] = 0x00;
    g_rom[1] = 0xFF;
    g_rom[2] = 0xFE;
    g_rom[3] = 0x00;
    g_cpu.sr = 0x0004;
    // The interrupt state of a run cut short must not leak into the new one.
    s_irq_in_progress = 1;
    s_pending_irq = 6;
    g_guest_stack_mode = 1;
    // Aims the pointer at the dummy counter and fills both counters, so the checks below prove
    // that the restart selects s_rte_real again and clears both.
    g_rte_pending_ptr = &s_rte_dummy;
    s_rte_dummy = 3;
    s_rte_real = 2;
    g_cycle_accumulator = 5;
    g_native_register_budget.interleave = 1;
    g_native_register_budget.clock_divisor = 3;
    testing::internal::CaptureStdout();
    EXPECT_GT(glue_restart_game_fiber(0), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "[fiber] restarted game fiber at $000000\n");
    EXPECT_EQ(s_irq_in_progress, 0);
    EXPECT_EQ(s_pending_irq, 0);
    EXPECT_EQ(g_guest_stack_mode, 0);
    EXPECT_EQ(g_rte_pending_ptr, &s_rte_real);
    EXPECT_EQ(s_rte_real + s_rte_dummy, 0u);
    EXPECT_EQ(g_cycle_accumulator, 0u);
    EXPECT_EQ(g_native_register_budget.interleave, 0);
    EXPECT_EQ(g_native_register_budget.clock_divisor, 1u);
    EXPECT_EQ(s_game_running, 1);
    testing::internal::CaptureStderr();
    // The restart merely prepares the fiber; guest code first runs at this switch.
    fiber_switch(s_game_fiber);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "[GAME] KTB entry point returned unexpectedly!\n");
    EXPECT_EQ(s_seen.runs, 1);
    // 0x2700 is supervisor mode with all maskable interrupts blocked; the earlier 0x0004 is gone.
    EXPECT_EQ(s_seen.sr, 0x2700);
    EXPECT_EQ(s_seen.a7, 0x00FFFE00u);
    EXPECT_EQ(s_seen.irq, 0);
    EXPECT_EQ(s_yield_site, kYieldEntryReturned);
    // Every later chunk returns at once.
    s_yield_site = kYieldNone;
    fiber_switch(s_game_fiber);
    EXPECT_EQ(s_yield_site, kYieldEntryReturned);
    EXPECT_EQ(s_seen.runs, 1);
}

TEST_F(RestartTest, RestartAtAGuestAddressParksInItsWait) {
    g_cpu.a[7] = 0x00FFFFFC;
    testing::internal::CaptureStdout();
    // The upper eight bits are dropped, so 0x7F001000 restarts at 0x001000.
    glue_restart_game_fiber(0x7F001000);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "[fiber] restarted game fiber at $001000\n");
    EXPECT_EQ(s_game_fiber_resume_pc, 0x001000u);
    fiber_switch(s_game_fiber);
    // 10 and not 110: the routine was entered but has not come back from its wait.
    EXPECT_EQ(s_seen.runs, 10);
    EXPECT_EQ(s_yield_site, kYieldWaitVint);
    EXPECT_EQ(s_game_yielded_vblank, 1);
    EXPECT_EQ(g_cpu.a[7], 0x00FFFFF8u);  // pulled down before parking
    EXPECT_EQ(g_cpu.sr, 0x2705);
    EXPECT_EQ(g_native_insn_count, 1u);
    EXPECT_NE(s_game_stack_top, nullptr);
    // A second restart re-initialises the parked fiber in place.
    Fiber* before = s_game_fiber;
    testing::internal::CaptureStdout();
    glue_restart_game_fiber(0x001000);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(s_game_fiber, before);
    // The old top of stack is forgotten until the fiber runs again.
    EXPECT_EQ(s_game_stack_top, nullptr);
    fiber_switch(s_game_fiber);
    // Another 10 means that the routine began anew. Had the parked wait been resumed, the sum
    // would be 110.
    EXPECT_EQ(s_seen.runs, 20);
}

// Each half breaks one thing that the reset depends on and puts it back afterwards, since the
// fiber is shared with later tests.
TEST_F(RestartTest, CoroutineInAnotherStateIsNotReset) {
    const int32_t state = s_game_fiber->coroutine->state;
    s_game_fiber->coroutine->state = kCoNormal;
    testing::internal::CaptureStderr();
    EXPECT_EQ(glue_restart_game_fiber(0x1000), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "[fiber] minicoro: attempt to uninitialize a coroutine that is not dead or suspended\n"
              "glue: game fiber reset failed\n");
    EXPECT_EQ(s_game_running, 0);
    s_game_fiber->coroutine->state = state;
    const uint32_t tag = s_game_fiber->tag;
    // A wrong tag is caught before the coroutine layer is asked, so its message is missing from
    // the expected text this time.
    s_game_fiber->tag = 0;
    testing::internal::CaptureStderr();
    EXPECT_EQ(glue_restart_game_fiber(0x1000), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "glue: game fiber reset failed\n");
    s_game_fiber->tag = tag;
}

// Without a main fiber there is nothing to switch back to, so the restart gives 0.
TEST_F(RestartTest, NoMainFiberMeansNoRestart) {
    Fiber* saved = s_main_fiber;
    s_main_fiber = nullptr;
    EXPECT_EQ(glue_restart_game_fiber(0x1000), 0);
    s_main_fiber = saved;
}

// Tries the two signs of a running handler in turn: vblank_service in the first round,
// s_irq_in_progress in the second. The reset at the top of the loop keeps the first flag out of
// the second round.
TEST_F(FiberTest, WaitForVintReturnsAtOnceInsideHandlers) {
    for (int which = 0; which < 2; ++which) {
        core_reset_state();
        BodyFiber game([&] {
            g_native_register_budget.vblank_service = which == 0;
            s_irq_in_progress = which == 1;
            s_watchdog_counter = 5;
            EXPECT_EQ(glue_yield_for_vblank(), 1);
            // The watchdog count stays at 5 because no yield took place.
            EXPECT_EQ(s_watchdog_counter, 5u);
            m68k_wait_vint<0x2704, 0>();
        });
        // The first resume already reaches the end of the body, so neither wait parked the fiber;
        // the status register was loaded all the same.
        EXPECT_EQ(game.resume(), kYieldEntryReturned);
        EXPECT_EQ(g_cpu.sr, 0x2704);
        EXPECT_EQ(s_game_yielded_vblank, 0);
    }
}

// Runs the same wait under both pacing modes. Parking clears the watchdog count and
// s_native_vblank_completed. After the second resume the accumulator, which started at 1000, is 0
// in mode 0 and kVblankThreshold in mode 1, and the return value equals the mode.
TEST_F(FiberTest, WaitForVintRaisesTheFirstWaitOfAFrameAndResetsInFiberPacing) {
    for (int32_t pacing : {0, 1}) {
        core_reset_state();
        g_pacing_mode = pacing;
        uint32_t after = 0;
        int result = -1;
        BodyFiber game([&] {
            g_cycle_accumulator = 1000;
            s_watchdog_counter = 9;
            s_native_vblank_completed = 1;
            result = glue_yield_for_vblank();
            after = g_cycle_accumulator;
        });
        EXPECT_EQ(game.resume(), kYieldWaitVint);
        EXPECT_EQ(s_watchdog_counter, 0u);
        EXPECT_EQ(s_native_vblank_completed, 0);
        game.resume();
        EXPECT_EQ(result, pacing);
        EXPECT_EQ(s_vblank_fired_this_frame, 1);
        EXPECT_EQ(after, pacing == 0 ? 0u : kVblankThreshold);
    }
}

TEST_F(FiberTest, YieldLogLine) {
    const std::string path = test_user_dir() + "/yield.log";
    g_yield_log_file = std::fopen(path.c_str(), "w");
    g_frame_count = 12;
    g_rom[0x859C + 3] = 9;  // the ROM words at the same offset are not the counter
    // 0x859F is the low byte of the big-endian long at 0x859C, so the counter reads 7.
    g_ram[0x859C + 3] = 7;
    g_rom[0] = 0xAB;
    BodyFiber game([] {
        g_cycle_accumulator = 345;
        glue_yield_for_vblank();
    });
    game.resume();
    std::fclose(g_yield_log_file);
    // Cleared before the body goes on, so that nothing can write to the closed file.
    g_yield_log_file = nullptr;
    // ROM and RAM are global arrays, so the planted bytes are taken out again for later tests.
    g_rom[0x859C + 3] = 0;
    g_ram[0x859C + 3] = 0;
    g_rom[0] = 0;
    // The columns are the frame 12, the accumulator 345, the RAM counter 7 and 171, which is the
    // 0xAB placed in g_rom[0].
    EXPECT_EQ(test_read_file(path), "12 345 7 171\n");
    // Lets the body return from its wait and finish before its fiber is destroyed.
    game.resume();
}

}  // namespace
