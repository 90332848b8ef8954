// The preparation worker under ThreadSanitizer: a job that reports 1000 times while the main thread
// polls it. Built with the worker alone; the model operations it calls on collection are no-ops here.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <thread>

#include "launcher/prep_worker.h"

void launcher_model_set_rom(LauncherModel*, const char*) {}
void run_verify(LauncherModel*) {}
void launcher_model_refresh_bios_status(LauncherModel*) {}
void lm_persist_setup_sidecars(LauncherModel*) {}
void lm_bios_commit_pending(LauncherModel*) {}
void lm_bios_rollback_pending(LauncherModel*) {}
void launcher_mod_set_message(LauncherModel*, const char*) {}

namespace {

int busy_build(const char* in, char* out, int out_size, char*, int, PrepProgressFn progress, PrepJob* job) {
    char text[32];
    for (int i = 0; i < 1000; ++i) {
        std::snprintf(text, sizeof text, "Step %d", i);
        progress(job, text, float(i) / 1000.0f);
    }
    std::snprintf(out, size_t(out_size), "%s.built", in);
    return 1;
}

TEST(PrepThreads, ProgressWhileThePollReads) {
    static LauncherHostJobs jobs{};
    jobs.rebuild = busy_build;
    auto m = std::make_unique<LauncherModel>();
    std::memset(m.get(), 0, sizeof *m);
    m->host.jobs = &jobs;
    std::snprintf(m->rom_path, sizeof m->rom_path, "/roms/game.iso");
    launcher_model_start_build(m.get(), 1, "", "Building game…");
    int polls = 0;
    while (m->prep_busy && polls < 100000) {
        launcher_model_poll_prepare_disc(m.get());
        ++polls;
        std::this_thread::yield();
    }
    ASSERT_EQ(m->prep_busy, 0);
    EXPECT_STREQ(m->prep_status, "Build complete.");
    EXPECT_STREQ(m->built_image_path, "/roms/game.iso.built");
}

}  // namespace
