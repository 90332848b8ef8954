// Figures of the execution core's hot paths: a fiber round trip, the memory front end and a
// call/return pair between translated routines.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>

#include "machine/routine_helpers.h"

namespace {

// An existing main fiber means setup has been done, so each benchmark can call this. stdout points
// to /dev/null during the setup so that its messages stay out of the report.
void setup_once() {
    if (s_main_fiber) return;
    std::FILE* saved = stdout;
    stdout = std::fopen("/dev/null", "w");
    glue_fiber_setup();
    std::fclose(stdout);
    stdout = saved;
    g_machine.bus.vdp = &g_machine.vdp;
}

void open_chunk() {
    auto& b = g_native_register_budget;
    b.interleave = 1;
    b.vblank_service = 0;
    b.clock_divisor = 1;
    // A budget of 2^30 cycles leaves ample room, and the two marks below start from the live
    // counters so that earlier work isn't charged to this chunk.
    b.cycles_left = 1 << 30;
    b.cycle_stamp = g_audio_cycle_counter;
    b.insn_mark = g_native_insn_count;
}

void close_chunk() { g_native_register_budget.interleave = 0; }

// The body never returns: each resume runs one turn of the loop and switches straight back to the
// main fiber.
void yield_forever(uintptr_t) {
    for (;;) fiber_switch(s_main_fiber);
}

void BM_FiberRoundTrip(benchmark::State& state) {
    setup_once();
    Fiber* f = fiber_create(yield_forever, 0);
    for (auto _ : state) fiber_switch(f);
    state.SetItemsProcessed(state.iterations());
    state.SetLabel("resume + yield");
    fiber_destroy(f);
}
BENCHMARK(BM_FiberRoundTrip);

// Access path in a chunk: watchdog, budget charge and the bus decode of work RAM.
void BM_Read16InChunk(benchmark::State& state) {
    setup_once();
    open_chunk();
    uint32_t a = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(m68k_read16(0xFF0000 | (a & 0xFFFE)));
        a += 2;
        // Without this reset the watchdog would keep counting over millions of passes. The store
        // is part of the measured time.
        s_watchdog_counter = 0;
    }
    close_chunk();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Read16InChunk);

void BM_Write16InChunk(benchmark::State& state) {
    setup_once();
    open_chunk();
    uint32_t a = 0;
    for (auto _ : state) {
        m68k_write16(0xFF0000 | (a & 0xFFFE), a);
        a += 2;
        s_watchdog_counter = 0;
    }
    close_chunk();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Write16InChunk);

void BM_Read8InChunk(benchmark::State& state) {
    setup_once();
    open_chunk();
    uint32_t a = 0;
    for (auto _ : state) {
        // Steps by one byte, so even and odd addresses are both measured.
        benchmark::DoNotOptimize(m68k_read8(0xFF0000 | (a & 0xFFFF)));
        a += 1;
        s_watchdog_counter = 0;
    }
    close_chunk();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Read8InChunk);

void BM_Read32RomInChunk(benchmark::State& state) {
    setup_once();
    open_chunk();
    uint32_t a = 0;
    for (auto _ : state) {
        // The mask keeps the address on a 4-byte boundary and wraps it at 1 MB, within ROM.
        benchmark::DoNotOptimize(m68k_read32(a & 0xFFFFC));
        a += 4;
        s_watchdog_counter = 0;
    }
    close_chunk();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Read32RomInChunk);

void func_leaf() { m68k_rts(0); }

// JSR to a translated leaf and its RTS, with the return-address push, the frame record, the
// reconciliation and both charges.
void BM_CallReturnPair(benchmark::State& state) {
    setup_once();
    open_chunk();
    // Set once only, because each call pops what it pushed and leaves A7 as it was.
    g_cpu.a[7] = 0xFFFE00;
    NativeFrame outer{0, 0, nullptr, nullptr};
    g_vantor_native_frame = &outer;
    for (auto _ : state) {
        // The result can be ignored, since the leaf never unwinds past its caller.
        m68k_jsr(0x001000, 0x001006, 0x002000, func_leaf, 20);
        s_watchdog_counter = 0;
        // Cleared so that the cycles charged don't add up from one pass to the next.
        g_cycle_accumulator = 0;
    }
    g_vantor_native_frame = nullptr;
    close_chunk();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CallReturnPair);

}  // namespace

BENCHMARK_MAIN();
