// Cost of the battery RAM's per-frame check when nothing changed, of one 16 KiB atomic store and of
// the executable fingerprint. Prints the figures.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "diagnostics/build_identity.h"
#include "guest/guest_state.h"
#include "files/atomic_file.h"
#include "persist/runner_sram.h"
#include "settings/host_paths.h"
#include "tests/support/test_support.h"

namespace {

using Clock = std::chrono::steady_clock;

// Returns the mean time of one call in microseconds: the whole loop is timed once and divided by
// n, so the loop's own cost is included and n must not be zero. body receives the iteration
// number.
template <typename F> double us_per(int n, F&& body) {
    const auto t0 = Clock::now();
    for (int i = 0; i < n; ++i) body(i);
    return std::chrono::duration<double, std::micro>(Clock::now() - t0).count() / n;
}

}  // namespace

TEST(PersistBenchmark, QuietFrameStoreAndFingerprint) {
    std::memset(&g_machine.bus, 0, sizeof g_machine.bus);
    g_machine.bus.battery_present = 1;
    g_machine.bus.battery_size = 16384;
    // The cast keeps the low eight bits, so i = 37 gives 259 and stores 3.
    for (int i = 0; i < 16384; ++i) g_machine.bus.battery[i] = static_cast<uint8_t>(i * 7);
    g_data_dir = test_make_temp_dir("bench") + "/";
    testing::internal::CaptureStderr();
    runner_sram_init_and_load("/roms/bench.bin");
    // Nothing writes to the battery inside this loop, so each pass times a check that finds no
    // change. The expectation on s_sram_dirty at the end confirms it.
    const double quiet = us_per(20000, [](int f) {
        runner_sram_complete();
        runner_sram_autosave(static_cast<uint32_t>(f), false);
    });
    const std::string path = g_data_dir + "direct.srm";
    const double store = us_per(200, [&](int) {
        vantor_atomic_file_store(path.c_str(), g_machine.bus.battery, 16384);
    });
    testing::internal::GetCapturedStderr();
    // The clock starts before the path is set, so the figure covers both calls.
    const auto t0 = Clock::now();
    genesis_build_set_exe_path(nullptr);
    const uint32_t fp = genesis_build_exe_fingerprint();
    const double fingerprint = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    std::printf("[bench] quiet frame check of 16 KiB battery RAM %.2f us; 16 KiB atomic store %.0f us; "
                "fingerprint %08x of this executable %.1f ms\n",
                quiet, store, fp, fingerprint);
    EXPECT_EQ(s_sram_dirty, 0);
    runner_sram_reset();
    // g_data_dir is global, so it must not keep naming this test's folder afterwards.
    g_data_dir.clear();
}
