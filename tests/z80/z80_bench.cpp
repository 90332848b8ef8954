// Z80 speed: emulated cycles per second through the compiled pages, through the interpreter on
// the same program, and through the interpreter on the instruction exerciser.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "generated/z80_pages.h"
#include "guest/guest_state.h"
#include "z80/z80.h"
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

// What a run of the sound program leaves: the chip writes it made (stamped), its registers and RAM.
struct SoundRun {
    double cycles_per_second = 0;
    std::vector<AudioEvent> events;
    Z80State regs{};
    std::vector<uint8_t> ram;
};

SoundRun run_sound_program(bool pages, const char* what) {
    z80t_reset_machine();
    z80_set_pages(pages ? k_z80_pages : nullptr);
    z80t_load_program(k_z80_pages_image, k_z80_pages_image_size);
    SoundRun r;
    r.events.reserve(1u << 16);
    testing::internal::CaptureStderr();
    const auto t0 = std::chrono::steady_clock::now();
    z80t_run_frames(600, 0, &r.events);
    const double secs = seconds_since(t0);
    testing::internal::GetCapturedStderr();
    report(what, g_z80.cycles, secs);
    r.cycles_per_second = double(g_z80.cycles) / secs;
    r.regs = g_z80;
    r.ram.assign(g_machine.bus.z80_ram, g_machine.bus.z80_ram + sizeof g_machine.bus.z80_ram);
    return r;
}

bool same_events(const std::vector<AudioEvent>& a, const std::vector<AudioEvent>& b) {
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof a[0]) == 0);
}

}  // namespace

// The compiled pages are timed on the output the interpreter gives for the same program: every chip
// write at the same clock, and the same registers and RAM at the end.
TEST(Z80Bench, CyclesPerSecond) {
    const SoundRun paged = run_sound_program(true, "sound program, pages");
    const SoundRun interpreted = run_sound_program(false, "sound program, interp");
    std::printf("[Z80-BENCH] pages / interpreter: %.2f\n", paged.cycles_per_second / interpreted.cycles_per_second);
    EXPECT_FALSE(paged.events.empty()) << "the program wrote to no chip";
    EXPECT_EQ(paged.events.size(), interpreted.events.size());
    EXPECT_TRUE(same_events(paged.events, interpreted.events)) << "chip writes differ";
    EXPECT_EQ(std::memcmp(&paged.regs, &interpreted.regs, sizeof paged.regs), 0) << "registers or cycles differ";
    EXPECT_EQ(paged.regs.cycles, interpreted.regs.cycles);
    EXPECT_TRUE(paged.ram == interpreted.ram) << "RAM differs";
}

// The interpreter on the instruction exerciser, for the first 8,000 M cycles: every group it
// finishes in that time passes.
TEST(Z80Bench, ExerciserThroughTheInterpreter) {
    const std::string dir = test_data_dir();
    if (dir.empty()) GTEST_SKIP() << "../shared/testdata is absent: no exerciser to time";
    const std::string image = test_read_file(dir + "/z80/zexdoc.cim");
    if (image.empty()) GTEST_SKIP() << "z80/zexdoc.cim is absent from ../shared/testdata";
    const auto t0 = std::chrono::steady_clock::now();
    const CpmRun run = cpm_run_image(image, 8000000000ull, false);
    report("zexdoc, interpreter", run.cycles, seconds_since(t0));
    EXPECT_GE(run.cycles, 8000000000ull);
    EXPECT_NE(run.output.find("OK"), std::string::npos) << "no group finished:\n" << run.output;
    EXPECT_EQ(run.output.find("ERROR"), std::string::npos) << run.output;
}
