// Frames per second of the cartridge's main path through the guest frame step (no picture sinks,
// no sound output): the cost of the translated routines, the scheduler and the bus.
#include <chrono>
#include <cstdio>

#include "tests/cartridge/cartridge_boot.h"

namespace {

using namespace cart;

TEST_F(CartridgeScenario, MainPathFramesPerSecond) {
    if (dispatch_table_count() == 0) GTEST_SKIP();
    boot();
    constexpr int kFrames = 3000;
    const uint64_t insns = g_native_insn_count;
    const auto t0 = std::chrono::steady_clock::now();
    frames(kFrames);
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    std::printf("[bench] cartridge main path: %d frames in %.3f s = %.0f frames/s, %.1f M guest insns/s\n", kFrames, s,
                kFrames / s, static_cast<double>(g_native_insn_count - insns) / s / 1e6);
    EXPECT_GE(vint_count(), static_cast<uint32_t>(kFrames));
}

}  // namespace
