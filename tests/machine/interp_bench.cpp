// Interpreted 68000 instructions per second: the decoder and executors alone on a flat bus, and the
// whole floor path (code fetch view, memory front end, cycle charging) on code in work RAM.
#include <benchmark/benchmark.h>

#include <cstring>
#include <initializer_list>

#include "machine/calls.h"
#include "machine/fiber.h"
#include "machine/glue.h"
#include "machine/m68k_interp.h"
#include "machine/m68k_memory.h"
#include "guest/guest_state.h"
#include "tests/machine/flat_bus.h"

namespace {

// A copy-and-mix loop: MOVE.L (A0)+,(A1)+ / ADD.W D0,D1 / LSL.W #2,D1 / EOR.W D1,D2 /
// MOVE.W D2,-(A2)... / DBF D7,loop, then RTS. 6 instructions per pass.
constexpr uint16_t kLoop[] = {
    0x22D8,             // MOVE.L (A0)+,(A1)+
    0xD240,             // ADD.W D0,D1
    0xE549,             // LSL.W #2,D1
    0xB342,             // EOR.W D1,D2
    0x3502,             // MOVE.W D2,-(A2)
    0x51CF, 0xFFF4,     // DBF D7,loop
    0x4E75,             // RTS
};
constexpr int kPasses = 1000;
constexpr int kInsnsPerRun = 6 * kPasses;

void put_code(uint8_t* mem, uint32_t at) {
    for (uint16_t w : kLoop) {
        mem[at] = static_cast<uint8_t>(w >> 8);
        mem[at + 1] = static_cast<uint8_t>(w);
        at += 2;
    }
}

void BM_DecodeExecuteFlat(benchmark::State& state) {
    FlatBus bus;
    FlatBusScope scope(bus);
    constexpr uint32_t kCode = 0x1000;
    put_code(bus.mem.data(), kCode);
    M68kDecoded d;
    uint64_t insns = 0;
    for (auto _ : state) {
        g_cpu.a[0] = 0x20000;
        g_cpu.a[1] = 0x30000;
        g_cpu.a[2] = 0x50000;
        g_cpu.d[7] = kPasses - 1;
        uint32_t pc = kCode;
        for (;;) {
            m68k_decode(pc, &d);
            if (d.operation == kOpRts) break;
            exec_one(&d, &pc);
            ++insns;
        }
        bus.written.clear();
    }
    state.counters["insns_per_second"] = benchmark::Counter(static_cast<double>(insns), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DecodeExecuteFlat);

void BM_RamCodeThroughFrontEnd(benchmark::State& state) {
    constexpr uint32_t kCode = 0xFF1000;
    put_code(g_ram, kCode & 0xFFFF);
    s_busview_init();
    uint64_t insns = 0, ran = 0;
    uint32_t bad_pc, bad_op;
    for (auto _ : state) {
        g_cpu.a[0] = 0xFF4000;
        g_cpu.a[1] = 0xFF8000;
        g_cpu.a[2] = 0xFFE000;
        g_cpu.a[7] = 0xFFF000;
        g_cpu.d[7] = kPasses - 1;
        g_cycle_accumulator = 0;
        g_native_register_budget.insn_mark = g_native_insn_count;
        s_watchdog_counter = 0;
        vantor_run_ram_code(kCode, &ran, &bad_pc, &bad_op);
        insns += ran;
    }
    state.counters["insns_per_second"] = benchmark::Counter(static_cast<double>(insns), benchmark::Counter::kIsRate);
    state.counters["insns_per_run"] = static_cast<double>(kInsnsPerRun);
}
BENCHMARK(BM_RamCodeThroughFrontEnd);

}  // namespace

BENCHMARK_MAIN();
