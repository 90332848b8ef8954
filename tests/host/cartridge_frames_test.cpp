// The bundled cartridge run frame by frame through the guest frame step.
#include <cstring>
#include <string>

#include "host/sim_step.h"
#include "machine/dispatch.h"
#include "vdp/gvdp.h"
#include "tests/machine/sched_fixture.h"
#include "tests/support/test_support.h"
#include "vdp/vdp_render.h"

namespace {

using CartridgeFrames = SchedTest;

uint32_t vint_counter() {
    return static_cast<uint32_t>(g_ram[0x859C]) << 24 | g_ram[0x859D] << 16 | g_ram[0x859E] << 8 | g_ram[0x859F];
}

TEST_F(CartridgeFrames, VintCounterAdvancesOncePerFrame) {
    if (dispatch_table_count() == 0) GTEST_SKIP() << "no translated routines in this build";
    const std::string img = test_read_file(test_binary_path("cartridge/gridholt.bin"));
    ASSERT_EQ(img.size(), size_t{kGameImageSize}) << "build the gridholt_cartridge target";
    ASSERT_NO_FATAL_FAILURE(start_cartridge(img, colour_cb));

    // Start-up runs masked; the VINT it held back is taken when the main loop first lowers the mask.
    SimInput in{};
    for (int f = 0; f < 10 && vint_counter() < 2; ++f) genesis_sim_step(&in, nullptr, nullptr);
    ASSERT_GE(vint_counter(), 2u) << "the game never reached its main loop";
    uint32_t last = vint_counter();
    for (int f = 0; f < 60; ++f) {
        ASSERT_EQ(genesis_sim_step(&in, nullptr, nullptr), 1);
        const uint32_t now = vint_counter();
        EXPECT_EQ(now, last + 1) << "frame " << f;
        last = now;
    }
}

} // namespace
