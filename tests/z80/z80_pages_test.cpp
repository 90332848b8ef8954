// The compiled pages against the interpreter: the same program, frames and mailbox commands give
// the same registers, Z80 RAM and queued sound writes.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "generated/z80_pages.h"
#include "machine/glue.h"
#include "machine/scheduler.h"
#include "sound/z80.h"
#include "tests/z80/z80_test_support.h"

namespace {

struct ProgramRun {
    Z80State regs;
    uint8_t ram[8192];
    std::vector<AudioEvent> events;
    uint64_t native_steps, fallback_steps;
};

ProgramRun run_program(bool pages, int frames) {
    z80t_reset_machine();
    z80_set_pages_enabled(pages);
    z80t_load_paged_program();
    ProgramRun run;
    z80t_run_frames(frames, 0, &run.events);
    std::memcpy(&run.regs, &g_z80, sizeof g_z80);
    std::memcpy(run.ram, g_machine.bus.z80_ram, sizeof run.ram);
    run.native_steps = s_native_steps;
    run.fallback_steps = s_fallback_steps;
    return run;
}

}  // namespace

TEST(Z80Pages, PagesAndInterpreterGiveTheSameMachine) {
    testing::internal::CaptureStderr();
    const ProgramRun paged = run_program(true, 30);
    const ProgramRun interpreted = run_program(false, 30);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::memcmp(&paged.regs, &interpreted.regs, sizeof paged.regs), 0);
    EXPECT_EQ(paged.regs.cycles, interpreted.regs.cycles);
    EXPECT_EQ(paged.regs.r, interpreted.regs.r);
    EXPECT_EQ(paged.regs.wz, interpreted.regs.wz);
    EXPECT_EQ(std::memcmp(paged.ram, interpreted.ram, sizeof paged.ram), 0);
    ASSERT_EQ(paged.events.size(), interpreted.events.size());
    ASSERT_FALSE(paged.events.empty());
    for (size_t i = 0; i < paged.events.size(); ++i) {
        ASSERT_EQ(paged.events[i].stamp, interpreted.events[i].stamp) << i;
        ASSERT_EQ(paged.events[i].port, interpreted.events[i].port) << i;
        ASSERT_EQ(paged.events[i].value, interpreted.events[i].value) << i;
    }
    EXPECT_EQ(interpreted.native_steps, 0u);
    EXPECT_GT(paged.native_steps, 50 * paged.fallback_steps) << "the program runs on its pages";
}

TEST(Z80Pages, MirrorPagesRunTheSameCode) {
    z80t_reset_machine();
    z80t_load_paged_program();
    g_z80.pc = 0;
    z80_run_span(0, 1);
    const uint16_t low_next = g_z80.pc;
    const uint64_t low_cycles = g_z80.cycles;
    z80t_reset_machine();
    z80t_load_paged_program();
    g_z80.pc = 0x2000;
    z80_run_span(0, 1);
    EXPECT_EQ(g_z80.pc, low_next + 0x2000) << "the next instruction stays in the mirror";
    EXPECT_EQ(g_z80.cycles, low_cycles);
    EXPECT_EQ(s_native_steps, 1u);
    EXPECT_EQ(s_fallback_steps, 0u);
}

TEST(Z80Pages, RewrittenCodeFallsBackAndIsReportedOnce) {
    z80t_reset_machine();
    z80t_load_paged_program();
    const uint8_t first = g_machine.bus.z80_ram[0];
    ASSERT_NE(first, 0x3E);
    g_machine.bus.z80_ram[0] = 0x3E;  // LD A,n over the program's first instruction
    g_machine.bus.z80_ram[1] = 0x55;
    testing::internal::CaptureStderr();
    for (int i = 0; i < 3; ++i) {
        g_z80.pc = 0;
        g_z80.a = 0;
        z80_run_span(0, 1);
        EXPECT_EQ(g_z80.a, 0x55);
        EXPECT_EQ(g_z80.pc, 2);
    }
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "[Z80-AOT] first_fallback_pc=0000 ram_bytes=3E 55 " +
                       std::string(1, "0123456789ABCDEF"[g_machine.bus.z80_ram[2] >> 4]) +
                       std::string(1, "0123456789ABCDEF"[g_machine.bus.z80_ram[2] & 15]) + " " +
                       std::string(1, "0123456789ABCDEF"[g_machine.bus.z80_ram[3] >> 4]) +
                       std::string(1, "0123456789ABCDEF"[g_machine.bus.z80_ram[3] & 15]) + "\n");
    EXPECT_EQ(s_fallback_steps, 3u);
    EXPECT_EQ(s_fallback_unique_pcs, 1u);

    g_machine.bus.z80_ram[0] = 0x00;  // every compiled address also accepts NOP
    g_z80.pc = 0;
    const uint64_t native = s_native_steps;
    EXPECT_EQ(z80_run_span(0, 1), 4);
    EXPECT_EQ(g_z80.pc, 1);
    EXPECT_EQ(s_native_steps, native + 1);
}
