// The bundled cartridge run frame by frame through the guest frame step.
#include <cstring>
#include <string>

#include "host/sim_step.h"
#include "machine/dispatch.h"
#include "machine/gvdp.h"
#include "tests/scheduler/sched_fixture.h"
#include "tests/support/test_support.h"
#include "video/vdp_render.h"

namespace {

using CartridgeFrames = SchedTest;

// Reads the game's four-byte counter from RAM, high byte first: bytes 00 00 01 02 give 258. The
// top byte is cast to unsigned before the shift because a value of 0x80 or more would not fit a
// signed int.
uint32_t vint_counter() {
    return static_cast<uint32_t>(g_ram[0x859C]) << 24 | g_ram[0x859D] << 16 | g_ram[0x859E] << 8 | g_ram[0x859F];
}

TEST_F(CartridgeFrames, VintCounterAdvancesOncePerFrame) {
    if (dispatch_table_count() == 0) GTEST_SKIP() << "no translated routines in this build";
    const std::string img = test_read_file(test_binary_path("cartridge/gridholt.bin"));
    ASSERT_EQ(img.size(), size_t{kGameImageSize}) << "build the gridholt_cartridge target";
    // Clears the whole ROM first, so nothing of an earlier test remains beyond the end of the
    // image.
    std::memset(g_rom, 0, sizeof g_rom);
    std::memcpy(g_rom, img.data(), img.size());
    const Z80Core wired = g_machine.z80;   // the fixture's interpreter hooks
    std::memset(&g_machine, 0, sizeof g_machine);
    g_machine.z80 = wired;
    // The memset also cleared the pointers and callbacks inside the machine, so they are wired
    // again before the game starts.
    g_machine.bus.vdp = &g_machine.vdp;
    g_machine.bus.version = 0x80;
    g_machine.vdp.reg[15] = 2;
    g_machine.vdp.dma_read = vdp_bus_read;
    g_machine.vdp.cram_write = colour_cb;
    g_irq_vint_handler = ktb_call_vblank;
    g_irq_hint_handler = ktb_call_hblank;
    ASSERT_NE(core_main_fiber(), nullptr);
    testing::internal::CaptureStdout();
    // Runs after the main fiber is known to exist. What the start prints to stdout is captured and
    // dropped.
    glue_restart_game_fiber(0);
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(s_game_running, 1);

    // Start-up runs masked; the VINT it held back is taken when the main loop first lowers the mask.
    SimInput in{};
    // Waits for a count of 2, at most ten steps, so that the held-back interrupt is already behind
    // when the exact count begins.
    for (int f = 0; f < 10 && vint_counter() < 2; ++f) genesis_sim_step(&in, nullptr, nullptr);
    ASSERT_GE(vint_counter(), 2u) << "the game never reached its main loop";
    uint32_t last = vint_counter();
    for (int f = 0; f < 60; ++f) {
        ASSERT_EQ(genesis_sim_step(&in, nullptr, nullptr), 1);
        const uint32_t now = vint_counter();
        EXPECT_EQ(now, last + 1) << "frame " << f;
        // Taken from the real counter and not from last + 1, so one slip is reported once and not
        // again for each later frame.
        last = now;
    }
}

} // namespace
