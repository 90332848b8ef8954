// Work-RAM code run on the interpreter for the drain loop, through the memory front end.
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>

#include "machine/calls.h"
#include "machine/glue.h"
#include "machine/m68k_interp.h"
#include "guest/guest_state.h"

namespace {

constexpr uint32_t kRam = 0xFF0000;

class RamCodeTest : public testing::Test {
protected:
    void SetUp() override {
        std::memset(&g_cpu, 0, sizeof g_cpu);
        std::memset(g_ram, 0, sizeof g_ram);
        g_cpu.sr = 0x2700;
        g_cpu.a[7] = 0xFFF000;
        g_native_register_budget = NativeRegisterBudget{};
        g_native_register_budget.clock_divisor = 1;
        g_cycle_accumulator = 0;
        g_audio_cycle_counter = 0;
        g_vblank_threshold = kVblankThreshold;
        s_rte_real = 0;
        g_rte_pending_ptr = &s_rte_real;
        s_busview_init();
    }
    void code(uint32_t at, std::initializer_list<uint16_t> words) {
        for (uint16_t w : words) {
            g_ram[at & 0xFFFF] = static_cast<uint8_t>(w >> 8);
            g_ram[(at + 1) & 0xFFFF] = static_cast<uint8_t>(w);
            at += 2;
        }
    }
    int run(uint32_t at) { return vantor_run_ram_code(at, &insns, &bad_pc, &bad_op); }
    uint64_t insns = 0;
    uint32_t bad_pc = 0, bad_op = 0;
};

TEST_F(RamCodeTest, ReturnAtDepthZeroEndsTheRunWithoutPopping) {
    code(kRam + 0x100, {0x6100, 0x0006,     // BSR +6 (to $FF0108)
                        0x7001,             // MOVEQ #1,D0
                        0x4E75,             // RTS: back to the native caller
                        0x7202,             // MOVEQ #2,D1
                        0x4E75});           // RTS from the BSR
    const uint64_t returns = g_m68ki_retired_capsule_returns;
    const uint64_t executed = g_native_insn_count;
    EXPECT_EQ(run(kRam + 0x100), 0);
    EXPECT_EQ(g_cpu.d[0], 1u);
    EXPECT_EQ(g_cpu.d[1], 2u);
    EXPECT_EQ(g_cpu.a[7], 0xFFF000u);
    EXPECT_EQ(insns, 4u);
    EXPECT_EQ(g_native_insn_count - executed, 4u);
    EXPECT_EQ(g_audio_cycle_counter, 18u + 4 + 16 + 4);   // the final RTS is not charged
    EXPECT_EQ(g_cycle_accumulator, g_audio_cycle_counter);
    EXPECT_EQ(g_m68ki_retired_capsule_returns - returns, 1u);
}

TEST_F(RamCodeTest, RteOutsideATrapUnwindsOneLevel) {
    code(kRam + 0x200, {0x6100, 0x0002,     // BSR to the RTE
                        0x4E73});           // RTE at call depth 1
    EXPECT_EQ(run(kRam + 0x200), 0);
    EXPECT_EQ(g_cpu.a[7], 0xFFF000u);       // the BSR's slot dropped by 4 x depth
    EXPECT_EQ(s_rte_real, 1u);
    EXPECT_EQ(g_audio_cycle_counter, 18u + 20);
}

TEST_F(RamCodeTest, TrapHandlerReturnsIntoTheRun) {
    g_rom[0x80] = 0x00; g_rom[0x81] = 0xFF; g_rom[0x82] = 0x03; g_rom[0x83] = 0x00; // vector 32
    code(kRam + 0x300, {0x7405, 0x4E73});   // handler: MOVEQ #5,D2; RTE
    code(kRam + 0x400, {0x4E40,             // TRAP #0
                        0x7603,             // MOVEQ #3,D3
                        0x4E75});
    EXPECT_EQ(run(kRam + 0x400), 0);
    EXPECT_EQ(g_cpu.d[2], 5u);
    EXPECT_EQ(g_cpu.d[3], 3u);
    EXPECT_EQ(g_cpu.a[7], 0xFFF000u);
    EXPECT_EQ(s_rte_real, 0u);
    g_rom[0x81] = g_rom[0x82] = 0;
}

TEST_F(RamCodeTest, StopsOnRefusalsAndOnLeavingCodeSpace) {
    code(kRam + 0x500, {0x7001, 0x4AFC});   // MOVEQ; ILLEGAL
    EXPECT_EQ(run(kRam + 0x500), 1);
    EXPECT_EQ(bad_pc, kRam + 0x502);
    EXPECT_EQ(bad_op, 0x4AFCu);
    EXPECT_EQ(insns, 1u);

    g_cpu.a[0] = 0x5555;
    code(kRam + 0x600, {0x4048});           // NEGX.W A0
    EXPECT_EQ(run(kRam + 0x600), 1);
    EXPECT_EQ(bad_op, 0x4048u);
    EXPECT_EQ(g_cpu.a[0], 0x5555u);

    code(kRam + 0x700, {0x4EF9, 0x0040, 0x0000}); // JMP $400000
    EXPECT_EQ(run(kRam + 0x700), 3);
}

}  // namespace
