// The bundled cartridge booted on the real scheduler, bus and interpreter floor, driven frame by
// frame through the guest frame step.
#pragma once
#include <cstring>
#include <string>

#include "host/sim_step.h"
#include "machine/dispatch.h"
#include "vdp/gvdp.h"
#include "tests/cartridge/cartridge_image.h"
#include "tests/machine/sched_fixture.h"
#include "vdp/vdp_render.h"

namespace cart {

constexpr uint32_t kSelector = 0xF800;
constexpr uint32_t kScenarioDone = 0xF811;
constexpr uint32_t kLastScenario = 0xF813;

inline uint32_t ram32(uint32_t a) {
    return static_cast<uint32_t>(g_ram[a]) << 24 | g_ram[a + 1] << 16 | g_ram[a + 2] << 8 | g_ram[a + 3];
}
inline uint32_t ram16(uint32_t a) { return static_cast<uint32_t>(g_ram[a]) << 8 | g_ram[a + 1]; }
inline uint32_t vint_count() { return ram32(0x859C); }

inline void colour_sink(void*, int, uint16_t) {}

class CartridgeScenario : public SchedTest {
protected:
    SimInput input{};

    // Cold start up to the main loop.
    void boot() {
        const std::string& img = cartridge_image();
        ASSERT_EQ(img.size(), size_t{kGameImageSize});
        ASSERT_NO_FATAL_FAILURE(start_cartridge(img, colour_sink));
        frames(10);
        ASSERT_GE(vint_count(), 2u) << "the game never reached its main loop";
    }

    void frames(int n) {
        for (int f = 0; f < n; ++f) ASSERT_EQ(genesis_sim_step(&input, nullptr, nullptr), 1);
    }

    // Runs scenario n to its end (or for `budget` frames) and checks the game goes on afterwards.
    void run_scenario(uint8_t n, int budget) {
        const uint8_t done = g_ram[kScenarioDone];
        g_ram[kSelector] = n;
        for (int f = 0; f < budget && g_ram[kScenarioDone] == done; ++f) frames(1);
        ASSERT_EQ(g_ram[kScenarioDone], static_cast<uint8_t>(done + 1)) << "scenario " << int(n) << " did not finish";
        EXPECT_EQ(g_ram[kLastScenario], n);
        const uint32_t before = vint_count();
        frames(3);
        EXPECT_EQ(vint_count(), before + 3) << "the main loop stopped after scenario " << int(n);
    }
};

}  // namespace cart
