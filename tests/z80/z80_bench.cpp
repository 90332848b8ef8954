// Z80 speed: emulated cycles per second through the compiled pages, through the interpreter on
// the same program, and through the interpreter on the instruction exerciser.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>

#include "generated/z80_pages.h"
#include "sound/z80.h"
#include "tests/support/test_support.h"
#include "tests/z80/cpm_harness.h"
#include "tests/z80/z80_test_support.h"

namespace {

constexpr double kZ80Hz = 53693175.0 / 15.0;

double seconds_since(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void report(const char* what, uint64_t cycles, double secs) {
    std::printf("[Z80-BENCH] %-22s %8.1f M cycles/s  (%6.0fx real time)\n", what, double(cycles) / secs / 1e6,
                double(cycles) / secs / kZ80Hz);
}

double run_sound_program(bool pages, const char* what) {
    z80t_reset_machine();
    z80_set_pages(pages ? k_z80_pages : nullptr);
    z80t_load_program(k_z80_pages_image, k_z80_pages_image_size);
    testing::internal::CaptureStderr();
    const auto t0 = std::chrono::steady_clock::now();
    z80t_run_frames(600, 0, nullptr);
    const double secs = seconds_since(t0);
    testing::internal::GetCapturedStderr();
    report(what, g_z80.cycles, secs);
    return double(g_z80.cycles) / secs;
}

}  // namespace

TEST(Z80Bench, CyclesPerSecond) {
    const double paged = run_sound_program(true, "sound program, pages");
    const double interpreted = run_sound_program(false, "sound program, interp");
    std::printf("[Z80-BENCH] pages / interpreter: %.2f\n", paged / interpreted);

    const std::string dir = test_data_dir();
    const std::string image = dir.empty() ? std::string() : test_read_file(dir + "/z80/zexdoc.cim");
    if (image.empty()) return;
    const auto t0 = std::chrono::steady_clock::now();
    const CpmRun run = cpm_run_image(image, 2000000000ull, false);
    report("zexdoc, interpreter", run.cycles, seconds_since(t0));
}
